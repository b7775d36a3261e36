#pragma once
// What the mouse and keys are doing to the level viewport between frames:
// the cursor, a right press that may open the viewport's menu, a left drag
// that may become a box selection, and pilot mode's ridden entity with the
// camera from before it. Main thread only.

#include <glm/vec2.hpp>

#include "editor/shell/viewport/EditorCameraState.h"
#include "world/EntityID.h"

namespace zorv::editor {

class ViewportInputState {
public:
    // Pilot mode: the camera rides on `entity`; a second pilot keeps the camera from before the first.
    void StartPilot(EntityID entity, const EditorCameraState& camera);
    // Puts `camera` back where it was before piloting and ends it.
    void EjectPilot(EditorCameraState& camera);
    bool IsPiloting() const { return piloted.IsValid(); }

    glm::vec2 cursor{0.0f};
    // A right press over the scene: the viewport's menu opens at its release unless it dragged.
    struct RightPress {
        bool pressed = false;
        bool dragged = false;
        glm::vec2 at{0.0f};
        glm::vec2 look{0.0f};  // the motion since the press, which mouse look reports with the pointer held still
        EditorCameraState camera;  // at the press: a press that flew or turned the camera is no click
    } rightPress;
    // A left drag from the scene: a box selection once it has moved a few pixels.
    struct BoxDrag {
        bool armed = false;
        bool dragging = false;
        glm::vec2 start{0.0f};
        bool shift = false, ctrl = false;
    } box;
    EntityID piloted;
    EditorCameraState prePilotCamera;
};

}  // namespace zorv::editor
