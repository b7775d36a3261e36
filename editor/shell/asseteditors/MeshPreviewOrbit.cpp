/*
 * Turns pointer movement into yaw, pitch and zoom, and the angles into the matrices of a preview
 * request. FollowPointer feeds Orbit, which holds the limits. PlaceCamera reads yaw and pitch but
 * not zoom, so a caller has to work zoom into the distance it passes.
 */
#include "editor/shell/asseteditors/MeshPreviewOrbit.h"

#include <algorithm>
#include <cmath>

#include "ui/Gui.h"

namespace zorv::editor {

namespace {
constexpr float kMeshPreviewRadians = 0.017453292f;
}  // namespace

void MeshPreviewOrbit::Orbit(float yawDelta, float pitchDelta, float wheel) {
    yaw += yawDelta;
    pitch = std::clamp(pitch + pitchDelta, -85.0f, 85.0f);
    // A wheel of 1 takes zoom from 1 to 0.9; from 10 up the factor is zero or negative and the
    // clamp gives 0.2.
    if (std::fabs(wheel) > 0.001f) zoom = std::clamp(zoom * (1.0f - wheel * 0.1f), 0.2f, 8.0f);
}

void MeshPreviewOrbit::FollowPointer(const ui::Gui& gui, bool overPreview) {
    if (!overPreview || gui.hoveredId != 0 || gui.activeId != 0) return;
    const ui::GuiInput& in = gui.input;
    if (in.mouseDown[0]) Orbit(in.mouseDeltaX * 0.4f, in.mouseDeltaY * 0.4f, 0.0f);
    Orbit(0.0f, 0.0f, in.mouseWheel);
}

float MeshPreviewHalfFovTangent() { return std::tan(0.3926991f); }

float MeshPreviewAspect(float w, float h) { return w > 0.0f && h > 0.0f ? w / h : 1.0f; }

void MeshPreviewOrbit::PlaceCamera(rhi::MeshPreviewRequest& request, const glm::vec3& centre, float radius, float distance, float x,
                                   float y, float w, float h) const {
    const float yawRadians = yaw * kMeshPreviewRadians, pitchRadians = pitch * kMeshPreviewRadians;
    const glm::vec3 eye = centre + distance * glm::vec3(std::sin(yawRadians) * std::cos(pitchRadians), std::sin(pitchRadians),
                                                        std::cos(yawRadians) * std::cos(pitchRadians));
    // Left-handed look-at: the forward axis points at the target.
    const glm::vec3 forward = glm::normalize(centre - eye);
    // The pitch limit keeps forward off the vertical; parallel to it, the cross product would be
    // zero and normalising it would give NaN.
    const glm::vec3 right = glm::normalize(glm::cross(glm::vec3(0.0f, 1.0f, 0.0f), forward));
    const glm::vec3 up = glm::cross(forward, right);
    glm::mat4 view(1.0f);
    // glm indexes columns first, so the three axes end up as the rows of the rotation.
    view[0] = {right.x, up.x, forward.x, 0.0f};
    view[1] = {right.y, up.y, forward.y, 0.0f};
    view[2] = {right.z, up.z, forward.z, 0.0f};
    view[3] = {-glm::dot(right, eye), -glm::dot(up, eye), -glm::dot(forward, eye), 1.0f};
    const float tangent = MeshPreviewHalfFovTangent();
    const float aspect = MeshPreviewAspect(w, h);
    // Both planes follow the distance: distance 5 and radius 2 give 0.05 and 58.
    const float n = std::max(distance * 0.01f, 0.01f);
    const float f = distance * 10.0f + radius * 4.0f;
    glm::mat4 projection(0.0f);
    projection[0][0] = 1.0f / (tangent * aspect);
    // Negative, so that view-space up becomes smaller y on a screen whose y points down.
    projection[1][1] = -1.0f / tangent;
    projection[2][2] = f / (f - n);
    projection[2][3] = 1.0f;
    projection[3][2] = -(f * n) / (f - n);
    request.rect = {x, y, w, h};
    request.viewProjection = projection * view;
    request.view = view;
    request.projection = projection;
    request.eye = eye;
}

}  // namespace zorv::editor
