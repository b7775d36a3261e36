#pragma once
// One full-view state of the running game's interface, with its own widget tree.

#include <cstdint>
#include <memory>
#include <vector>

#include "screens/WidgetTree.h"

namespace zorv::platform {
class Input;
}

namespace zorv::screens {

inline constexpr uint8_t kScreenInactive = 0;
inline constexpr uint8_t kScreenActive = 2;

// Window pixels to the 1920 x 1080 design space: (pointer - offset) x scale.
struct PointerMapping {
    float scaleX = 1.0f, scaleY = 1.0f, offsetX = 0.0f, offsetY = 0.0f;
};

class Screen {
public:
    explicit Screen(uint8_t screenId) : id(screenId) {}
    virtual ~Screen();
    Screen(const Screen&) = delete;
    Screen& operator=(const Screen&) = delete;

    virtual void OnEnter();
    virtual void OnExit();
    virtual void OnResume() {}
    virtual void Update(double dt) {}
    // Draws the tree as it stands; game screens lay it out first.
    virtual void Draw(ui::UIDrawContext& ctx) { tree.Draw(ctx); }
    virtual bool HandleInput(const platform::Input& input) { return false; }
    // An opaque screen hides the screens below it.
    virtual bool IsOpaque() const { return false; }

    // Destroys the trees released since the last call; the manager calls it
    // when no input handler of this screen can still be running.
    void DropReleasedTrees() { m_released.clear(); }

    const uint8_t id;
    uint8_t state = kScreenInactive;
    ui::WidgetTree tree;
    // Set by the manager before input reaches the screen.
    PointerMapping pointerMapping;

protected:
    // The input's pointer in design units.
    void CanvasPointer(const platform::Input& input, float& x, float& y) const;
    // Where the left button last went down, in design units: a click is
    // judged where it was pressed, not where the pointer went since.
    void CanvasPress(const platform::Input& input, float& x, float& y) const;
    // Whether a control held `now` is a press for this screen: not held at its
    // last look, or, at its first look after opening (`primed` false), not held
    // in the input's step before. So the key or click that opened the screen is
    // no press of its own, while one that came after the opening is.
    static bool Pressed(bool primed, bool now, bool atLastLook, bool inStepBefore) {
        return now && !(primed ? atLastLook : inStepBefore);
    }
    // Replace or clear the root through these: a button's click may pop this
    // screen, and the nodes it is running in must outlive the click.
    void ReplaceRoot(std::unique_ptr<ui::Widget> root);
    void ReleaseTree() { ReplaceRoot(nullptr); }

private:
    std::vector<std::unique_ptr<ui::Widget>> m_released;
};

}  // namespace zorv::screens
