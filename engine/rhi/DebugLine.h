#pragma once
// One debug segment as games, the editor and the renderer's own gizmos hand it over.

#include <glm/glm.hpp>

namespace zorv {

struct DebugLine {
    glm::vec3 from{0.0f};
    glm::vec3 to{0.0f};
    glm::vec4 color{1.0f};
};
static_assert(sizeof(DebugLine) == 40);

}  // namespace zorv
