#pragma once
// One entity copied with everything below it, for the editor's Duplicate.

#include "world/EntityID.h"

namespace zorv::core {
class World;
}

namespace zorv::editor {

// The copy's root, a sibling of `entity`; the null id for a dead entity, and a
// new empty entity for one without a Transform (nothing of it can be copied).
EntityID DuplicateEntity(core::World& world, EntityID entity);

}  // namespace zorv::editor
