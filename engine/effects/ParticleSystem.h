#pragma once
// "ParticleUpdate": spawns and integrates the pool each ParticleEmitterComponent
// names, once per fixed step. The managers must outlive the world's systems.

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

void Register(core::World& world, ParticleManager& manager, ParticleForceManager* forces);
void UpdateEmitter(ParticleManager& manager, float dt, ParticleForceManager* forces, EntityID entity,
                   const Transform& transform, const ParticleEmitterComponent& emitter);
// Uniform in [a, b) from this thread's own generator.
float RandomRange(float a, float b);

}  // namespace particle_system
}  // namespace zorv::rhi
