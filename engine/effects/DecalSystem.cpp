/*
 * Hooks a decal manager into a world's systems, narrowing the world's double step to the float
 * that Update takes.
 */
#include "effects/DecalSystem.h"

#include "core/Log.h"
#include "effects/DecalManager.h"
#include "world/World.h"

namespace zorv::rhi::decal_system {

void Register(core::World& world, DecalManager& manager) {
    core::SystemDescriptor system;
    system.name = "DecalUpdate";
    system.phase = 1;
    system.priority = 60;
    DecalManager* m = &manager;
    // Captures the pointer by value, so it outlives this call's locals.
    system.update = [m](core::World&, double step) { m->Update(static_cast<float>(step)); };
    world.AddSystem(std::move(system));
    core::Log<"Rendering">(core::LogLevel::Info, "Decal system registered");
}

}  // namespace zorv::rhi::decal_system
