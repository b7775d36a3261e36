/*
 * Collects the bodies below the plane, then destroys them and logs one line for the whole batch.
 */
#include "gameplay/KillZ.h"

#include <vector>

#include "core/Log.h"
#include "world/Components.h"
#include "world/World.h"
#include "world/WorldSettings.h"

namespace zorv::gameplay {

size_t ApplyKillZ(core::World& world) {
    // Checked first because GetOrAddResource would otherwise create the settings just by asking.
    if (!world.HasResource<WorldSettings>()) return 0;
    const WorldSettings& settings = world.GetOrAddResource<WorldSettings>();
    if (!settings.killZEnabled) return 0;
    const float killZ = settings.killZ;
    // Destruction waits until the walk is over, so entities are not removed from the world while
    // it is being iterated.
    std::vector<EntityID> below;
    world.Each<Transform, RigidBodyComponent>(
        [&](EntityID e, Transform& t, RigidBodyComponent&) {
            if (t.position.y < killZ) below.push_back(e);
        },
        core::Exclude<ParentComponent>{});
    for (EntityID e : below) {
        if (world.IsAlive(e)) world.DestroyEntity(e);
    }
    if (!below.empty()) {
        core::Log<"App">(core::LogLevel::Info, "Kill Z: removed {} bod{} below y = {}", below.size(),
                         below.size() == 1 ? "y" : "ies", killZ);
    }
    return below.size();
}

}  // namespace zorv::gameplay
