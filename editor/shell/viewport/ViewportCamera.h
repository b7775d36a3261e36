#pragma once
// The viewport camera's requests (frame the selection, frame all, look at a
// point), the Go to Location dialog and the view presets. Requests run in the
// next frame's camera step; the camera itself is the context's. Main thread only.

#include <vector>

#include <glm/vec3.hpp>

#include "editor/shell/viewport/CameraRequest.h"
#include "world/EntityID.h"

namespace zorv::core {
class World;
}
namespace zorv::ui {
class Gui;
}

namespace zorv::editor {

class EditorContext;

// Every live entity of the world, in slot order.
std::vector<EntityID> CollectLiveEntities(core::World& world);

class ViewportCamera {
public:
    explicit ViewportCamera(EditorContext& context) : m_context(context) {}
    ViewportCamera(const ViewportCamera&) = delete;
    ViewportCamera& operator=(const ViewportCamera&) = delete;

    void PostRequest(CameraRequestKind kind, EntityID entity = {}, const glm::vec3& target = glm::vec3(0.0f));
    const CameraRequest& PendingRequest() const { return m_request; }
    // Places the camera, keeping its direction, so that the box fits the view.
    void FrameBounds(const glm::vec3& minimum, const glm::vec3& maximum);
    void OpenGoToLocation();
    const glm::vec3& GoToLocationTarget() const { return m_goToTarget; }
    void SetViewPreset(ViewPreset preset) { m_pickedPreset = preset; }
    ViewPreset EffectiveViewPreset() const { return m_effectivePreset; }

    // The frame's camera step: the pending request, dropped while playing.
    void RunRequest(core::World& world);
    // Moves the camera to the picked preset; looking around in a fixed view leaves it for Perspective.
    void ApplyViewPreset();
    void DrawGoToLocation(ui::Gui& gui);

private:
    bool SelectionBounds(core::World& world, const std::vector<EntityID>& entities, glm::vec3& minimum,
                         glm::vec3& maximum) const;

    EditorContext& m_context;
    CameraRequest m_request;
    bool m_openGoToLocation = false;
    glm::vec3 m_goToTarget{0.0f};
    ViewPreset m_pickedPreset = ViewPreset::Perspective;
    ViewPreset m_effectivePreset = ViewPreset::Perspective;
    float m_perspectiveYaw = 0.0f, m_perspectivePitch = 0.3f;
};

}  // namespace zorv::editor
