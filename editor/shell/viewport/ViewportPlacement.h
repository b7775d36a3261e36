#pragma once
// Where the editor puts what it places: the ground point under the cursor
// when the cursor is over the viewport, else a point in front of the camera.

#include <glm/glm.hpp>

#include "editor/shell/viewport/GizmoGeometry.h"

namespace zorv::editor {

struct EditorCameraState;

// 5 m in front of the camera, never below the ground.
glm::vec3 PlacementFallback(const EditorCameraState& camera);

// The placement point for a cursor over the scene drawn in `viewport`; a
// viewport without size or a cursor outside it gives the fallback.
glm::vec3 PlacementPoint(const EditorCameraState& camera, const ViewportRect& viewport, glm::vec2 cursor);

}  // namespace zorv::editor
