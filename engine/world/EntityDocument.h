#pragma once
// World-level operations on entity objects: apply one to a live entity,
// duplicate a subtree, list a subtree.

#include <functional>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "world/EntityID.h"

namespace zorv::core {

class World;

using EntityRemapFn = std::function<EntityID(EntityID)>;

// Makes a live entity match an entity object: components the object lacks are
// removed, the rest are set, and "parentRef" [index, generation] (passed
// through `remap` when given) decides the parent. False, with nothing changed,
// for a dead entity, a non-object, an object without "Transform" or (with one
// error line) a malformed object.
bool ApplyEntityJson(World& world, EntityID entity, const nlohmann::json& object, const EntityRemapFn& remap = {});

// Copies root and its descendants (those reachable through children with a
// Transform); the copy becomes a sibling of root. The null id when root is dead
// or has no Transform.
EntityID DuplicateEntityTree(World& world, EntityID root);

// Root first, then breadth first every live child that has a Transform.
std::vector<EntityID> CollectSubtree(World& world, EntityID root);

}  // namespace zorv::core
