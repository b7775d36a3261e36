#include "world/Transform.h"

namespace zorv {

glm::mat4 Transform::ToMatrix() const {
    // Built directly as T * R * S (column-major): columns of R scaled, then the translation column.
    const glm::mat3 r = glm::mat3_cast(rotation);
    glm::mat4 m(1.0f);
    m[0] = glm::vec4(r[0] * scale.x, 0.0f);
    m[1] = glm::vec4(r[1] * scale.y, 0.0f);
    m[2] = glm::vec4(r[2] * scale.z, 0.0f);
    m[3] = glm::vec4(position, 1.0f);
    return m;
}

}  // namespace zorv
