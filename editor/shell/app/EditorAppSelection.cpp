// EditorApp: the world boxes tools pick entities by.

#include "editor/shell/app/EditorApp.h"
#include "world/Components.h"
#include "world/World.h"

namespace zorv::editor {

bool EditorApp::GetEntityWorldBounds(const core::World& world, EntityID entity, glm::vec3& minimum,
                                     glm::vec3& maximum) const {
    if (!world.IsAlive(entity) || !world.HasComponent<Transform>(entity)) return false;
    const Transform& transform = world.GetComponent<Transform>(entity);
    glm::vec3 localMin(0.0f), localMax(0.0f);
    bool shaped = world.HasComponent<MeshComponent>(entity) && m_host.engine.renderer &&
                  m_host.engine.renderer->MeshLocalBounds(world.GetComponent<MeshComponent>(entity).meshID, localMin, localMax);
    const glm::vec3 size = localMax - localMin;
    // A mesh that is flat along any axis, such as a plane without height, also falls back to the
    // unit box.
    shaped = shaped && size.x > 1e-4f && size.y > 1e-4f && size.z > 1e-4f;
    if (!shaped) {
        // Without a shape of its own, the unit box picking uses, at the entity's scale.
        localMin = glm::vec3(-0.5f);
        localMax = glm::vec3(0.5f);
    }
    const glm::mat4 matrix = transform.ToMatrix();
    // The three bits of the counter choose the sides: corner 5, binary 101, takes the maximum x,
    // the minimum y and the maximum z.
    for (int corner = 0; corner < 8; ++corner) {
        const glm::vec3 local((corner & 1) ? localMax.x : localMin.x, (corner & 2) ? localMax.y : localMin.y,
                              (corner & 4) ? localMax.z : localMin.z);
        const glm::vec3 p = glm::vec3(matrix * glm::vec4(local, 1.0f));
        // The first corner replaces whatever the caller passed in, so the outputs need no starting
        // value.
        minimum = corner == 0 ? p : glm::min(minimum, p);
        maximum = corner == 0 ? p : glm::max(maximum, p);
    }
    return true;
}

// Without a renderer the lookup returned is an empty one, which the user of it has to test for
// before calling.
MeshBoundsLookup EditorApp::MeshBounds() const {
    if (!m_host.engine.renderer) return {};
    return [renderer = m_host.engine.renderer](uint32_t meshID, glm::vec3& minimum, glm::vec3& maximum) {
        return renderer->MeshLocalBounds(meshID, minimum, maximum);
    };
}

}  // namespace zorv::editor
