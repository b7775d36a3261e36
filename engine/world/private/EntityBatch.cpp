/*
 * Turns a JSON array into entities in two passes that share an EntityBatchPlan.
 * ValidateEntityBatch tries the components in a scratch world, records which elements create an
 * entity and how they link, and rejects parent cycles. CreateEntityBatch then follows the plan by
 * index, so it must be given the same array, unchanged, after validation has succeeded.
 */
#include "world/private/EntityBatch.h"

#include <unordered_map>

#include <nlohmann/json.hpp>

#include "world/Components.h"
#include "world/EntityJson.h"
#include "world/JsonValues.h"
#include "world/SceneFile.h"
#include "world/World.h"

namespace zorv::core {

using nlohmann::json;

namespace {

// Reads "id"/"parent" as u32; false when present with a non-number type.
bool ReadLink(const json& element, const char* key, bool& present, uint32_t& value, std::string& error,
              size_t index) {
    // Cleared first, so a missing key returns true with present still false.
    present = false;
    auto it = element.find(key);
    if (it == element.end()) return true;
    // Booleans are accepted beside numbers; null, strings, arrays and objects are errors.
    if (!it->is_number() && !it->is_boolean()) {
        error = "entity " + std::to_string(index) + ": \"" + key + "\" must be a number, but is " + it->type_name();
        return false;
    }
    present = true;
    value = static_cast<uint32_t>(JsonToBits(*it));
    return true;
}

}  // namespace

bool ValidateEntityBatch(const json& elements, bool linkParents, EntityBatchPlan& plan, std::string& error) {
    plan = {};
    plan.linkParents = linkParents;
    if (!elements.is_array()) {
        error = "entities is not an array";
        return false;
    }
    const size_t n = elements.size();
    // Skipped elements keep their place, so plan.elements[i] always describes elements[i].
    plan.elements.resize(n);
    std::unordered_map<uint32_t, size_t> idToElement;
    World scratch;
    for (size_t i = 0; i < n; ++i) {
        const json& element = elements[i];
        EntityBatchPlan::Element& p = plan.elements[i];
        p.creates = element.is_object() && element.contains("Transform");
        if (!p.creates) continue;
        const EntityID probe = scratch.CreateEntity();
        std::string why;
        if (!ComponentsFromJson(scratch, probe, element, &why)) {
            error = "entity " + std::to_string(i) + ": " + why;
            return false;
        }
        // Removing the probe each time keeps the scratch world from filling up with the whole
        // document.
        scratch.DestroyEntity(probe);
        if (!linkParents) continue;
        if (!ReadLink(element, "id", p.hasId, p.id, error, i)) return false;
        if (!ReadLink(element, "parent", p.hasParent, p.parent, error, i)) return false;
        // For equal ids the last element wins, the same rule CreateEntityBatch uses for its idMap,
        // so the cycle check follows the links that will be made.
        if (p.hasId) idToElement[p.id] = i;
    }
    if (!linkParents) return true;

    // Each element has at most one parent link: follow each chain once, marking the
    // elements of the current walk to spot a loop.
    auto parentOf = [&](size_t i) -> long long {
        const EntityBatchPlan::Element& p = plan.elements[i];
        if (!p.hasParent) return -1;
        auto it = idToElement.find(p.parent);
        // An unknown parent or a self-link ends the chain here, because neither becomes a link on
        // creation.
        if (it == idToElement.end() || it->second == i) return -1;
        return static_cast<long long>(it->second);
    };
    std::vector<uint8_t> state(n, 0);  // 0 unvisited, 1 on the current walk, 2 done
    std::vector<size_t> walk;
    for (size_t start = 0; start < n; ++start) {
        if (state[start] || !plan.elements[start].creates) continue;
        walk.clear();
        long long cur = static_cast<long long>(start);
        while (cur >= 0 && state[cur] == 0) {
            state[cur] = 1;
            walk.push_back(static_cast<size_t>(cur));
            cur = parentOf(static_cast<size_t>(cur));
        }
        // Meeting a 1 means the walk has returned to itself: with links 0 to 1, 1 to 2 and 2 to 0,
        // the walk from 0 arrives at 0 again. Meeting a 2 only joins a chain already found free of
        // loops.
        if (cur >= 0 && state[cur] == 1) {
            error = "parent links form a cycle (entity " + std::to_string(cur) + ")";
            return false;
        }
        for (size_t w : walk) state[w] = 2;
    }
    return true;
}

EntityBatchResult CreateEntityBatch(World& world, const json& elements, const EntityBatchPlan& plan) {
    EntityBatchResult result;
    std::unordered_map<uint32_t, EntityID> idMap;
    // Links wait until all entities exist, because a child may stand before its parent in the
    // array.
    std::vector<std::pair<EntityID, uint32_t>> pending;
    const size_t n = std::min(elements.size(), plan.elements.size());
    for (size_t i = 0; i < n; ++i) {
        const EntityBatchPlan::Element& p = plan.elements[i];
        if (!p.creates) continue;
        const EntityID e = CreateEntityFromJson(world, elements[i]);
        // A failed element never enters idMap, so it cannot become a parent.
        if (!e.IsValid()) continue;
        result.created.push_back(e);
        ++result.count;
        if (plan.linkParents) {
            if (p.hasId) idMap[p.id] = e;
            if (p.hasParent) pending.emplace_back(e, p.parent);
        }
    }
    for (const auto& [child, parentId] : pending) {
        auto it = idMap.find(parentId);
        if (it == idMap.end() || it->second == child) continue;
        world.SetParent(child, it->second);
    }
    return result;
}

}  // namespace zorv::core
