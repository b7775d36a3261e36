#pragma once
// The level viewport's camera and gizmo: the editor camera, its bookmarks,
// requests and view presets, the mouse navigation that flies it, and the
// transform gizmo with its settings. Main thread only.

#include <cstdint>

#include "editor/shell/viewport/CameraBookmarks.h"
#include "editor/shell/viewport/EditorCameraState.h"
#include "editor/shell/viewport/TransformGizmo.h"
#include "editor/shell/viewport/ViewportCamera.h"
#include "editor/shell/viewport/ViewportNavigation.h"

namespace zorv::editor {

class EditorContext;
struct EditorPreferences;

class CameraAndGizmo {
public:
    explicit CameraAndGizmo(EditorContext& context) : requests(context) {}
    CameraAndGizmo(const CameraAndGizmo&) = delete;
    CameraAndGizmo& operator=(const CameraAndGizmo&) = delete;

    // The camera's field of view, the gizmo's choices and the view preset the preferences keep.
    void TakePreferences(const EditorPreferences& prefs);
    void KeepPreferences(EditorPreferences& prefs) const;

    EditorCameraState camera;
    CameraBookmarks bookmarks;
    TransformGizmo gizmo;
    GizmoSettings gizmoSettings;
    ViewportCamera requests;  // the camera's requests, Go to Location and the view presets
    ViewportNavigation navigation;
    int32_t shownViewPreset = 0;  // the camera's view as the toolbar last saw it
};

}  // namespace zorv::editor
