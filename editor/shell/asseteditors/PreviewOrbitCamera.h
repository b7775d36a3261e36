#pragma once
// The camera of the editor's small 3D previews: it orbits a target at a
// distance and keeps itself within sane limits after every change. Also the
// ground grid such previews draw and the projection of a point to pixels.

#include <vector>

#include <glm/glm.hpp>

namespace zorv::editor {

struct PreviewOrbitCamera {
    glm::vec3 target{0.0f, 0.5f, 0.0f};
    float yaw = 0.6f;    // radians
    float pitch = 0.4f;  // radians
    float distance = 4.0f;
    float fovDegrees = 50.0f;
    float nearPlane = 0.05f;
    float farPlane = 100.0f;

    // Pitch stops a hundredth of a radian short of straight up or down.
    void Clamp();
    glm::vec3 EyePosition() const;
    // A sensitivity of 0 or less is 200 pixels per radian.
    void Orbit(float dx, float dy, float sensitivity);
    // One wheel step scales the distance by `factor` (outside (0, 1): 0.85).
    void Dolly(float wheel, float factor);
    glm::mat4 ViewMatrix() const;
    // Screen y points down and depth runs 0..1 from the near to the far plane.
    glm::mat4 ProjectionMatrix(float aspect) const;
};

struct GroundGridLine {
    glm::vec3 from{0.0f};
    glm::vec3 to{0.0f};
};

// cells + 1 lines along X, then cells + 1 along Z, on y = 0 from -e to e.
std::vector<GroundGridLine> BuildPreviewGrid(float halfExtent, int cells);

struct ViewportPoint {
    float x = 0.0f, y = 0.0f, depth = 0.0f;
    bool visible = false;
};

// Pixels relative to the viewport's top-left corner; visible in front of the
// camera with depth in 0..1 (points off the sides count as visible).
ViewportPoint ProjectToScreen(const glm::vec3& point, const glm::mat4& viewProjection, const glm::vec2& size);

}  // namespace zorv::editor
