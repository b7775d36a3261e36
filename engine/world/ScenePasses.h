#pragma once
// The passes the scene format runs over a world: pruning one entity to the
// components its object names, and the archetype-ordered visits behind prefab
// updates, scene saves and one-file-per-actor saves.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "world/EntityID.h"
#include "world/Transform.h"
#include "world/World.h"

namespace zorv::core {

// True when `value` is an object holding `key` (exact, case-sensitive bytes).
bool JsonHoldsKey(const nlohmann::json& value, std::string_view key);

// Removes T from a live entity that has it, unless `value` is an object holding `key`.
template <typename T>
void PruneComponentIfKeyAbsent(World& world, EntityID entity, const nlohmann::json& value, std::string_view key) {
    if (JsonHoldsKey(value, key)) return;
    if (world.IsAlive(entity) && world.HasComponent<T>(entity)) world.RemoveComponent<T>(entity);
}

// Removes every scene-keyed component whose key the object lacks ("Transform"
// and keyless components such as the parent link are never touched; a missing
// "RigidBody" also drops PhysicsBodyTag).
void RemoveComponentsAbsentFrom(World& world, EntityID entity, const nlohmann::json& object);

struct PrefabInstanceQuery {
    EntityID except;                  // never collected, even when its path matches
    std::string path;                 // compared with the stored text up to its first zero byte
    std::vector<EntityID> instances;  // appended to, in visiting order
};

// Every entity whose PrefabComponent path equals the query's, archetype by
// archetype and row by row.
void CollectPrefabInstances(World& world, PrefabInstanceQuery& query);

// Appends EntityToJson of every entity with a Transform (transient ones left
// out), in the world's slot order, to the document's "entities", which the first append makes an array
// when it is absent or null. `written`, when given, receives the entities in
// the same order. False, with one error line and nothing appended, when
// "entities" holds something other than an array or null.
bool AppendSceneEntitiesJson(World& world, nlohmann::json& document, std::vector<EntityID>* written = nullptr);

// Writes one actor file; reports its own failures.
using ActorFileWriter = std::function<void(EntityID, const Transform&)>;

// Hands every entity with a Transform (transient ones left out) to `writer`,
// archetype by archetype and row by row.
void WriteActorFiles(World& world, const ActorFileWriter& writer);

}  // namespace zorv::core
