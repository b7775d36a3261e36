/*
 * Turns each frame's mouse and key state into camera motion, and clicks or dragged boxes into
 * selection changes. Update is a small state machine: the drag mode and the previous frame's
 * buttons persist between calls, so it has to run every frame for presses to be seen as edges.
 * Picking keeps no state: ApplyClick goes through PickEntity and ApplyBox through
 * CollectEntitiesInScreenRect, and both ask the layers before testing an entity.
 */
#include "editor/shell/viewport/ViewportNavigation.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "editor/shell/scene/EditorLayers.h"
#include "editor/shell/scene/EntitySelection.h"
#include "platform/InputCodes.h"
#include "ui/Gui.h"
#include "world/Components.h"
#include "world/Transform.h"
#include "world/World.h"

namespace zorv::editor {

namespace {
bool Key(const ui::GuiInput& input, platform::KeyCode key) { return input.keyDown[static_cast<int>(key)] != 0; }

}  // namespace

void ViewportNavigation::Update(const ui::GuiInput& input, const ViewportRect& viewport, bool uiBusy, float flySpeed,
                                double delta, EditorCameraState& camera) {
    const float mx = input.mouseX, my = input.mouseY;
    const bool hovered = viewport.width > 0.0f && mx >= viewport.x && mx <= viewport.x + viewport.width &&
                         my >= viewport.y && my <= viewport.y + viewport.height;
    const bool alt = input.alt != 0;
    bool down[3], pressed[3];
    // The history is updated even when the cursor is elsewhere, so a button pressed outside and
    // then moved over the viewport does not start a drag.
    for (int b = 0; b < 3; ++b) {
        down[b] = input.mouseDown[b] != 0;
        pressed[b] = down[b] && !m_previous[b];
        m_previous[b] = down[b];
    }
    bool started = false;
    // A drag ends only when all three buttons are up. Hovering matters at its start alone, so it
    // goes on when the cursor leaves the viewport.
    if (!down[0] && !down[1] && !down[2]) {
        m_mode = ViewportDragMode::None;
    } else if (m_mode == ViewportDragMode::None && hovered) {
        // Alt is tested first, otherwise alt with button 1 would start FlyLook instead of Dolly.
        if (alt && pressed[0]) m_mode = ViewportDragMode::Orbit;
        else if (alt && pressed[1]) m_mode = ViewportDragMode::Dolly;
        else if (pressed[2]) m_mode = ViewportDragMode::Pan;
        else if (pressed[1]) m_mode = ViewportDragMode::FlyLook;
        started = m_mode != ViewportDragMode::None;
    }
    // A frame's input holds no motion after a button changed: the motion of the frame
    // a drag starts in was made before the press and is not part of it.
    const float dx = started ? 0.0f : input.mouseDeltaX, dy = started ? 0.0f : input.mouseDeltaY;
    // Measured before the switch moves the camera: Pan scales its speed by it and Orbit keeps it
    // as the radius.
    const float distance = glm::length(camera.position - camera.target);
    switch (m_mode) {
        case ViewportDragMode::FlyLook:
            camera.yaw += dx * 0.003f;
            // The limit stays short of a quarter turn (about 1.571 rad), where the view would be
            // parallel to world up and the cross products below would have no direction to
            // normalize.
            camera.pitch = std::clamp(camera.pitch + dy * 0.003f, -1.5f, 1.5f);
            break;
        case ViewportDragMode::Pan: {
            // At distance 50 a pixel of motion pans 0.1 units; at 10 or nearer the floor holds it
            // at 0.02, so panning never stalls close to the target.
            const float speed = std::max(1.0f, distance * 0.1f) * 0.02f;
            const glm::vec3 forward = camera.Forward();
            const glm::vec3 right = glm::normalize(glm::cross(forward, glm::vec3(0.0f, 1.0f, 0.0f)));
            const glm::vec3 up = glm::normalize(glm::cross(right, forward));
            const glm::vec3 offset = (-right * dx + up * dy) * speed;
            // Camera and target shift together, which leaves the orbit radius unchanged.
            camera.position += offset;
            camera.target += offset;
            break;
        }
        case ViewportDragMode::Orbit: {
            camera.yaw += dx * 0.008f;
            camera.pitch = std::clamp(camera.pitch + dy * 0.008f, -1.5f, 1.5f);
            // Forward() is read after the new yaw and pitch are set, and the camera is stood back
            // along it from the fixed target. The 0.1 floor keeps the two from coinciding.
            camera.position = camera.target - camera.Forward() * std::max(0.1f, distance);
            break;
        }
        case ViewportDragMode::Dolly: camera.position += camera.Forward() * (dx + dy) * 0.05f; break;
        case ViewportDragMode::None: break;
    }
    // Outside the switch, so the wheel also works during a drag, but only over the viewport. The
    // target stays put, so the orbit radius changes.
    if (hovered && input.mouseWheel != 0.0f) camera.position += camera.Forward() * input.mouseWheel * 1.5f;
    if (!uiBusy && m_mode == ViewportDragMode::FlyLook) {
        using platform::KeyCode;
        const float v = flySpeed * static_cast<float>(delta);
        const glm::vec3 forward = camera.Forward();
        const glm::vec3 right = glm::normalize(glm::cross(forward, glm::vec3(0.0f, 1.0f, 0.0f)));
        if (Key(input, KeyCode::W)) camera.position += forward * v;
        if (Key(input, KeyCode::S)) camera.position -= forward * v;
        if (Key(input, KeyCode::A)) camera.position -= right * v;
        if (Key(input, KeyCode::D)) camera.position += right * v;
        // E and Q move along world Y, whatever the pitch, while W and S follow the view.
        if (Key(input, KeyCode::E)) camera.position.y += v;
        if (Key(input, KeyCode::Q)) camera.position.y -= v;
    }
}

EntityID ViewportNavigation::PickEntity(core::World& world, const EditorLayers& layers, const Ray& ray, const MeshBoundsLookup& bounds) {
    EntityID best;
    float bestDistance = 1e30f;
    world.Each<MeshComponent, Transform>([&](EntityID e, MeshComponent& mesh, Transform& t) {
        if (!layers.IsEntityPickable(world, e)) return;
        glm::vec3 low(-0.5f), high(0.5f);
        // A failed lookup may already have written to the corners, so both are reset. With no
        // lookup at all the unit box set above stands.
        if (bounds && !bounds(mesh.meshID, low, high)) low = glm::vec3(-0.5f), high = glm::vec3(0.5f);
        // The ray in the mesh's own space: an affine map keeps the ray's parameter, so the
        // distance found there is the distance along the world ray.
        const glm::mat4 matrix = t.ToMatrix();
        // Written as a negated comparison so that a NaN determinant is rejected too. Without this
        // test the inverse would divide by zero or nearly so.
        if (!(std::fabs(glm::determinant(glm::mat3(matrix))) > 1e-12f)) return;  // flattened to nothing
        const glm::mat4 inverse = glm::inverse(matrix);
        // w is 1 for the origin and 0 for the direction, so translation moves only the origin. The
        // direction must not be normalized again: under a scale of 2 it becomes half as long,
        // which is what keeps hit distances comparable between entities.
        const Ray local{glm::vec3(inverse * glm::vec4(ray.origin, 1.0f)), glm::vec3(inverse * glm::vec4(ray.direction, 0.0f))};
        const auto hit = RayBoxDistance(local, glm::min(low, high), glm::max(low, high));
        // The strict comparison keeps the first entity met when two are equally far.
        if (hit && *hit > 0.0f && *hit < bestDistance) {
            bestDistance = *hit;
            best = e;
        }
    });
    return best;
}

void ViewportNavigation::ApplyClick(core::World& world, const EditorLayers& layers, EntitySelection& selection, EditorCameraState& camera,
                                    const Ray& ray, bool shift, bool ctrl, const MeshBoundsLookup& bounds) {
    const EntityID hit = PickEntity(world, layers, ray, bounds);
    if (!hit.IsValid()) {
        if (!shift && !ctrl) selection.Clear();
        return;
    }
    if (ctrl) {
        selection.Toggle(hit);
    } else if (shift) {
        if (!selection.IsSelected(hit)) selection.Toggle(hit);
    } else {
        selection.Select(hit);
    }
    // The clicked entity becomes the point later orbits turn about, even when ctrl has just
    // deselected it. The camera itself does not move.
    if (world.HasComponent<Transform>(hit)) camera.target = world.GetComponent<Transform>(hit).position;
}

void CollectEntitiesInScreenRect(core::World& world, const BoxSelectionInput& input) {
    if (!input.layers || !input.result) return;
    world.Each<MeshComponent, Transform>([&](EntityID e, MeshComponent&, Transform& t) {
        if (!input.layers->IsEntityPickable(world, e)) return;
        const glm::vec4 clip = input.viewProjection * glm::vec4(t.position, 1.0f);
        // This has to come before the divide: a negative w would mirror points behind the camera
        // into the view.
        if (clip.w <= 0.01f) return;  // behind or too close to the camera
        const float x = (clip.x / clip.w * 0.5f + 0.5f) * input.viewport.width + input.viewport.x;
        // Clip y points up and window y down, hence the sign. In an 800 by 600 viewport at the
        // origin, x and y of 0.5 after the divide land on pixel (600, 150).
        const float y = (-clip.y / clip.w * 0.5f + 0.5f) * input.viewport.height + input.viewport.y;
        if (x >= input.minX && x <= input.maxX && y >= input.minY && y <= input.maxY) input.result->push_back(e);
    });
}

size_t ViewportNavigation::ApplyBox(core::World& world, const EditorLayers& layers, EntitySelection& selection, const glm::mat4& viewProjection,
                                   const ViewportRect& viewport, glm::vec2 cornerA, glm::vec2 cornerB, bool shift, bool ctrl) {
    const glm::vec2 low = glm::min(cornerA, cornerB), high = glm::max(cornerA, cornerB);
    std::vector<EntityID> inside;
    CollectEntitiesInScreenRect(world, {&layers, viewProjection, viewport, low.x, high.x, low.y, high.y, &inside});
    if (!shift && !ctrl) selection.Clear();
    for (EntityID e : inside) {
        // Toggle would remove an entity that is already selected, so those are skipped; the
        // returned count still includes them.
        if (!selection.IsSelected(e)) selection.Toggle(e);
    }
    return inside.size();
}

}  // namespace zorv::editor
