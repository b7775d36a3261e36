#include "screens/ScreenManager.h"

#include <algorithm>

#include "core/Log.h"

namespace zorv::screens {

using core::LogLevel;

ScreenManager::~ScreenManager() {
    // Screens are destroyed with the map; the stack only points into it.
    m_stack.clear();
}

bool ScreenManager::Register(std::unique_ptr<Screen> screen) {
    if (!screen) return false;
    const uint8_t id = screen->id;
    if (IsOnStack(id)) {
        // Replacing it would leave the stack pointing at a destroyed screen.
        core::Log<"App">(LogLevel::Warning,
                         "ScreenManager::Register: screen id={} is on the stack; pop or switch away from it first", id);
        return false;
    }
    core::Log<"App">(LogLevel::Info, "ScreenManager: registering screen id={}", id);
    std::unique_ptr<Screen>& slot = m_screens[id];
    // The replaced screen may be the one whose input handler is running: it goes with the released trees.
    if (slot) m_replaced.push_back(std::move(slot));
    slot = std::move(screen);
    return true;
}

bool ScreenManager::IsOnStack(uint8_t id) const {
    return std::any_of(m_stack.begin(), m_stack.end(), [id](const Screen* s) { return s->id == id; });
}

Screen* ScreenManager::GetScreen(uint8_t id) const {
    const auto it = m_screens.find(id);
    return it == m_screens.end() ? nullptr : it->second.get();
}

void ScreenManager::PushScreen(uint8_t id) {
    Screen* screen = GetScreen(id);
    if (!screen) {
        core::Log<"App">(LogLevel::Warning, "ScreenManager::PushScreen: screen id={} not registered", id);
        return;
    }
    if (IsOnStack(id)) {
        core::Log<"App">(LogLevel::Warning, "ScreenManager::PushScreen: screen id={} already on stack", id);
        return;
    }
    core::Log<"App">(LogLevel::Info, "ScreenManager: pushing screen id={}", id);
    m_stack.push_back(screen);
    screen->OnEnter();
}

void ScreenManager::PopScreen() {
    if (m_stack.empty()) {
        core::Log<"App">(LogLevel::Warning, "ScreenManager::PopScreen: stack is empty");
        return;
    }
    Screen* top = m_stack.back();
    core::Log<"App">(LogLevel::Info, "ScreenManager: popping screen id={}", top->id);
    top->OnExit();
    // OnExit may have changed the stack (a screen popping another on its way out).
    const auto it = std::find(m_stack.begin(), m_stack.end(), top);
    if (it != m_stack.end()) m_stack.erase(it);
    if (!m_stack.empty()) m_stack.back()->OnResume();
}

void ScreenManager::SwitchTo(uint8_t id) {
    Screen* target = GetScreen(id);
    if (!target) {
        core::Log<"App">(LogLevel::Warning, "ScreenManager::SwitchTo: screen id={} not registered", id);
        return;
    }
    core::Log<"App">(LogLevel::Info, "ScreenManager: switching to screen id={}", id);
    std::vector<Screen*> leaving;
    leaving.swap(m_stack);
    for (auto it = leaving.rbegin(); it != leaving.rend(); ++it) (*it)->OnExit();
    m_stack.push_back(target);
    target->OnEnter();
}

void ScreenManager::Update(double dt) {
    // No input handler runs here, so trees released by earlier calls can go.
    DropReleasedTrees();
    // A copy: an Update may push or pop.
    const std::vector<Screen*> stacked = m_stack;
    for (auto it = stacked.rbegin(); it != stacked.rend(); ++it) (*it)->Update(dt);
}

void ScreenManager::Draw(ui::UIDrawContext& ctx) {
    if (m_stack.empty()) return;
    size_t start = 0;
    for (size_t i = m_stack.size(); i-- > 0;) {
        if (m_stack[i]->IsOpaque()) {
            start = i;
            break;
        }
    }
    for (size_t i = start; i < m_stack.size(); ++i) m_stack[i]->Draw(ctx);
}

bool ScreenManager::HandleInput(const platform::Input& input) {
    Screen* top = GetTopScreen();
    if (top) top->pointerMapping = m_pointerMapping;
    const bool consumed = top && top->HandleInput(input);
    DropReleasedTrees();
    return consumed;
}

void ScreenManager::DropReleasedTrees() {
    m_replaced.clear();
    for (auto& [id, screen] : m_screens) screen->DropReleasedTrees();
}

}  // namespace zorv::screens
