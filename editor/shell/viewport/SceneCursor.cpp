/*
 * Builds the view-projection from the camera and the display's aspect, then casts cursor rays with
 * that same matrix.
 */
#include "editor/shell/viewport/SceneCursor.h"

#include "editor/shell/viewport/EditorCameraState.h"

namespace zorv::editor {

glm::mat4 SceneViewProjection(const EditorCameraState& camera, const ViewportRect& display) {
    // A zero width or height would make the ratio useless; 1600 by 800 gives 2.
    return camera.ViewProjection(display.width > 0.0f && display.height > 0.0f ? display.width / display.height : 1.0f);
}

Ray SceneCursorRay(const EditorCameraState& camera, const ViewportRect& display, glm::vec2 cursor) {
    return ScreenToWorldRay(cursor.x, cursor.y, SceneViewProjection(camera, display), display);
}

}  // namespace zorv::editor
