#include "screens/Screen.h"

#include "core/Log.h"
#include "platform/Input.h"

namespace zorv::screens {

using core::LogLevel;

Screen::~Screen() = default;

void Screen::OnEnter() {
    core::Log<"App">(LogLevel::Debug, "Screen::OnEnter (id={})", id);
    state = kScreenActive;
}

void Screen::OnExit() {
    core::Log<"App">(LogLevel::Debug, "Screen::OnExit (id={})", id);
    state = kScreenInactive;
}

void Screen::CanvasPointer(const platform::Input& input, float& x, float& y) const {
    float px = 0.0f, py = 0.0f;
    input.GetMousePosition(px, py);
    x = (px - pointerMapping.offsetX) * pointerMapping.scaleX;
    y = (py - pointerMapping.offsetY) * pointerMapping.scaleY;
}

void Screen::CanvasPress(const platform::Input& input, float& x, float& y) const {
    float px = 0.0f, py = 0.0f;
    input.GetMouseButtonPressPosition(platform::MouseButton::Left, px, py);
    x = (px - pointerMapping.offsetX) * pointerMapping.scaleX;
    y = (py - pointerMapping.offsetY) * pointerMapping.scaleY;
}

void Screen::ReplaceRoot(std::unique_ptr<ui::Widget> root) {
    if (tree.root) m_released.push_back(std::move(tree.root));
    tree.root = std::move(root);
}

}  // namespace zorv::screens
