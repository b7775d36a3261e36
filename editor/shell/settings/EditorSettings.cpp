// EditorSettings: the preferences file and the theme it sets.

#include "editor/shell/settings/EditorSettings.h"

#include "ui/Gui.h"

namespace zorv::editor {

void EditorSettings::LoadPreferences() { prefsHeldBack = !LoadEditorPreferences(GetLayoutPrefsPath(), prefs); }

void EditorSettings::SavePreferences() const {
    if (!prefsHeldBack) (void)SaveEditorPreferences(GetLayoutPrefsPath(), prefs);
}

void EditorSettings::ApplyTheme(ui::Gui& gui) {
    if (themeDirty) {
        themeDirty = false;
        gui.SetTheme(prefs.theme);
        gui.SetUiScale(prefs.uiScale);
    }
}

}  // namespace zorv::editor
