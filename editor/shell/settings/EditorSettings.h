#pragma once
// The editor's preferences and dock layout: what is kept in the user's
// files between runs (UI scale, theme, layout preferences, recent scenes),
// the Editor Preferences page, and the workspace's dock tree. Main thread only.

#include "editor/shell/settings/EditorPreferences.h"
#include "editor/shell/settings/EditorPreferencesWindow.h"
#include "ui/DockSpace.h"

namespace zorv::ui {
class Gui;
}

namespace zorv::editor {

class EditorSettings {
public:
    // Reads the preferences file; one that does not read is held back, never saved over.
    void LoadPreferences();
    // Writes the preferences file unless it was held back.
    void SavePreferences() const;
    // The theme and UI scale on `gui` once they changed.
    void ApplyTheme(ui::Gui& gui);

    EditorPreferences prefs;
    // Own files that did not read and could not be moved aside: never saved over.
    bool prefsHeldBack = false;
    bool dockLayoutHeldBack = false;
    bool themeDirty = true;  // apply the theme and UI scale at the next frame
    EditorPreferencesWindow prefsWindow;
    ui::DockSpace dock;
};

}  // namespace zorv::editor
