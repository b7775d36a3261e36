/*
 * Describes the submenus as two compile-time tables. One flat array lists panel and anchor pairs
 * in menu order, and a second cuts it into titled runs by pointing into the first. A reader walks
 * the sections and, within each, the items from first up to but not including end. The offsets are
 * written by hand, so both tables have to change together.
 */
#pragma once
// The Window menu's submenus: each dock window with the window it docks beside
// when opened (the first leaf when that one is closed).

#include <array>
#include <string_view>

namespace zorv::editor {

// A panel that names itself as its anchor, such as Details, gets the fallback place: while it is
// closed, so is its anchor.
struct WindowMenuItem {
    std::string_view panel;
    std::string_view anchor;
};

struct WindowMenuSection {
    std::string_view title;
    const WindowMenuItem* first;
    const WindowMenuItem* end;
};

// Position alone decides an item's submenu; the group names between the rows have no effect. A
// size above the number of rows leaves empty items at the end, and one below it does not compile.
inline constexpr std::array<WindowMenuItem, 48> WindowMenuItems = {{
    {"Viewport", "Viewport"},
    // General
    {"World Outliner", "World Outliner"},
    {"Details", "Details"},
    {"Content Browser", "Content Browser"},
    {"Console", "Console"},
    {"Place Actors", "World Outliner"},
    {"World Settings", "Details"},
    {"Layers", "Details"},
    {"Modes", "World Outliner"},
    {"Collections", "Content Browser"},
    {"Asset Inspector", "Content Browser"},
    {"Class Viewer", "Content Browser"},
    {"Find in Blueprints", "Console"},
    // Animation
    {"Motion Matching", "Details"},
    // Level Tools
    {"Landscape", "Details"},
    {"Foliage", "Details"},
    {"PCG", "Details"},
    {"World Streaming", "Details"},
    // Scripting
    {"Script Console", "Console"},
    {"Python", "Console"},
    {"Verse", "Console"},
    {"Live Coding", "Details"},
    // Game Services
    {"Online", "Details"},
    {"Save Inspector", "Details"},
    {"Telemetry", "Console"},
    {"Localization Dashboard", "Console"},
    {"DLC Manifest", "Details"},
    // Debug
    {"Profiler", "Details"},
    {"Trace Viewer", "Console"},
    {"Audio Debug", "Details"},
    {"Gameplay Debugger", "Details"},
    {"Visual Logger", "Console"},
    {"Widget Reflector", "Details"},
    {"Message Log", "Console"},
    {"Output Log", "Console"},
    {"Particle Debugger", "Console"},
    {"Pixel Inspector", "Details"},
    {"Blueprint Debugger", "Console"},
    {"Memory Profiler", "Console"},
    {"Network Profiler", "Console"},
    {"Texture Streaming", "Details"},
    {"Mobile Preview", "Details"},
    {"Editor Utility Widget", "Details"},
    {"Source Control", "Console"},
    // Utility
    {"Undo History", "Details"},
    {"Merge Actors", "Details"},
    {"Take Recorder", "Console"},
    {"Bookmarks", "Details"},
}};

// Each end equals the next section's first, so every item falls in exactly one submenu. One more
// row in Scripting, now 18 to 22, moves its end to 23 and shifts both offsets of the sections
// after it by one.
inline constexpr std::array<WindowMenuSection, 8> WindowMenuSections = {{
    {"Viewports", WindowMenuItems.data() + 0, WindowMenuItems.data() + 1},
    {"General", WindowMenuItems.data() + 1, WindowMenuItems.data() + 13},
    {"Animation", WindowMenuItems.data() + 13, WindowMenuItems.data() + 14},
    {"Level Tools", WindowMenuItems.data() + 14, WindowMenuItems.data() + 18},
    {"Scripting", WindowMenuItems.data() + 18, WindowMenuItems.data() + 22},
    {"Game Services", WindowMenuItems.data() + 22, WindowMenuItems.data() + 27},
    {"Debug", WindowMenuItems.data() + 27, WindowMenuItems.data() + 44},
    {"Utility", WindowMenuItems.data() + 44, WindowMenuItems.data() + 48},
}};

}  // namespace zorv::editor
