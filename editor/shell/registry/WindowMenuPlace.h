#pragma once
// Where a dock window stands in the Window menu: its submenu, its rank there,
// and the window it docks beside when opened (the first leaf when that one is closed).

#include <array>
#include <cstddef>
#include <cstdint>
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
    // Ascending inside the submenu; steps of ten leave room for a window between two.
    int rank = 0;
    std::string_view anchor;  // one of KnownPanelNames
};

// One Window-menu row; both names are KnownPanelNames entries.
struct WindowMenuItem {
    std::string_view panel;
    WindowMenuSection section = WindowMenuSection::Utility;
    int rank = 0;
    std::string_view anchor;
};

}  // namespace zorv::editor
