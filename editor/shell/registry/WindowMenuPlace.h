#pragma once
// Where a dock window stands in the Window menu: its submenu, the window above
// it there, and the window it docks beside when opened (the first leaf when that one is closed).

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace zorv::editor {

// The Window menu's submenus, top to bottom.
enum class WindowMenuSection : uint8_t {
    Viewports,
    General,
    VisualEditors,
    Systems,
    Animation,
    LevelTools,
    Scripting,
    GameServices,
    Debug,
    Utility
};

inline constexpr std::array<std::string_view, 10> WindowMenuSectionTitles = {
    "Viewports", "General", "Visual Editors", "Systems", "Animation", "Level Tools", "Scripting", "Game Services", "Debug", "Utility"};

constexpr std::string_view WindowMenuSectionTitle(WindowMenuSection section) {
    return WindowMenuSectionTitles[static_cast<size_t>(section)];
}

struct WindowMenuPlace {
    WindowMenuSection section = WindowMenuSection::Utility;
    std::string_view after;   // the window above it in its submenu; empty: it may stand first
    std::string_view anchor;  // a dock window's name
};

// One Window-menu row, in the order the registry gives.
struct WindowMenuItem {
    std::string panel;
    WindowMenuSection section = WindowMenuSection::Utility;
    std::string anchor;
};

}  // namespace zorv::editor
