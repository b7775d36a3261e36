/*
 * Rebuilds the cached world matrices of entities that carry the dirty tag. An update collects the
 * tagged entities, writes their matrices, and removes the tags in a last pass. World sets the tag
 * when a parent link changes, on the child and its descendants.
 */
#include "world/TransformSystem.h"

#include <vector>

#include "world/World.h"

namespace zorv::core {

namespace transform_system {

void Register(World& world) {
    SystemDescriptor d;
    d.name = "TransformSystem";
    // Systems run in ascending phase, so 0 puts this one ahead of those left at the default phase
    // of 1.
    d.phase = 0;
    d.priority = 0;
    d.update = &Update;
    world.AddSystem(std::move(d));
}

void Update(World& world, double /*step*/) {
    // Collect first: removing the tag moves rows, which a walk must not see.
    std::vector<EntityID> dirty;
    world.Each<Transform, WorldMatrixComponent, TransformDirtyComponent>(
        [&](EntityID e, Transform&, WorldMatrixComponent&, TransformDirtyComponent&) { dirty.push_back(e); });

    for (EntityID e : dirty) {
        if (!world.IsAlive(e) || !world.HasComponent<Transform>(e) || !world.HasComponent<WorldMatrixComponent>(e))
            continue;
        const glm::mat4 local = world.GetComponent<Transform>(e).ToMatrix();
        glm::mat4 result = local;
        if (world.HasComponent<ParentComponent>(e)) {
            const EntityID p = world.GetComponent<ParentComponent>(e).parent;
            // The parent's matrix goes on the left, so the local transform applies first. Without
            // a live parent that has a cached matrix, the local matrix stands alone.
            if (p.IsValid() && world.IsAlive(p) && world.HasComponent<WorldMatrixComponent>(p))
                result = world.GetComponent<WorldMatrixComponent>(p).matrix * local;
        }
        world.GetComponent<WorldMatrixComponent>(e).matrix = result;
    }

    for (EntityID e : dirty)
        if (world.IsAlive(e) && world.HasComponent<TransformDirtyComponent>(e))
            world.RemoveComponent<TransformDirtyComponent>(e);
}

}  // namespace transform_system

void World::RegisterTransformSystem() { transform_system::Register(*this); }

}  // namespace zorv::core
