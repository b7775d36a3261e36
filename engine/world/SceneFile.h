#pragma once
// Scene documents: {"entities": [...], "version": 2, "worldSettings": {...}}.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "world/DocumentFiles.h"
#include "world/EntityID.h"

namespace zorv::core {

// Room for large levels; a scene document (or one of a folder scene's files,
// or its side document) past it is refused before it is read.
inline constexpr std::uint64_t kMaxSceneFileBytes = kSceneDocumentBounds.maxBytes;

class World;

// Writes every live entity with a Transform and without TransientComponent, plus
// the world settings when the world holds them. The write is atomic: on failure
// the old file is intact. A missing parent folder is not created.
bool SaveScene(World& world, const std::string& path);
// The same, also listing the written entities in document order.
bool SaveScene(World& world, const std::string& path, std::vector<EntityID>& written);

// Adds the document's entities to the world (nothing is removed). The whole
// document is read and validated first: a missing, unparseable or malformed
// file returns false with one error line and leaves the world as it was.
bool LoadScene(World& world, const std::string& path);
// The same, also listing the created entities in document order (elements
// that create nothing are left out).
bool LoadScene(World& world, const std::string& path, std::vector<EntityID>& created);

// DestroyAllEntities, then LoadScene. The world is only cleared when the new
// document is valid, so a bad file keeps the old scene.
bool ClearAndLoadScene(World& world, const std::string& path);
// The same for a document already read whole (a save slot's bytes); `name`
// stands for the file in the messages.
bool ClearAndLoadSceneText(World& world, std::string_view text, const std::string& name);
// Why ClearAndLoadSceneText would refuse the document, or empty when it would
// load it. Logs nothing and touches no world.
std::string SceneTextProblem(std::string_view text);

// Creates one entity from an entity object containing "Transform"; the null id
// (nothing created) otherwise. A malformed object creates nothing either: the
// cause goes to `error` when given, else it is logged.
EntityID CreateEntityFromJson(World& world, const nlohmann::json& object, std::string* error = nullptr);

}  // namespace zorv::core
