#pragma once
// Prefab documents ({"entities": [...], "prefabVersion": 2}) and prefab instances.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "world/EntityID.h"

namespace zorv::core {

class World;

// Accepts a non-empty "entities" array, else {"entity": {...}}, else a bare entity
// object. The root gets a PrefabComponent with the path. The null id on failure
// (nothing created; one error line).
EntityID InstantiatePrefab(World& world, const std::string& path);
// The same, also listing in `created` every entity it made, root first: a
// prefab's other top-level entities are not the root's descendants.
EntityID InstantiatePrefab(World& world, const std::string& path, std::vector<EntityID>& created);
// Asked once the document is read and checked, before anything is made,
// whether its `entities` entities (`scripted` of them with a Script) may be made.
using PrefabAdmission = std::function<bool(uint32_t entities, uint32_t scripted)>;
// The same; a refusal makes nothing and returns the null id (the caller says why).
EntityID InstantiatePrefab(World& world, const std::string& path, std::vector<EntityID>& created,
                           const PrefabAdmission& admit);

// Writes root and its subtree atomically (parent folders created); the old file
// stays intact on failure.
bool SavePrefab(World& world, EntityID root, const std::string& path);

// Re-instantiates every instance of `path` except `except`; returns how many.
uint32_t UpdatePrefabInstances(World& world, const std::string& path, EntityID except);

// Replaces an instance by a fresh instantiation, keeping its Transform, parent and
// layer; the new root, or the null id (instance untouched) on failure.
EntityID RevertPrefabInstance(World& world, EntityID instance);

// Drops the instance's link to its prefab file; its entities stay as they are.
void UnlinkPrefab(World& world, EntityID instance);

}  // namespace zorv::core
