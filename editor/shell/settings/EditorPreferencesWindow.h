#pragma once
// The Edit > "Editor Preferences..." page: edits the editor's live settings
// in place (appearance, viewport, snapping, content browser). The editor
// saves them when the page is closed with "Close".

#include "editor/shell/settings/EditorPreferences.h"
#include "editor/shell/viewport/TransformGizmo.h"

namespace zorv::ui {
class Gui;
}

namespace zorv::editor {

// The live fields the page edits, all owned by the editor.
struct PreferenceFields {
    EditorPreferences& prefs;  // theme, UI scale, view flags, camera speed, thumbnail size
    GizmoSettings& gizmo;      // snapping and gizmo space, read by the gizmo every frame
    float& fovDegrees;         // the viewport camera's field of view
    bool& applyAppearance;     // set: the next frame applies theme and UI scale
};

class EditorPreferencesWindow {
public:
    // Draws the page over the whole display; true in the frame "Close" was pressed.
    bool Draw(ui::Gui& gui, const PreferenceFields& fields);
    // The start values back in the live fields; the gizmo mode, the view
    // modes and the thumbnail size keep theirs. Nothing is written to disk.
    static void RestoreDefaults(const PreferenceFields& fields);

private:
    void DrawAppearance(ui::Gui& gui, const PreferenceFields& fields);
    void DrawViewport(ui::Gui& gui, const PreferenceFields& fields);
    void DrawSnapping(ui::Gui& gui, const PreferenceFields& fields);
    void DrawContentBrowser(ui::Gui& gui, const PreferenceFields& fields);
};

}  // namespace zorv::editor
