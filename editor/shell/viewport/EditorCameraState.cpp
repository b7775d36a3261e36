/*
 * Builds the camera's left-handed view-projection from its position, angles and field of view,
 * with depth running from 0 at the near plane to 1 at the far one.
 */
#include "editor/shell/viewport/EditorCameraState.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "rhi/ViewDirection.h"

namespace zorv::editor {

namespace {
// The renderer's clip planes.
constexpr float kNear = 0.1f;
constexpr float kFar = 500.0f;
}  // namespace

glm::vec3 EditorCameraState::Forward() const { return rhi::ForwardFromYawPitch(yaw, pitch); }

glm::mat4 EditorCameraState::ViewProjection(float aspect) const {
    const glm::mat4 view = glm::lookAtLH(position, position + Forward(), glm::vec3(0.0f, 1.0f, 0.0f));
    // An aspect of zero or less counts as 1, avoiding a division by zero.
    const glm::mat4 projection = glm::perspectiveLH_ZO(glm::radians(fovDegrees), aspect > 0.0f ? aspect : 1.0f, kNear, kFar);
    return projection * view;
}

}  // namespace zorv::editor
