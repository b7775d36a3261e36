#pragma once
// The placement every saved entity carries. Rotation is stored x, y, z, w.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace zorv {

struct Transform {
    glm::vec3 position{0.0f, 0.0f, 0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};  // w, x, y, z constructor order
    glm::vec3 scale{1.0f, 1.0f, 1.0f};

    // translate(position) * rotate(rotation) * scale(scale); the quaternion is not normalised.
    glm::mat4 ToMatrix() const;
};

static_assert(sizeof(Transform) == 40, "Transform is 40 bytes");

}  // namespace zorv
