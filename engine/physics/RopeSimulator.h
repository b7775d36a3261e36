#pragma once
// The engine's own ropes: particle chains integrated like cloth, with one
// distance constraint between neighbours. No colliders. Main thread only.

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

namespace zorv::physics {

struct RopeParticle {
    glm::vec3 position{0.0f};
    glm::vec3 previousPosition{0.0f};
    float inverseMass = 1.0f;
};

struct Rope {
    std::vector<RopeParticle> particles;
    float segmentLength = 0.0f;
    float stiffness = 1.0f;
    float damping = 0.01f;
    uint32_t iterations = 4;
};

class RopeSimulator {
public:
    // A straight rope of segments + 1 particles from start to end, whatever its length says
    // (a rope stretched past its length pulls itself back). Needs at least one segment.
    uint32_t AddRope(uint32_t segments, float length, const glm::vec3& start, const glm::vec3& end, bool pinStart,
                     bool pinEnd, float stiffness);
    void RemoveRope(uint32_t index);
    Rope* GetRope(uint32_t index);
    const Rope* GetRope(uint32_t index) const;
    uint32_t RopeCount() const { return static_cast<uint32_t>(m_ropes.size()); }
    // Moves a particle and stops it there.
    void SetParticlePosition(uint32_t rope, uint32_t particle, const glm::vec3& position);
    // Unlike cloth there is no early return for dt <= 0: ropes keep their implicit velocity.
    void Step(float dt, const glm::vec3& gravity, const glm::vec3& wind);

private:
    std::vector<Rope> m_ropes;
};

}  // namespace zorv::physics
