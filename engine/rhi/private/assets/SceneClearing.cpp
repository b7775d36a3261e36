#include "rhi/assets/SceneClearing.h"

#include <cstdint>
#include <vector>

#include "world/World.h"
#include "world/WorldSettings.h"

namespace zorv::app {

void ClearScene(core::World& world) {
    std::vector<EntityID> doomed;
    world.Each<Transform>([&](EntityID e, Transform&) { doomed.push_back(e); });
    for (EntityID e : doomed)
        if (world.IsAlive(e)) world.DestroyEntity(e);
    // As after DestroyAllEntities: the freed slots go out again from 0 up, so the
    // scene read next lists its entities in file order, and nothing queued for
    // the old scene reaches the new one.
    std::vector<uint32_t> ascending(world.GetSlotCount());
    for (uint32_t i = 0; i < world.GetSlotCount(); ++i) ascending[i] = i;
    world.ReuseIndicesNext(ascending);
    world.Deferred().Clear();
    world.SetResource(WorldSettings{});
}

}  // namespace zorv::app
