// ViewportInputState: pilot mode's hold on the camera.

#include "editor/shell/viewport/ViewportInputState.h"

namespace zorv::editor {

void ViewportInputState::StartPilot(EntityID entity, const EditorCameraState& camera) {
    // A second pilot keeps the camera from before the first.
    if (!IsPiloting()) prePilotCamera = camera;
    piloted = entity;
}

void ViewportInputState::EjectPilot(EditorCameraState& camera) {
    camera.position = prePilotCamera.position;
    camera.pivot = prePilotCamera.pivot;
    camera.yaw = prePilotCamera.yaw;
    camera.pitch = prePilotCamera.pitch;
    camera.fovDegrees = prePilotCamera.fovDegrees;
    piloted = {};
}

}  // namespace zorv::editor
