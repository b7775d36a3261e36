/*
 * Moves the editor camera for framing requests, look-at requests and view presets. Requests are
 * only stored when posted; RunRequest later takes the stored one, gathers the entities, merges
 * their world bounds and places the camera to fit them. The Go to Location dialog feeds the same
 * path by posting a look-at. Presets work separately: the picked one is compared with the one in
 * effect, and the camera is swung around a pivot ahead of it when they differ.
 */
#include "editor/shell/viewport/ViewportCamera.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "editor/shell/viewport/CameraAndGizmo.h"
#include "editor/shell/viewport/EditorCameraState.h"
#include "editor/shell/registry/EditorContext.h"
#include "editor/shell/registry/EditorToasts.h"
#include "editor/shell/scene/EntitySelection.h"
#include "editor/shell/scene/PlayInEditorState.h"
#include "editor/shell/scene/SceneEditing.h"
#include "platform/InputCodes.h"
#include "rhi/ViewDirection.h"
#include "ui/Gui.h"
#include "world/Transform.h"
#include "world/World.h"

namespace zorv::editor {

namespace {
// Radians, indexed by the preset number; entry 0 is not read, since Perspective restores its
// remembered angles.
struct PresetAngles {
    float yaw, pitch;
};
// Top stops just short of straight down, where a look-at basis has no up.
constexpr PresetAngles kPresetAngles[4] = {{0.0f, 0.0f}, {0.0f, 1.5697963f}, {0.0f, 0.0f}, {-1.5707963f, 0.0f}};

}  // namespace

std::vector<EntityID> CollectLiveEntities(core::World& world) {
    std::vector<EntityID> entities;
    for (uint32_t i = 0; i < world.GetSlotCount(); ++i) {
        const EntityID e = world.GetEntity(i);
        if (e.IsValid()) entities.push_back(e);
    }
    return entities;
}

// There is one slot, so a later request replaces one that has not run yet.
void ViewportCamera::PostRequest(CameraRequestKind kind, EntityID entity, const glm::vec3& target) {
    m_request = {kind, entity, target, true};
}

void ViewportCamera::FrameBounds(const glm::vec3& minimum, const glm::vec3& maximum) {
    EditorCameraState& camera = m_context.View().camera;
    // Keeps the sine below well away from zero, which would send the camera off to infinity.
    const float fov = std::clamp(camera.fovDegrees, 10.0f, 150.0f);
    const float s = std::sin(fov * 0.017453292f * 0.5f);
    const glm::vec3 centre = (minimum + maximum) * 0.5f;
    const float radius = std::max(glm::length(maximum - minimum) * 0.5f, 0.5f);
    // Fits the box's bounding sphere: at 60 degrees the sine is 0.5, so a radius of 2 gives 4 and,
    // with the 10 percent margin, 4.4.
    const float distance = std::max(radius / s * 1.1f, 1.5f);
    camera.target = centre;
    camera.position = centre - camera.Forward() * distance;
}

bool ViewportCamera::SelectionBounds(core::World& world, const std::vector<EntityID>& entities, glm::vec3& minimum,
                                glm::vec3& maximum) const {
    bool any = false;
    for (EntityID e : entities) {
        // The mesh's own box, as picking sees it: a pillar standing on its origin is framed whole.
        glm::vec3 low, high;
        if (!m_context.EntityWorldBounds(world, e, low, high)) continue;
        // The first box replaces the outputs rather than merging, so the caller's initial values
        // never widen the result. Without a box they stay untouched.
        minimum = any ? glm::min(minimum, low) : low;
        maximum = any ? glm::max(maximum, high) : high;
        any = true;
    }
    return any;
}

void ViewportCamera::RunRequest(core::World& world) {
    if (!m_request.pending) return;
    const CameraRequest request = m_request;
    // Cleared before any return, so a request runs at most once even when it finds nothing.
    m_request.pending = false;
    // A request made while playing is dropped, not kept for after the session.
    if (m_context.Play().IsPlaying()) return;
    std::vector<EntityID> entities;
    switch (request.kind) {
        case CameraRequestKind::FrameSelection: entities = m_context.Editing().selection.Selected(); break;
        case CameraRequestKind::FrameEntity: entities = {request.entity}; break;
        case CameraRequestKind::FrameAll: entities = CollectLiveEntities(world); break;
        case CameraRequestKind::LookAt: {
        EditorCameraState& camera = m_context.View().camera;
            // Keeps the present viewing distance, at least 1.5, and the direction; only the point
            // looked at changes.
            const float distance = std::max(glm::length(camera.position - camera.target), 1.5f);
            camera.target = request.target;
            camera.position = request.target - camera.Forward() * distance;
            return;
        }
    }
    glm::vec3 minimum(0.0f), maximum(0.0f);
    bool found = SelectionBounds(world, entities, minimum, maximum);
    if (!found && request.kind == CameraRequestKind::FrameSelection) {
        // When nothing in the selection list has bounds, the primary entity is tried alone before
        // giving up.
        found = SelectionBounds(world, {m_context.Editing().selection.Primary()}, minimum, maximum);
        if (!found) m_context.Toasts().SetStatusMessage("Nothing selected to frame");
    }
    if (!found && request.kind == CameraRequestKind::FrameAll) m_context.Toasts().SetStatusMessage("The scene is empty");
    if (found) FrameBounds(minimum, maximum);
}

void ViewportCamera::ApplyViewPreset() {
    EditorCameraState& camera = m_context.View().camera;
    const int picked = std::clamp(static_cast<int>(m_pickedPreset), 0, 3);
    m_pickedPreset = static_cast<ViewPreset>(picked);
    // No change was picked, so the camera is left where it is.
    if (m_pickedPreset == m_effectivePreset) {
        // Looking around in a fixed view leaves it for Perspective.
        if (picked != 0) {
            const PresetAngles& a = kPresetAngles[picked];
            if (std::abs(camera.yaw - a.yaw) > 0.001f || std::abs(camera.pitch - a.pitch) > 0.001f) {
                m_pickedPreset = m_effectivePreset = ViewPreset::Perspective;
            }
        }
        return;
    }
    const glm::vec3 f = camera.Forward();
    const glm::vec3 p = camera.position;
    // Looking down, the pivot is where the view ray meets the plane y = 0: height 10 and f.y -0.5
    // give 20. Level or upward views may never meet it, so they use 10.
    const float along = f.y < -0.05f ? std::min(-p.y / f.y, 200.0f) : 10.0f;
    const glm::vec3 pivot = p + along * f;
    const float radius = std::clamp(glm::length(pivot - p), 5.0f, 200.0f);
    // Remembered only on leaving Perspective; going from one fixed view to another must not
    // overwrite the angles to return to.
    if (m_effectivePreset == ViewPreset::Perspective) {
        m_perspectiveYaw = camera.yaw;
        m_perspectivePitch = camera.pitch;
    }
    if (picked == 0) {
        camera.yaw = m_perspectiveYaw;
        camera.pitch = m_perspectivePitch;
    } else {
        camera.yaw = kPresetAngles[picked].yaw;
        camera.pitch = kPresetAngles[picked].pitch;
    }
    camera.target = pivot;
    // Backs away from the pivot along the new direction, so the same point stays in the centre of
    // the view.
    camera.position = pivot - radius * rhi::ForwardFromYawPitch(camera.yaw, camera.pitch);
    m_effectivePreset = m_pickedPreset;
}

void ViewportCamera::OpenGoToLocation() {
    // The dialog starts from the point the camera looks at now.
    m_goToTarget = m_context.View().camera.target;
    m_openGoToLocation = true;
}

void ViewportCamera::DrawGoToLocation(ui::Gui& gui) {
    // The popup is opened here, in the drawing pass, so OpenGoToLocation can be called without a
    // Gui.
    if (m_openGoToLocation) {
        gui.OpenPopup("Go to Location");
        m_openGoToLocation = false;
    }
    gui.SetNextPopupSize({420.0f, 130.0f});
    bool open = true;
    if (!gui.BeginPopupModal("Go to Location", &open, 1)) return;
    gui.TextDisabled("World position (metres) to look at:");
    gui.SetNextItemWidth(gui.GetAvailableRegion().x);
    (void)gui.DragFloat3("##goto", &m_goToTarget.x, 0.5f);
    gui.Spacing();
    gui.Dummy({1.0f, 1.0f});
    gui.SameLineAt(222.0f);
    if (gui.SizedButton("Cancel", {90.0f, 26.0f})) gui.CloseCurrentPopup();
    gui.SameLine();
    const bool go = gui.SizedButton("Go", {90.0f, 26.0f});
    // Enter acts like the Go button. The camera does not move yet; the posted request waits for
    // RunRequest.
    if (go || gui.input.keyPressed[static_cast<int>(platform::KeyCode::Enter)]) {
        PostRequest(CameraRequestKind::LookAt, {}, m_goToTarget);
        gui.CloseCurrentPopup();
    }
    if (!open) gui.CloseCurrentPopup();
    gui.EndPopup();
}

}  // namespace zorv::editor
