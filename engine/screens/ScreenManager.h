#pragma once
// Owns the game screens by id and keeps the stack of active ones, bottom first.

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "screens/Screen.h"

namespace zorv::screens {

class ScreenManager {
public:
    ScreenManager() = default;
    ~ScreenManager();
    ScreenManager(const ScreenManager&) = delete;
    ScreenManager& operator=(const ScreenManager&) = delete;

    // Replaces a screen registered under the same id, unless that one is on
    // the stack: then the new screen is refused (false) and destroyed.
    bool Register(std::unique_ptr<Screen> screen);
    void PushScreen(uint8_t id);
    void PopScreen();
    void SwitchTo(uint8_t id);
    Screen* GetScreen(uint8_t id) const;
    Screen* GetTopScreen() const { return m_stack.empty() ? nullptr : m_stack.back(); }
    size_t StackDepth() const { return m_stack.size(); }
    size_t ScreenCount() const { return m_screens.size(); }
    bool IsOnStack(uint8_t id) const;

    // Every stacked screen, top down; covered screens too.
    void Update(double dt);
    // From the topmost opaque screen (or the bottom) up to the top.
    void Draw(ui::UIDrawContext& ctx);
    // Offers the input to the top screen; true when it consumed it.
    bool HandleInput(const platform::Input& input);
    // How the window's pointer maps to design units for the screens' input.
    void SetPointerMapping(const PointerMapping& mapping) { m_pointerMapping = mapping; }

private:
    void DropReleasedTrees();

    std::unordered_map<uint8_t, std::unique_ptr<Screen>> m_screens;
    std::vector<Screen*> m_stack;
    std::vector<std::unique_ptr<Screen>> m_replaced;
    PointerMapping m_pointerMapping;
};

}  // namespace zorv::screens
