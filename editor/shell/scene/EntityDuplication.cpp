/*
 * Rules out a dead entity first, so a null result from the tree copy leads to a new empty entity
 * only for a live one.
 */
#include "editor/shell/scene/EntityDuplication.h"

#include "world/EntityDocument.h"
#include "world/World.h"

namespace zorv::editor {

EntityID DuplicateEntity(core::World& world, EntityID entity) {
    if (!world.IsAlive(entity)) return EntityID{};
    const EntityID copy = core::DuplicateEntityTree(world, entity);
    return copy.generation == 0 ? world.CreateEntity() : copy;
}

}  // namespace zorv::editor
