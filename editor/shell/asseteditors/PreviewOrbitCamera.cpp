/*
 * Keeps an orbit camera as plain numbers and derives the eye, view and projection from them on
 * request. Orbit and Dolly end their changes with Clamp, but the fields are public and the const
 * methods repair nothing in them, so code that writes a field directly should call Clamp before
 * asking for a matrix. ProjectToScreen takes the product of projection and view, in that order.
 */
#include "editor/shell/asseteditors/PreviewOrbitCamera.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

namespace zorv::editor {

namespace {
constexpr float kPitchLimit = 1.5607964f;
}

void PreviewOrbitCamera::Clamp() {
    // NaN from a hostile drag would otherwise stick forever.
    if (!std::isfinite(yaw)) yaw = 0.6f;  // unbounded, so infinity too
    if (std::isnan(pitch)) pitch = 0.4f;
    if (std::isnan(distance)) distance = 4.0f;
    if (std::isnan(fovDegrees)) fovDegrees = 50.0f;
    // The NaN checks come first because std::clamp hands NaN back unchanged.
    pitch = std::clamp(pitch, -kPitchLimit, kPitchLimit);
    distance = std::clamp(distance, 0.5f, 50.0f);
    fovDegrees = std::clamp(fovDegrees, 10.0f, 120.0f);
    // Written as a negated comparison so that NaN fails it too. The near plane is repaired first
    // because the far plane is measured against it.
    if (!(nearPlane > 0.0f)) nearPlane = 0.05f;
    if (!(farPlane > nearPlane)) farPlane = nearPlane + 1.0f;
}

glm::vec3 PreviewOrbitCamera::EyePosition() const {
    return target + distance * glm::vec3(std::sin(yaw) * std::cos(pitch), std::sin(pitch), std::cos(yaw) * std::cos(pitch));
}

void PreviewOrbitCamera::Orbit(float dx, float dy, float sensitivity) {
    if (sensitivity <= 0.0f) sensitivity = 200.0f;
    // At 200 pixels per radian, a drag of 100 pixels turns the camera by half a radian.
    yaw -= dx / sensitivity;
    pitch += dy / sensitivity;
    Clamp();
}

void PreviewOrbitCamera::Dolly(float wheel, float factor) {
    if (wheel == 0.0f) return;
    if (!(factor > 0.0f && factor < 1.0f)) factor = 0.85f;
    // With factor 0.85, two steps in take distance 4 to 2.89, and one step out takes it to about
    // 4.71.
    distance *= wheel > 0.0f ? std::pow(factor, wheel) : std::pow(1.0f / factor, -wheel);
    Clamp();
}

glm::mat4 PreviewOrbitCamera::ViewMatrix() const { return glm::lookAt(EyePosition(), target, glm::vec3(0.0f, 1.0f, 0.0f)); }

glm::mat4 PreviewOrbitCamera::ProjectionMatrix(float aspect) const {
    if (aspect <= 0.0f) aspect = 1.0f;
    const float t = std::tan(glm::radians(fovDegrees) * 0.5f);
    const float n = nearPlane, f = farPlane;
    glm::mat4 p(0.0f);
    p[0][0] = 1.0f / (t * aspect);
    p[1][1] = -1.0f / t;
    // View space looks down negative z here, so w becomes -z: a point on the near plane gets depth
    // 0, one on the far plane 1.
    p[2][2] = -f / (f - n);
    p[2][3] = -1.0f;
    p[3][2] = -f * n / (f - n);
    return p;
}

std::vector<GroundGridLine> BuildPreviewGrid(float halfExtent, int cells) {
    const float e = halfExtent > 0.0f ? halfExtent : 1.0f;
    const int n = cells > 0 ? std::min(cells, 1000) : 1;
    std::vector<GroundGridLine> lines;
    lines.reserve(static_cast<size_t>(n + 1) * 2);
    for (int i = 0; i <= n; ++i) {
        // Computed from the index rather than summed, so rounding does not build up; extent 1 with
        // 4 cells gives -1, -0.5, 0, 0.5 and 1.
        const float z = -e + static_cast<float>(i) * 2.0f * e / static_cast<float>(n);
        lines.push_back({{-e, 0.0f, z}, {e, 0.0f, z}});
    }
    for (int i = 0; i <= n; ++i) {
        const float x = -e + static_cast<float>(i) * 2.0f * e / static_cast<float>(n);
        lines.push_back({{x, 0.0f, -e}, {x, 0.0f, e}});
    }
    return lines;
}

ViewportPoint ProjectToScreen(const glm::vec3& point, const glm::mat4& viewProjection, const glm::vec2& size) {
    const glm::vec4 clip = viewProjection * glm::vec4(point, 1.0f);
    ViewportPoint out;
    // Rejects points at or behind the eye, and NaN, before the divisions by w.
    if (!(clip.w > 0.0001f)) return out;
    out.x = (clip.x / clip.w * 0.5f + 0.5f) * size.x;
    out.y = (clip.y / clip.w * 0.5f + 0.5f) * size.y;
    out.depth = clip.z / clip.w;
    out.visible = out.depth >= 0.0f && out.depth <= 1.0f;
    return out;
}

}  // namespace zorv::editor
