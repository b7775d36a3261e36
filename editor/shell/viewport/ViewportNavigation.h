#pragma once
// Mouse and keyboard navigation of the editor camera over the level viewport
// (fly-look, pan, orbit, dolly, wheel, W/A/S/D/E/Q) and click picking of
// entities against their meshes' boxes.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>

#include "editor/shell/viewport/EditorCameraState.h"
#include "editor/shell/viewport/GizmoGeometry.h"
#include "world/EntityID.h"

namespace zorv::core {
class World;
}
namespace zorv::ui {
struct GuiInput;
}

namespace zorv::editor {

class EditorLayers;
class EntitySelection;

// One box-selection query: the layer table filters, the view-projection and
// viewport map positions to window pixels, the rectangle (min <= max) keeps.
struct BoxSelectionInput {
    const EditorLayers* layers = nullptr;
    glm::mat4 viewProjection{1.0f};
    ViewportRect viewport;
    float minX = 0.0f, maxX = 0.0f, minY = 0.0f, maxY = 0.0f;
    std::vector<EntityID>* result = nullptr;  // appended to, never cleared
};

// Appends the pickable entities with a mesh whose position projects inside the
// rectangle (edges included), in the world's archetype and row order.
void CollectEntitiesInScreenRect(core::World& world, const BoxSelectionInput& input);

// A mesh's box in its own space (false when the mesh is unknown).
using MeshBoundsLookup = std::function<bool(uint32_t meshID, glm::vec3& minimum, glm::vec3& maximum)>;

enum class ViewportDragMode : uint8_t { None = 0, FlyLook = 1, Pan = 2, Orbit = 3, Dolly = 4 };

class ViewportNavigation {
public:
    // One frame of navigation; `uiBusy` (a widget holds the mouse) keeps the keys off the camera.
    void Update(const ui::GuiInput& input, const ViewportRect& viewport, bool uiBusy, float flySpeed, double delta,
                EditorCameraState& camera);
    ViewportDragMode Mode() const { return m_mode; }

    // The nearest entity the layers let be picked along the ray, or the null id. Each
    // entity is its mesh's own box (`bounds`, in the mesh's space) placed, turned and
    // scaled by its transform; a mesh `bounds` does not know is a unit box about the origin.
    static EntityID PickEntity(core::World& world, const EditorLayers& layers, const Ray& ray, const MeshBoundsLookup& bounds = {});
    // A click: ctrl toggles, shift adds, else selects only the hit (or clears on a miss).
    static void ApplyClick(core::World& world, const EditorLayers& layers, EntitySelection& selection, EditorCameraState& camera, const Ray& ray,
                           bool shift, bool ctrl, const MeshBoundsLookup& bounds = {});
    // A box drag: the pickable entities whose position projects inside the
    // rectangle (window pixels, corners in any order) join the selection; without
    // shift or ctrl the selection is replaced. Returns how many were found.
    static size_t ApplyBox(core::World& world, const EditorLayers& layers, EntitySelection& selection, const glm::mat4& viewProjection,
                           const ViewportRect& viewport, glm::vec2 cornerA, glm::vec2 cornerB, bool shift, bool ctrl);

private:
    ViewportDragMode m_mode = ViewportDragMode::None;
    bool m_previous[3] = {false, false, false};
};

}  // namespace zorv::editor
