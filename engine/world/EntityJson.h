#pragma once
// The entity object: one JSON object per entity in every scene, prefab, actor,
// snapshot and clipboard document.

#include <string>

#include <nlohmann/json_fwd.hpp>

#include "world/EntityID.h"

namespace zorv::core {

class World;

// Precondition: the entity is alive and has a Transform. Keys come out sorted.
// Scene files leave out components whose path is still blank; `keepBlankPaths`
// writes them too (an entity's undo snapshot must bring them back).
nlohmann::json EntityToJson(World& world, EntityID e, bool keepBlankPaths = false);

// Sets every component the object describes (existing other components stay) and
// ends with the extra-component registry pass. Returns false on a malformed value
// (wrong JSON type, missing required key, short vector array); the components set
// before that point stay set, later ones are not read. The cause goes to `error`;
// nothing is logged and nothing is thrown.
bool ComponentsFromJson(World& world, EntityID e, const nlohmann::json& value, std::string* error = nullptr);

// Serialises a document: in the saved form of core/JsonWrite.h with `indent`
// spaces (keys sorted, as no file gives their order), or compact at -1 (undo
// states, the clipboard); invalid UTF-8 in texts replaced by U+FFFD rather than failing.
std::string DumpDocument(const nlohmann::json& document, int indent = 2);

}  // namespace zorv::core
