#include "rhi/assets/SceneClearing.h"

#include <vector>

#include "world/World.h"
#include "world/WorldSettings.h"

namespace zorv::app {

namespace {
std::function<void()>& SelectionHook() {
    static std::function<void()> hook;
    return hook;
}
}  // namespace

void SetClearSceneSelectionHook(std::function<void()> clearSelection) { SelectionHook() = std::move(clearSelection); }

void ClearScene(core::World& world) {
    std::vector<EntityID> doomed;
    world.Each<Transform>([&](EntityID e, Transform&) { doomed.push_back(e); });
    for (EntityID e : doomed)
        if (world.IsAlive(e)) world.DestroyEntity(e);
    if (SelectionHook()) SelectionHook()();
    world.SetResource(WorldSettings{});
}

}  // namespace zorv::app
