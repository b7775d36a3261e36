#include "game/pellmoor/StreetRules.h"

#include <algorithm>
#include <cmath>
#include <vector>


namespace zorv::game {

glm::vec3 KnockDirection(const glm::vec3& carPosition, const glm::vec3& travel, const glm::vec3& body) {
    glm::vec3 a{body.x - carPosition.x, 0.0f, body.z - carPosition.z};
    const float length = glm::length(a);
    a = length > 0.001f ? a / length : travel;
    const glm::vec3 n = a + 0.7f * travel;
    const float nl = glm::length(n);
    return nl > 1e-6f ? n / nl : glm::vec3(0.0f, 0.0f, 1.0f);
}

int PedThinkInterval(float d) { return d < 25.0f ? 1 : d < 45.0f ? 3 : 6; }

int PedAnimInterval(float d) { return d < 12.0f ? 1 : d < 24.0f ? 2 : d < 40.0f ? 4 : 8; }

glm::vec3 NextWaypoint(const ai::NavGrid& grid, const glm::vec3& offset, const glm::vec3& from, const glm::vec3& goal) {
    const std::vector<glm::vec3> path = grid.FindPath(from + offset, goal + offset);
    if (path.size() <= 1) return goal;
    glm::vec3 pick = path.back() - offset;
    for (const glm::vec3& p : path) {
        const glm::vec3 q = p - offset;
        if (std::hypot(q.x - from.x, q.z - from.z) > 3.0f) {
            pick = q;
            break;
        }
    }
    return {std::clamp(pick.x, -46.0f, 46.0f), 0.9f, std::clamp(pick.z, -46.0f, 46.0f)};
}

}  // namespace zorv::game
