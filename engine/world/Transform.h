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
    // Inline, built column by column from glm's mat3_cast products in its order:
    // scene extraction makes one per instance every frame.
    glm::mat4 ToMatrix() const {
        const glm::quat& q = rotation;
        const float qxx = q.x * q.x, qyy = q.y * q.y, qzz = q.z * q.z;
        const float qxz = q.x * q.z, qxy = q.x * q.y, qyz = q.y * q.z;
        const float qwx = q.w * q.x, qwy = q.w * q.y, qwz = q.w * q.z;
        return glm::mat4(glm::vec4((1.0f - 2.0f * (qyy + qzz)) * scale.x, (2.0f * (qxy + qwz)) * scale.x,
                                   (2.0f * (qxz - qwy)) * scale.x, 0.0f),
                         glm::vec4((2.0f * (qxy - qwz)) * scale.y, (1.0f - 2.0f * (qxx + qzz)) * scale.y,
                                   (2.0f * (qyz + qwx)) * scale.y, 0.0f),
                         glm::vec4((2.0f * (qxz + qwy)) * scale.z, (2.0f * (qyz - qwx)) * scale.z,
                                   (1.0f - 2.0f * (qxx + qyy)) * scale.z, 0.0f),
                         glm::vec4(position, 1.0f));
    }
};

static_assert(sizeof(Transform) == 40, "Transform is 40 bytes");

}  // namespace zorv
