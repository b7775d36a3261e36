// EditorApp: pilot mode, the viewport camera riding on an entity until ejected.

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "editor/shell/EditorApp.h"
#include "world/Transform.h"
#include "world/World.h"

namespace zorv::editor {

// An invalid entity stands for the primary selection. Whether the entity is alive and has a
// Transform is checked later, by FollowPilot.
bool EditorApp::StartPilot(EntityID entity) {
    if (!entity.IsValid()) entity = m_editing.selection.Primary();
    if (!entity.IsValid()) {
        PushToast("Pilot Actor: nothing selected", 2, 4.0f);
        return false;
    }
    // A second pilot keeps the camera from before the first.
    if (!IsPiloting()) m_prePilotCamera = m_view.camera;
    m_piloted = entity;
    PushToast("Piloting actor (Esc to eject)", 0, 4.0f);
    return true;
}

void EditorApp::EjectPilot() {
    if (!IsPiloting()) return;
    m_view.camera.position = m_prePilotCamera.position;
    m_view.camera.pivot = m_prePilotCamera.pivot;
    m_view.camera.yaw = m_prePilotCamera.yaw;
    m_view.camera.pitch = m_prePilotCamera.pitch;
    m_view.camera.fovDegrees = m_prePilotCamera.fovDegrees;
    m_piloted = {};
    PushToast("Pilot ejected", 0, 4.0f);
}

void EditorApp::FollowPilot(core::World& world) {
    if (!IsPiloting()) return;
    // The entity can be destroyed while it is piloted; ejecting gives the earlier camera back
    // before GetComponent is asked for a Transform that is gone.
    if (!world.IsAlive(m_piloted) || !world.HasComponent<Transform>(m_piloted)) {
        EjectPilot();
        return;
    }
    const Transform& t = world.GetComponent<Transform>(m_piloted);
    glm::vec3 forward = t.rotation * glm::vec3(0.0f, 0.0f, 1.0f);
    const float length = glm::length(forward);
    forward = length > 0.0001f ? forward / length : glm::vec3(0.0f, 0.0f, 1.0f);
    m_view.camera.position = t.position;
    m_view.camera.pivot = t.position;
    // Yaw runs from +Z towards +X: forward (1, 0, 0) gives atan2(1, 0), about 1.571, with pitch 0.
    // Forward (0, 1, 0) gives pitch -1.571.
    m_view.camera.yaw = std::atan2(forward.x, forward.z);
    // Rounding can leave forward.y slightly beyond 1, where asin would return NaN; the clamp
    // prevents that.
    m_view.camera.pitch = -std::asin(std::clamp(forward.y, -1.0f, 1.0f));
}

}  // namespace zorv::editor
