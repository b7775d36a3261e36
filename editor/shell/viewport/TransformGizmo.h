#pragma once
// The move / rotate / scale gizmo of the level viewport: hit-tests the three
// axis handles, drags the whole selection live while the button is held,
// cancels on Escape and records one undoable command on release.

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "editor/shell/viewport/GizmoGeometry.h"
#include "world/EntityID.h"
#include "world/Transform.h"

namespace zorv::core {
class World;
}

namespace zorv::editor {

class CommandHistory;
class EntitySelection;

struct GizmoSettings {
    uint8_t mode = 0;  // 0 translate, 1 rotate, 2 scale
    bool suppressed = false;
    bool snapEnabled = false;
    bool worldSpace = true;
    bool commonPivot = false;
    float translateSnap = 1.0f;
    float rotateSnapDeg = 15.0f;
    float scaleSnap = 0.1f;
};

// One frame of what the gizmo sees: the camera and the mouse over the viewport.
struct GizmoFrameInput {
    glm::mat4 viewProjection{1.0f};
    glm::vec3 cameraPosition{0.0f};
    ViewportRect viewport;  // what the view-projection maps onto
    ViewportRect area;      // where the viewport is hovered (the dock window); empty: the whole viewport
    float mouseX = 0.0f, mouseY = 0.0f;
    bool mouseDown = false;
    bool escapeDown = false;
};

// The entity the gizmo acts on: the primary selected one while it is alive and
// has a Transform, else the null id (no gizmo).
EntityID PrimarySelectedEntity(core::World& world, const EntitySelection& selection);
// Origin for an empty selection; the primary's position unless the pivot is
// common; otherwise the centroid of the selected positions.
glm::vec3 GetSelectionPivot(core::World& world, const EntitySelection& selection, bool commonPivot);

class TransformGizmo {
public:
    void Update(core::World& world, CommandHistory& history, const EntitySelection& selection,
                const GizmoSettings& settings, const GizmoFrameInput& input);
    bool IsActive(core::World& world, const EntitySelection& selection, const GizmoSettings& settings) const;
    void ResetDrag();

    // The axis handle (1 X, 2 Y, 3 Z) nearest the mouse within 8 pixels in the
    // move and scale modes, 0 for none; ties go to the lower axis. Reads the
    // space, view-projection, viewport, pivot and size of the last update.
    uint8_t PickAxis(const Transform& selected, const glm::vec2& mouse) const;
    // The same for the rings of the rotate mode.
    uint8_t PickRotationAxis(const Transform& selected, const glm::vec2& mouse) const;
    // What the picks read; the update sets them each frame.
    void SetView(bool worldSpace, const glm::mat4& viewProjection, const ViewportRect& viewport) {
        m_worldSpace = worldSpace;
        m_viewProjection = viewProjection;
        m_viewport = viewport;
    }
    void SetPivot(const glm::vec3& pivot, float size) {
        m_pivot = pivot;
        m_scale = size;
    }

    bool Dragging() const { return m_dragging; }
    uint8_t HoveredHandle() const { return m_hovered; }
    uint8_t ActiveHandle() const { return m_active; }
    glm::vec3 Pivot() const { return m_pivot; }
    float Scale() const { return m_scale; }

private:
    struct Entry {
        EntityID entity;
        Transform transform;
    };

    bool m_worldSpace = true;
    glm::mat4 m_viewProjection{1.0f};
    ViewportRect m_viewport;
    bool m_dragging = false;
    uint8_t m_active = 0;
    uint8_t m_hovered = 0;
    bool m_previousDown = false;
    glm::vec3 m_pivot{0.0f};
    float m_scale = 1.0f;
    glm::vec3 m_startPivot{0.0f};
    glm::vec3 m_axis{1.0f, 0.0f, 0.0f};
    float m_startParameter = 0.0f;
    glm::vec3 m_b1{0.0f}, m_b2{0.0f};
    float m_startAngle = 0.0f;
    std::vector<Entry> m_snapshot;
    // This drag's result so far: translation distance, rotation or scale factor.
    float m_distance = 0.0f;
    float m_angle = 0.0f;
    float m_factor = 1.0f;
};

}  // namespace zorv::editor
