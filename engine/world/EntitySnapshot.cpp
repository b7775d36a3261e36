/*
 * Turns live entities into JSON documents and back. Both snapshot functions build on EntityToJson;
 * InstantiateEntities has ValidateEntityBatch fill a plan before CreateEntityBatch uses it on the
 * world. A single-entity snapshot refers to its parent by live index and generation, a subtree by
 * ids inside the document.
 */
#include "world/EntitySnapshot.h"

#include <nlohmann/json.hpp>

#include "core/Log.h"
#include "world/Components.h"
#include "world/EntityDocument.h"
#include "world/EntityJson.h"
#include "world/World.h"
#include "world/private/EntityBatch.h"

namespace zorv::core {

using nlohmann::json;

json SnapshotEntity(World& world, EntityID e) {
    if (!world.IsAlive(e) || !world.HasComponent<Transform>(e)) return nullptr;
    json j = EntityToJson(world, e, true);
    j.erase("parent");
    const EntityID p = world.GetParent(e);
    if (p.IsValid() && world.IsAlive(p)) j["parentRef"] = json::array({p.index, p.generation});
    return j;
}

json SnapshotSubtree(World& world, EntityID root, bool exact) {
    if (!world.IsAlive(root) || !world.HasComponent<Transform>(root)) return nullptr;
    json doc = {{"entities", json::array()}};
    json& entities = doc["entities"];
    for (EntityID e : CollectSubtree(world, root)) {
        json j = EntityToJson(world, e, exact);
        // Only the root's parent lies outside the document; descendants keep theirs so the tree
        // can be linked again.
        if (e == root) j.erase("parent");
        // The key stays, so a copy still gets the component but does not repeat the source's
        // replication id.
        if (!exact && j.contains("Replicated")) j["Replicated"] = 0;
        entities.push_back(std::move(j));
    }
    return doc;
}

EntityID InstantiateEntities(World& world, const json& document) {
    if (!document.is_object()) return EntityID{};
    auto it = document.find("entities");
    if (it == document.end() || !it->is_array()) return EntityID{};
    EntityBatchPlan plan;
    std::string why;
    if (!ValidateEntityBatch(*it, true, plan, why)) {
        Log<"Core">(LogLevel::Error, "InstantiateEntities: malformed entity document: {}", why);
        return EntityID{};
    }
    const EntityBatchResult result = CreateEntityBatch(world, *it, plan);
    return result.created.empty() ? EntityID{} : result.created.front();
}

}  // namespace zorv::core
