// EditorApp: selection by kind of entity and its inverse (the Edit menu).

#include <algorithm>

#include "editor/shell/EditorApp.h"
#include "world/Components.h"
#include "world/World.h"

namespace zorv::editor {

void EditorApp::SelectAllByType(core::World& world, int type) {
    m_selection.Clear();
    for (EntityID e : AllEntities(world)) {
        bool passes = false;
        switch (type) {
            // Point and directional lights only, as the light list has them.
            case 0: passes = world.HasComponent<PointLightComponent>(e) || world.HasComponent<DirectionalLightComponent>(e); break;
            case 1: passes = world.HasComponent<MeshComponent>(e); break;
            case 2: passes = world.HasComponent<CameraComponent>(e); break;
            case 3: passes = world.HasComponent<AudioSourceComponent>(e); break;
            default: break;
        }
        if (passes) m_selection.Toggle(e);
    }
}

void EditorApp::InvertSelection(core::World& world) {
    const std::vector<EntityID> before = m_selection.Selected();
    m_selection.Clear();
    for (EntityID e : AllEntities(world)) {
        if (std::find(before.begin(), before.end(), e) == before.end()) m_selection.Toggle(e);
    }
}

}  // namespace zorv::editor
