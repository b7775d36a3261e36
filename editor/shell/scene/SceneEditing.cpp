// SceneEditing: selection by kind of entity and its inverse (the Edit menu).

#include "editor/shell/scene/SceneEditing.h"

#include <algorithm>
#include <vector>

#include "editor/shell/viewport/ViewportCamera.h"
#include "world/Components.h"
#include "world/World.h"

namespace zorv::editor {

void SceneEditing::SelectAllByType(core::World& world, int type) {
    selection.Clear();
    for (EntityID e : CollectLiveEntities(world)) {
        bool passes = false;
        switch (type) {
            // Point and directional lights only, as the light list has them.
            case 0: passes = world.HasComponent<PointLightComponent>(e) || world.HasComponent<DirectionalLightComponent>(e); break;
            case 1: passes = world.HasComponent<MeshComponent>(e); break;
            case 2: passes = world.HasComponent<CameraComponent>(e); break;
            case 3: passes = world.HasComponent<AudioSourceComponent>(e); break;
            default: break;
        }
        if (passes) selection.Toggle(e);
    }
}

void SceneEditing::InvertSelection(core::World& world) {
    const std::vector<EntityID> before = selection.Selected();
    selection.Clear();
    for (EntityID e : CollectLiveEntities(world)) {
        if (std::find(before.begin(), before.end(), e) == before.end()) selection.Toggle(e);
    }
}

}  // namespace zorv::editor
