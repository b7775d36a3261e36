/*
 * Holds the shortcut reference as one flat table of rows, plus sections that each mark a run of
 * those rows by pointer. A window walks the sections and, within each, the rows from first up to
 * end. Everything is constexpr, so nothing is built or freed at run time. The sections find their
 * rows by position, so the two tables have to change together.
 */
#pragma once
// The editor's keyboard-shortcut reference, shown by its "Keyboard Shortcuts"
// window. It documents the shortcuts; it binds nothing.

#include <algorithm>
#include <array>
#include <cstddef>

namespace zorv::editor {

// Both texts are shown to the user as they stand. The same keys may appear in several rows, as F5
// does under Play and under Blueprints, so keys do not identify a row.
struct ShortcutRow {
    const char* keys;
    const char* action;
};

// The range is half-open: end points one past the section's last row, so end - first is the number
// of rows.
struct ShortcutSection {
    const char* title;
    const ShortcutRow* first;
    const ShortcutRow* end;
};

// Rows of one section stand next to each other, in the order of the sections below. The size is
// written out: more rows than 44 do not compile, while fewer would leave rows with null texts at
// the end.
inline constexpr std::array<ShortcutRow, 44> ShortcutRows = {{
    {"Ctrl+N", "New scene"},
    {"Ctrl+O", "Open scene"},
    {"Ctrl+S", "Save scene"},
    {"Ctrl+Shift+S", "Save scene as"},
    {"Ctrl+Alt+S", "Save all"},
    {"Ctrl+Z", "Undo"},
    {"Ctrl+Y", "Redo"},
    {"Ctrl+Shift+P", "Command palette"},
    {"Ctrl+X / C / V", "Cut / copy / paste entities"},
    {"Ctrl+A", "Select all entities"},
    {"Ctrl+Shift+A", "Deselect all"},
    {"Ctrl+F", "Find in scene (Outliner search)"},
    {"Delete", "Delete the selected entity"},
    {"Ctrl+D", "Duplicate the selection (viewport)"},
    {"F", "Frame the selection (viewport)"},
    {"F2", "Rename the selected entity (Outliner)"},
    {"W / E / R", "Move / rotate / scale gizmo"},
    {"G", "Show or hide the grid"},
    {"Right mouse drag", "Look around"},
    {"Right mouse + W A S D", "Fly forward / left / back / right"},
    {"Right mouse + Q / E", "Fly down / up"},
    {"Middle mouse drag", "Pan"},
    {"Alt+Left drag", "Orbit around the selection"},
    {"Alt+Right drag", "Dolly in and out"},
    {"Mouse wheel", "Zoom toward the cursor"},
    {"Ctrl+1 ... 9", "Go to camera bookmark"},
    {"Ctrl+Shift+1 ... 9", "Store camera bookmark"},
    {"F5", "Play in editor"},
    {"Shift+F5", "Stop"},
    {"F6", "Pause / resume"},
    {"F8", "Eject (free camera) / possess"},
    {"Esc", "Leave Pilot mode"},
    {"F9", "Toggle a breakpoint on the selected node (Blueprint Editor)"},
    {"F5", "Continue, when a blueprint is stopped at a breakpoint"},
    {"F10", "Step one node, when stopped at a breakpoint"},
    {"Ctrl+A", "Select all"},
    {"Ctrl+C / X / V", "Copy / cut / paste"},
    {"Ctrl+Z", "Undo typing"},
    {"Home / End", "Start / end of the line"},
    {"Esc", "Stop editing"},
    {"Tab", "Complete a console command"},
    {"Up / Down", "Console history"},
    {"Ctrl+S", "Save the file (text viewer)"},
    {"Ctrl+F", "Find (text viewer)"},
}};

// Each section starts where the one before ends, and the last ends at the table's size. Play, for
// example, runs from 27 to 32: the five rows from "Play in editor" to "Leave Pilot mode". A row
// added to Play moves its end and both offsets of every later section up by one.
inline constexpr std::array<ShortcutSection, 7> ShortcutSections = {{
    {"Scene", ShortcutRows.data() + 0, ShortcutRows.data() + 8},
    {"Selection", ShortcutRows.data() + 8, ShortcutRows.data() + 16},
    {"Viewport", ShortcutRows.data() + 16, ShortcutRows.data() + 27},
    {"Play", ShortcutRows.data() + 27, ShortcutRows.data() + 32},
    {"Blueprints", ShortcutRows.data() + 32, ShortcutRows.data() + 35},
    {"Text fields", ShortcutRows.data() + 35, ShortcutRows.data() + 40},
    {"Console and text viewer", ShortcutRows.data() + 40, ShortcutRows.data() + 44},
}};

// The list's height: the display less room for the window's frame, never
// below 160, and no taller than the content measured last frame (0: none yet).
inline float ShortcutListHeight(float displayHeight, float measured) {
    // A display 720 high gives 500; one 300 high would give 80 and is raised to 160.
    const float limit = std::max(displayHeight - 220.0f, 160.0f);
    // With a limit of 500, content measured at 300 gives a list of 300, and content of 900 is held
    // to 500 and has to scroll.
    return measured > 0.0f ? std::min(limit, measured) : limit;
}

}  // namespace zorv::editor
