// EditorApp: pilot mode, the viewport camera riding on an entity until ejected.

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "editor/shell/app/EditorApp.h"
#include "world/Transform.h"
#include "world/World.h"

namespace zorv::editor {

// An invalid id stands for the primary selected entity. Whether the entity is alive and has a
// Transform is checked later, by FollowPilot, which ejects if not.
bool EditorApp::StartPilot(EntityID entity) {
    if (!entity.IsValid()) entity = m_editing.selection.Primary();
    if (!entity.IsValid()) {
        m_toasts.PushToast("Pilot Actor: nothing selected", 2, 4.0f);
        return false;
    }
    m_input.StartPilot(entity, m_view.camera);
    m_toasts.PushToast("Piloting actor (Esc to eject)", 0, 4.0f);
    return true;
}

void EditorApp::EjectPilot() {
    if (!IsPiloting()) return;
    m_input.EjectPilot(m_view.camera);
    m_toasts.PushToast("Pilot ejected", 0, 4.0f);
}

void EditorApp::FollowPilot(core::World& world) {
    if (!IsPiloting()) return;
    // Checked on each call, because the entity may be destroyed or lose its Transform while it is
    // piloted, and the read below needs both.
    if (!world.IsAlive(m_input.piloted) || !world.HasComponent<Transform>(m_input.piloted)) {
        EjectPilot();
        return;
    }
    const Transform& t = world.GetComponent<Transform>(m_input.piloted);
    glm::vec3 forward = t.rotation * glm::vec3(0.0f, 0.0f, 1.0f);
    const float length = glm::length(forward);
    // A zero rotation gives a vector without length; falling back to +Z avoids a division by zero.
    forward = length > 0.0001f ? forward / length : glm::vec3(0.0f, 0.0f, 1.0f);
    m_view.camera.position = t.position;
    m_view.camera.pivot = t.position;
    // Yaw 0 looks along +Z and a quarter turn along +X. Pitch is negative when looking up: a
    // forward of (0, 1, 0) gives minus 90 degrees. The clamp keeps a rounding error such as
    // 1.0000001 from turning asin into NaN.
    m_view.camera.yaw = std::atan2(forward.x, forward.z);
    m_view.camera.pitch = -std::asin(std::clamp(forward.y, -1.0f, 1.0f));
}

}  // namespace zorv::editor
