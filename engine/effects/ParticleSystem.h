#pragma once
// "ParticleUpdate": spawns and integrates the pool each ParticleEmitterComponent
// names, once per fixed step and within the step's shared work. The managers
// must outlive the world's systems.

#include <cstdint>

#include "world/EntityID.h"

namespace zorv {
struct Transform;
struct ParticleEmitterComponent;
namespace core {
class World;
}
}  // namespace zorv

namespace zorv::rhi {

class ParticleManager;
class ParticleForceManager;

namespace particle_system {

// Work one step may spend on all emitters together: each pool slot walked
// counts one, each particle alive after the update one more per force and one
// for itself. Past it the emitters left wait, and the next step starts with
// them; an emitter finishes the update it started.
inline constexpr uint64_t kMaxParticleStepWork = 1ull << 21;

void Register(core::World& world, ParticleManager& manager, ParticleForceManager* forces);
void UpdateEmitter(ParticleManager& manager, float dt, ParticleForceManager* forces, EntityID entity,
                   const Transform& transform, const ParticleEmitterComponent& emitter);
// Uniform in [a, b) from this thread's own generator.
float RandomRange(float a, float b);

}  // namespace particle_system
}  // namespace zorv::rhi
