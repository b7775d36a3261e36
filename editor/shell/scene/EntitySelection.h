#pragma once
// The selected entities in selection order; the primary one is the last
// selected, which the gizmo and the details panel act on.

#include <vector>

#include "world/EntityID.h"

namespace zorv::core {
class World;
}

namespace zorv::editor {

class EntitySelection {
public:
    void Clear();
    // The entity becomes the whole selection.
    void Select(EntityID entity);
    // Added (and made primary) when not selected, else removed, and the last one
    // left becomes the primary.
    void Toggle(EntityID entity);
    // Shift-click: every entity of `ordered` from the primary to `clicked`, both
    // included, in list order, with `clicked` the new primary. Without a primary,
    // or with either missing from `ordered`, it selects `clicked` alone.
    void SelectRange(EntityID clicked, const std::vector<EntityID>& ordered);
    bool IsSelected(EntityID entity) const;
    // Lets go of the entities no longer alive (an undone creation, a destroy by
    // script); the primary becomes the last one left. The number let go.
    size_t DropDead(const core::World& world);
    EntityID Primary() const { return m_primary; }
    const std::vector<EntityID>& Selected() const { return m_selected; }
    bool Empty() const { return m_selected.empty(); }

private:
    EntityID m_primary;
    std::vector<EntityID> m_selected;
};

}  // namespace zorv::editor
