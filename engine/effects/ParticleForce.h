#pragma once
// World-wide forces acting on the particle system's particles after gravity and
// drag; each one changes only the velocity.

#include <cstdint>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

namespace zorv::rhi {

struct Particle;

namespace ParticleForceType {
inline constexpr uint8_t Directional = 0;
inline constexpr uint8_t Vortex = 1;
inline constexpr uint8_t Attractor = 2;
inline constexpr uint8_t Turbulence = 3;
inline constexpr uint8_t Drag = 4;
}  // namespace ParticleForceType

struct ParticleForce {
    uint8_t type = ParticleForceType::Directional;
    float strength = 1.0f;
    glm::vec3 direction{1.0f, 0.0f, 0.0f};
    glm::vec3 axis{0.0f, 1.0f, 0.0f};
    glm::vec3 center{0.0f, 0.0f, 0.0f};
    glm::vec3 position{0.0f, 0.0f, 0.0f};
    float radius = 10.0f;
    float frequency = 1.0f;
    uint32_t octaves = 3;
    float dragCoefficient = 0.5f;
    bool enabled = true;

    void Apply(Particle& p, float dt) const;
};

class ParticleForceManager {
public:
    uint32_t AddForce(const ParticleForce& force);
    // Later forces move down by one; an index past the end does nothing.
    void RemoveForce(uint32_t index);
    void ApplyAll(Particle& p, float dt) const;

    std::vector<ParticleForce> forces;
};

// The engine's global force list, empty.
std::unique_ptr<ParticleForceManager> CreateParticleForceManager();

}  // namespace zorv::rhi
