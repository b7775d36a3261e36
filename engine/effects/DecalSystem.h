#pragma once
// "DecalUpdate": ages a decal manager's decals once per fixed step. The engine
// ages decals from its frame loop in real time and does not register it; a
// world that registers it must not also update the manager itself.

namespace zorv::core {
class World;
}

namespace zorv::rhi {

class DecalManager;

namespace decal_system {

// Adds the system (phase 1, priority 60) to `world`; the manager must outlive the world's systems.
void Register(core::World& world, DecalManager& manager);

}  // namespace decal_system
}  // namespace zorv::rhi
