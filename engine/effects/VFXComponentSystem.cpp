#include "effects/VFXComponentSystem.h"

#include <cstring>
#include <memory>
#include <string>
#include <unordered_map>

#include "effects/VFXManager.h"
#include "world/Components.h"
#include "world/Transform.h"
#include "world/World.h"

namespace zorv::rhi::vfx_component_system {

namespace {

// What an entity played last step: the slot and the spawn that filled it.
struct OwnedInstance {
    uint32_t instance = kNoVFXSlot;
    uint32_t generation = 0;
};
using InstanceMap = std::unordered_map<uint64_t, OwnedInstance>;

bool StillOwned(const VFXManager& manager, const OwnedInstance& owned) {
    return manager.GetRuntime(owned.instance) && manager.GetInstanceGeneration(owned.instance) == owned.generation;
}

uint64_t Key(EntityID e) { return (static_cast<uint64_t>(e.generation) << 32) | e.index; }

void Step(VFXManager& manager, InstanceMap& previous, core::World& world) {
    InstanceMap current;
    world.Each<Transform, VFXComponent>([&](EntityID e, Transform& t, VFXComponent& c) {
        const size_t pathLength = strnlen(c.path, sizeof(c.path));
        // A path is looked up every step (one hash lookup once cached), so a
        // system that was freed or reloaded into another slot is followed.
        if (pathLength > 0) c.system = manager.LoadSystem(std::string(c.path, pathLength), true);
        if (c.system == kNoVFXSlot) return;
        // Only the instance this entity played last step is its own: a copied
        // component, a freed slot or an instance of another system is not.
        if (c.instance != kNoVFXSlot) {
            auto it = previous.find(Key(e));
            const bool own = it != previous.end() && it->second.instance == c.instance && StillOwned(manager, it->second);
            if (!own || manager.GetInstanceSystem(c.instance) != c.system) c.instance = kNoVFXSlot;
        }
        const glm::vec3 position = t.position + c.offset;
        if (c.instance == kNoVFXSlot) {
            c.instance = manager.SpawnInstance(c.system, position);
            if (c.instance == kNoVFXSlot) return;
        } else {
            manager.SetInstancePosition(c.instance, position);
        }
        current[Key(e)] = {c.instance, manager.GetInstanceGeneration(c.instance)};
        if (VFXSystemRuntime* runtime = manager.GetRuntime(c.instance); runtime && runtime->paused != !c.active)
            runtime->paused = !c.active;
    });
    // Only an instance still holding the spawn this entity made is destroyed:
    // a slot freed and reused by someone else is left alone.
    for (const auto& [entity, owned] : previous) {
        auto it = current.find(entity);
        if ((it == current.end() || it->second.instance != owned.instance) && StillOwned(manager, owned))
            manager.DestroyInstance(owned.instance);
    }
    previous = std::move(current);
}

}  // namespace

void Register(core::World& world, VFXManager& manager) {
    core::SystemDescriptor system;
    system.name = "vfx_component_system";
    system.phase = 1;
    system.priority = 100;
    auto previous = std::make_shared<InstanceMap>();
    VFXManager* m = &manager;
    system.update = [m, previous](core::World& w, double) { Step(*m, *previous, w); };
    world.AddSystem(std::move(system));
}

EntityID Spawn(core::World& world, uint32_t system, const glm::vec3& position, const glm::vec3& offset) {
    const EntityID e = world.CreateEntity();
    Transform t;
    t.position = position;
    world.AddComponent<Transform>(e, t);
    VFXComponent c;
    c.system = system;
    c.offset = offset;
    world.AddComponent<VFXComponent>(e, c);
    return e;
}

}  // namespace zorv::rhi::vfx_component_system
