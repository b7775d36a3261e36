#pragma once
// In-memory entity documents for undo, destroy/restore and the clipboard.

#include <nlohmann/json_fwd.hpp>

#include "world/EntityID.h"

namespace zorv::core {

class World;

// EntityToJson without "parent", plus "parentRef": [index, generation] when the
// parent is alive, and with the blank-path components the scene format leaves
// out. JSON null for a dead entity or one without a Transform.
nlohmann::json SnapshotEntity(World& world, EntityID e);

// {"entities": [root, descendants breadth first]} with file-local "id"/"parent",
// "Replicated" zeroed. JSON null under the same condition for the root.
// `exact` (an undo snapshot) keeps the blank-path components and the
// replication ids, so the restored tree is the destroyed one.
nlohmann::json SnapshotSubtree(World& world, EntityID root, bool exact = false);

// Creates the entities of a subtree document and links them; the first created
// entity, or the null id. A malformed document creates nothing (one error line).
EntityID InstantiateEntities(World& world, const nlohmann::json& document);

}  // namespace zorv::core
