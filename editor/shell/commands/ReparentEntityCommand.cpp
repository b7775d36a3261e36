/*
 * Moves an entity between its two recorded parents through LinkToParent, which the tree and group
 * commands share.
 */
#include "editor/shell/commands/ReparentEntityCommand.h"

#include "world/World.h"

namespace zorv::editor {

void LinkToParent(core::World& world, EntityID entity, EntityID parent) {
    if (!world.IsAlive(entity)) return;
    if (parent.IsValid() && world.IsAlive(parent)) {
        // The link is left alone when the parent already matches.
        if (world.GetParent(entity) != parent) (void)world.SetParent(entity, parent);
    } else {
        world.ClearParent(entity);
    }
}

bool IsAncestorOrSelf(core::World& world, EntityID ancestor, EntityID entity) {
    // The hierarchy has no cycles, but a walk over content is bounded all the same.
    uint32_t steps = world.GetSlotCount() + 1;
    // Testing starts at the entity itself, so a live entity counts as its own ancestor, while a
    // dead one gives false. With 3 slots, at most 4 entities are visited.
    for (EntityID e = entity; e.IsValid() && world.IsAlive(e) && steps-- > 0; e = world.GetParent(e)) {
        if (e == ancestor) return true;
    }
    return false;
}

void ReparentEntityCommand::Execute() { LinkToParent(m_world, m_entity, m_after); }

void ReparentEntityCommand::Undo() { LinkToParent(m_world, m_entity, m_before); }

}  // namespace zorv::editor
