// CameraAndGizmo: the camera and gizmo choices kept with the editor's preferences.

#include "editor/shell/viewport/CameraAndGizmo.h"

#include <algorithm>

#include "editor/shell/settings/EditorPreferences.h"

namespace zorv::editor {

void CameraAndGizmo::TakePreferences(const EditorPreferences& prefs) {
    camera.fovDegrees = prefs.fovDeg;
    gizmoSettings.mode = prefs.gizmoMode <= 2 ? prefs.gizmoMode : 0;
    gizmoSettings.snapEnabled = prefs.snapEnabled;
    gizmoSettings.worldSpace = prefs.worldSpace;
    gizmoSettings.translateSnap = prefs.gridSnapSize;
    gizmoSettings.rotateSnapDeg = prefs.rotationSnapDeg;
    gizmoSettings.scaleSnap = prefs.scaleSnapInc;
    // The pivot choice is not kept between runs: every run starts at the selection's centre.
    gizmoSettings.commonPivot = true;
    requests.SetViewPreset(static_cast<ViewPreset>(std::clamp(prefs.viewMode, 0, 3)));
}

void CameraAndGizmo::KeepPreferences(EditorPreferences& prefs) const {
    prefs.fovDeg = camera.fovDegrees;
    prefs.gizmoMode = gizmoSettings.mode;
    prefs.snapEnabled = gizmoSettings.snapEnabled;
    prefs.worldSpace = gizmoSettings.worldSpace;
    prefs.gridSnapSize = gizmoSettings.translateSnap;
    prefs.rotationSnapDeg = gizmoSettings.rotateSnapDeg;
    prefs.scaleSnapInc = gizmoSettings.scaleSnap;
}

}  // namespace zorv::editor
