#pragma once
// The one mapping from a window pixel to the world. The scene is drawn, through
// the editor camera, into the viewport window's rectangle (`display`) at its
// aspect; picking, placement, the gizmo and the landscape and foliage brushes
// all map the cursor through this, so each acts where it points.

#include <glm/glm.hpp>

#include "editor/shell/viewport/GizmoGeometry.h"

namespace zorv::editor {

struct EditorCameraState;

// The camera's view-projection at the display's aspect (square without a size).
glm::mat4 SceneViewProjection(const EditorCameraState& camera, const ViewportRect& display);
// The ray from the camera through a window pixel.
Ray SceneCursorRay(const EditorCameraState& camera, const ViewportRect& display, glm::vec2 cursor);

}  // namespace zorv::editor
