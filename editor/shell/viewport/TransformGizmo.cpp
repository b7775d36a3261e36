/*
 * Turns mouse input into live edits of the selected transforms. Each update refreshes the view,
 * pivot and size that the pick methods read, then either advances a running drag or tests for
 * hover and a press. The press stores the start pivot, axis, parameter or angle and a copy of each
 * transform; later frames compute the total change from these and write it onto the copies. Escape
 * writes the copies back, while release passes the before and after transforms to the command
 * history.
 */
#include "editor/shell/viewport/TransformGizmo.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include <glm/gtc/quaternion.hpp>

#include "editor/shell/commands/CommandHistory.h"
#include "editor/shell/commands/CompositeCommand.h"
#include "editor/shell/scene/EntitySelection.h"
#include "editor/shell/commands/TransformEntityCommand.h"
#include "world/World.h"

namespace zorv::editor {

namespace {
constexpr float kPi = 3.14159265358979f;
constexpr float kHitPixels = 8.0f;

// The alive test comes first, so a stale id never reaches the component query.
bool HasTransform(core::World& world, EntityID e) { return world.IsAlive(e) && world.HasComponent<Transform>(e); }

// Angle of the hit around the pivot in radians, from -pi to pi: a hit along b1 gives 0, one along
// b2 gives pi / 2.
float PlaneAngle(const glm::vec3& hit, const glm::vec3& pivot, const glm::vec3& b1, const glm::vec3& b2) {
    const glm::vec3 d = hit - pivot;
    return std::atan2(glm::dot(d, b2), glm::dot(d, b1));
}
}  // namespace

bool TransformGizmo::IsActive(core::World& world, const EntitySelection& selection, const GizmoSettings& settings) const {
    if (settings.suppressed) return false;
    for (EntityID e : selection.Selected()) {
        if (HasTransform(world, e)) return true;
    }
    return false;
}

// Leaves the hovered handle and the previous button state alone; Update manages those itself.
void TransformGizmo::ResetDrag() {
    m_dragging = false;
    m_active = 0;
    m_startParameter = 0.0f;
    m_snapshot.clear();
    m_distance = m_angle = 0.0f;
    m_factor = 1.0f;
}

EntityID PrimarySelectedEntity(core::World& world, const EntitySelection& selection) {
    const EntityID id = selection.Primary();
    return id.IsValid() && HasTransform(world, id) ? id : EntityID{};
}

glm::vec3 GetSelectionPivot(core::World& world, const EntitySelection& selection, bool commonPivot) {
    if (selection.Empty()) return glm::vec3(0.0f);
    const EntityID primary = selection.Primary();
    if (!commonPivot && HasTransform(world, primary)) return world.GetComponent<Transform>(primary).position;
    // Reached for a common pivot, or when the primary has no transform to give; selected entities
    // without one do not weigh on the mean.
    std::vector<glm::vec3> points;
    for (EntityID e : selection.Selected()) {
        if (HasTransform(world, e)) points.push_back(world.GetComponent<Transform>(e).position);
    }
    return PointCentroid(points);
}

uint8_t TransformGizmo::PickAxis(const Transform& selected, const glm::vec2& mouse) const {
    glm::vec2 centre;
    if (!ProjectToScreen(m_pivot, m_viewProjection, m_viewport, centre)) return 0;
    // The best distance starts at the limit and is only beaten by a smaller one, so a mouse
    // exactly 8 pixels away misses.
    float best = kHitPixels;
    uint8_t hit = 0;
    for (uint8_t axis = 1; axis <= 3; ++axis) {
        glm::vec2 end;
        const glm::vec3 tip = m_pivot + GizmoAxisDirection(axis, selected, m_worldSpace) * m_scale;
        // A tip behind the camera has no usable pixel, so this axis cannot be picked while the
        // others still can.
        if (!ProjectToScreen(tip, m_viewProjection, m_viewport, end)) continue;
        const float d = DistancePointToSegment2D(mouse, centre, end);
        if (d < best) {
            best = d;
            hit = axis;
        }
    }
    return hit;
}

uint8_t TransformGizmo::PickRotationAxis(const Transform& selected, const glm::vec2& mouse) const {
    float best = kHitPixels;
    uint8_t hit = 0;
    for (uint8_t axis = 1; axis <= 3; ++axis) {
        glm::vec3 b1, b2;
        PerpendicularBasis(GizmoAxisDirection(axis, selected, m_worldSpace), b1, b2);
        glm::vec2 previous;
        bool previousVisible = false;
        // The 33 samples make 32 segments; the modulo brings the last sample back to angle 0, so
        // the ring closes exactly. Sample 8 is a quarter turn, which lies on b2.
        for (int k = 0; k <= 32; ++k) {
            const float a = static_cast<float>(k % 32) / 32.0f * 2.0f * kPi;
            const glm::vec3 p = m_pivot + (b1 * std::cos(a) + b2 * std::sin(a)) * m_scale;
            glm::vec2 pixel;
            const bool visible = ProjectToScreen(p, m_viewProjection, m_viewport, pixel);
            // A segment needs both ends in front of the camera; this also keeps the unset pixel of
            // the first pass from being read.
            if (visible && previousVisible) {
                const float d = DistancePointToSegment2D(mouse, previous, pixel);
                if (d < best) {
                    best = d;
                    hit = axis;
                }
            }
            previous = pixel;
            previousVisible = visible;
        }
    }
    return hit;
}

void TransformGizmo::Update(core::World& world, CommandHistory& history, const EntitySelection& selection,
                            const GizmoSettings& settings, const GizmoFrameInput& input) {
    auto idle = [&] {
        m_hovered = 0;
        ResetDrag();
        m_previousDown = false;
    };
    if (!IsActive(world, selection, settings)) return idle();
    SetView(settings.worldSpace, input.viewProjection, input.viewport);
    // The size stays fixed during a drag, and the pivot is refreshed after the transforms are
    // written instead.
    if (!m_dragging) {
        m_pivot = GetSelectionPivot(world, selection, settings.commonPivot);
        m_scale = GizmoWorldScale(input.cameraPosition, m_pivot);
    }
    const EntityID primary = PrimarySelectedEntity(world, selection);
    if (!primary.IsValid()) return idle();
    // A copy, so the picks and the drag axis below use the transform as it was at this point of
    // the frame.
    const Transform primaryTransform = world.GetComponent<Transform>(primary);

    const ViewportRect& area = input.area.width > 0.0f ? input.area : input.viewport;
    const bool inViewport = area.Contains(input.mouseX, input.mouseY);
    // Press and release are edges between two frames: holding the button gives neither.
    const bool pressed = input.mouseDown && !m_previousDown;
    const bool released = !input.mouseDown && m_previousDown;
    // Stored before the returns below, so a button still held after Escape is not taken for a new
    // press and cannot restart the drag.
    m_previousDown = input.mouseDown;

    // Entities can die during a drag, so each write checks again; the dirty mark must follow the
    // write because the component is changed in place.
    auto writeBack = [&](const Entry& entry, const Transform& value) {
        if (!HasTransform(world, entry.entity)) return;
        world.GetComponent<Transform>(entry.entity) = value;
        world.MarkTransformDirty(entry.entity);
    };

    // Tested before the drag step, so Escape wins over a release in the same frame and no command
    // is recorded.
    if (m_dragging && input.escapeDown) {
        for (const Entry& entry : m_snapshot) writeBack(entry, entry.transform);
        ResetDrag();
        m_hovered = 0;
        return;
    }

    if (m_dragging) {
        if (m_snapshot.empty()) return ResetDrag();
        const Ray ray = ScreenToWorldRay(input.mouseX, input.mouseY, input.viewProjection, input.viewport);
        glm::quat q(1.0f, 0.0f, 0.0f, 0.0f);
        if (settings.mode == 0) {
            // Measured from the press and not from the last frame, so snapping never accumulates
            // error: start 0.4 and now 2.1 give 1.7, which a step of 1 turns into 2.
            m_distance = ClosestAxisParameter(ray, m_startPivot, m_axis) - m_startParameter;
            if (settings.snapEnabled) m_distance = SnapToStep(m_distance, settings.translateSnap);
        } else if (settings.mode == 1) {
            // Stays 0 when the ray misses the rotation plane, which shows the starting rotation
            // for that frame.
            m_angle = 0.0f;
            if (const auto hit = RayPlaneIntersect(ray, m_startPivot, m_axis)) {
                m_angle = PlaneAngle(*hit, m_startPivot, m_b1, m_b2) - m_startAngle;
                // Takes the short way across the seam of atan2: from 170 to -170 degrees the
                // difference is -340, which becomes 20.
                if (m_angle > kPi) m_angle -= 2.0f * kPi;
                if (m_angle < -kPi) m_angle += 2.0f * kPi;
                if (settings.snapEnabled && settings.rotateSnapDeg > 0.0f) {
                    m_angle = SnapToStep(m_angle, settings.rotateSnapDeg * kPi / 180.0f);
                }
                // Axis-angle quaternion, w first; it is of unit length as long as the axis is.
                q = glm::quat(std::cos(m_angle / 2.0f), m_axis * std::sin(m_angle / 2.0f));
            }
        } else {
            // A ratio of positions along the axis: grabbed at 0.5 and now at 0.75 gives 1.5. The
            // floor on the divisor prevents division by zero.
            m_factor = ClosestAxisParameter(ray, m_startPivot, m_axis) / std::max(1e-4f, m_startParameter);
            if (settings.snapEnabled && settings.scaleSnap > 0.0f) m_factor = SnapToStep(m_factor, settings.scaleSnap);
            // Comes after snapping, which can round to zero: 0.04 with a step of 0.1 snaps to 0
            // and ends as 0.01.
            m_factor = std::max(0.01f, m_factor);
        }
        for (const Entry& entry : m_snapshot) {
            // Starts from the copy taken at the press, since the change is a total; applying it to
            // the live transform would compound it each frame.
            Transform t = entry.transform;
            if (settings.mode == 0) {
                t.position += m_axis * m_distance;
            } else if (settings.mode == 1) {
                // The turn is multiplied on the left because the axis is in world space. The
                // result is normalised, with identity in place of a zero quaternion.
                glm::quat r = q * entry.transform.rotation;
                const float length = glm::length(r);
                t.rotation = length > 0.0f ? r / length : glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
                // With a common pivot the entities also orbit it, keeping their distance from it.
                if (settings.commonPivot) t.position = m_startPivot + q * (entry.transform.position - m_startPivot);
            } else {
                const int component = m_active == 1 ? 0 : m_active == 2 ? 1 : 2;
                t.scale[component] *= m_factor;
                if (settings.commonPivot) {
                    // Stretches only the offset along the axis: an entity 4 units out with factor
                    // 1.5 moves 2 further, to 6.
                    t.position += m_axis * glm::dot(entry.transform.position - m_startPivot, m_axis) * (m_factor - 1.0f);
                }
            }
            writeBack(entry, t);
        }
        // The handles are drawn on the entity as it moves; the drag itself measures from where it began.
        m_pivot = GetSelectionPivot(world, selection, settings.commonPivot);
        // The release frame has already applied its own mouse position above, so the recorded
        // result includes it.
        if (!released) return;
        bool changed = false;
        if (settings.mode == 0) {
            const glm::vec3 moved = m_axis * m_distance;
            // Compares squared length, so the threshold is a move of 0.0001 units.
            changed = glm::dot(moved, moved) > 1e-8f;
        } else if (settings.mode == 1) {
            // The absolute cosine treats a quaternion and its negative as the same rotation; the
            // tolerance amounts to about half a degree.
            changed = std::fabs(std::fabs(std::cos(m_angle / 2.0f)) - 1.0f) > 1e-5f;
        } else {
            changed = std::fabs(m_factor - 1.0f) > 1e-5f;
        }
        if (changed) {
            std::unique_ptr<EditorCommand> command;
            // Several entities go into one composite, so a single undo covers the whole drag.
            if (m_snapshot.size() >= 2) {
                auto composite = MakeCompositeCommand("Transform Selection");
                for (const Entry& entry : m_snapshot) {
                    if (!HasTransform(world, entry.entity)) continue;
                    composite->Add(std::make_unique<TransformEntityCommand>(world, entry.entity, entry.transform,
                                                                            world.GetComponent<Transform>(entry.entity)));
                }
                command = std::move(composite);
            } else if (HasTransform(world, m_snapshot[0].entity)) {
                command = std::make_unique<TransformEntityCommand>(world, m_snapshot[0].entity, m_snapshot[0].transform,
                                                                   world.GetComponent<Transform>(m_snapshot[0].entity));
            }
            history.Execute(std::move(command));
        }
        ResetDrag();
        m_hovered = 0;
        return;
    }

    const glm::vec2 mouse(input.mouseX, input.mouseY);
    // Reached only outside a drag, so the hovered handle does not change while one is being
    // dragged.
    m_hovered = !inViewport ? 0 : settings.mode == 1 ? PickRotationAxis(primaryTransform, mouse) : PickAxis(primaryTransform, mouse);
    if (!pressed || m_hovered == 0 || !inViewport) return;
    m_dragging = true;
    m_active = m_hovered;
    // Start pivot and axis stay fixed until the drag ends; a local axis would otherwise turn along
    // with the entity it rotates.
    m_startPivot = m_pivot;
    m_axis = GizmoAxisDirection(m_active, primaryTransform, settings.worldSpace);
    m_snapshot.clear();
    for (EntityID e : selection.Selected()) {
        if (HasTransform(world, e)) m_snapshot.push_back({e, world.GetComponent<Transform>(e)});
    }
    const Ray ray = ScreenToWorldRay(input.mouseX, input.mouseY, input.viewProjection, input.viewport);
    if (settings.mode == 1) {
        // The basis is kept for the whole drag, because the start angle and later angles can only
        // be subtracted when measured in the same one.
        PerpendicularBasis(m_axis, m_b1, m_b2);
        if (const auto hit = RayPlaneIntersect(ray, m_startPivot, m_axis)) {
            m_startAngle = PlaneAngle(*hit, m_startPivot, m_b1, m_b2);
        } else {
            m_startAngle = 0.0f;
        }
    } else {
        // Where on the axis the handle was grabbed: subtracted when moving, divided by when
        // scaling.
        m_startParameter = ClosestAxisParameter(ray, m_startPivot, m_axis);
    }
}

}  // namespace zorv::editor
