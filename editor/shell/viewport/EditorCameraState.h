#pragma once
// The editor's viewport camera: a position with yaw and pitch (radians) and
// the point it orbits. Its view-projection uses the usual screen convention
// (NDC y up), which is what the picking rays expect.

#include <glm/glm.hpp>

namespace zorv::editor {

struct EditorCameraState {
    glm::vec3 position{0.0f, 10.0f, -15.0f};
    glm::vec3 pivot{0.0f, 0.0f, 0.0f};
    glm::vec3 target{0.0f, 0.0f, 0.0f};
    float yaw = 0.0f;
    float pitch = 0.3f;
    float fovDegrees = 60.0f;

    glm::vec3 Forward() const;
    glm::mat4 ViewProjection(float aspect) const;
};

}  // namespace zorv::editor
