/*
 * Applies JSON objects to live entities and copies entity trees by way of the same JSON form.
 * Duplication lists the subtree, writes each node out, creates a copy from it, and links the
 * copies once they all exist.
 */
#include "world/EntityDocument.h"

#include <unordered_map>

#include <nlohmann/json.hpp>

#include "core/Log.h"
#include "world/Components.h"
#include "world/EntityJson.h"
#include "world/EntitySnapshot.h"
#include "world/JsonValues.h"
#include "world/SceneFile.h"
#include "world/ScenePasses.h"
#include "world/World.h"

namespace zorv::core {

using nlohmann::json;

bool ApplyEntityJson(World& world, EntityID entity, const json& object, const EntityRemapFn& remap) {
    if (!world.IsAlive(entity) || !object.is_object() || !object.contains("Transform")) return false;
    {
        // Read once into a scratch world so a malformed object changes nothing here.
        World scratch;
        std::string why;
        if (!ComponentsFromJson(scratch, scratch.CreateEntity(), object, &why)) {
            Log<"Core">(LogLevel::Error, "ApplyEntityJson: malformed entity object for entity {}: {}", entity.index,
                        why);
            return false;
        }
    }
    // Reached only after the scratch read succeeded, as ComponentsFromJson sets components one by
    // one and would leave a half-applied entity on failure.
    RemoveComponentsAbsentFrom(world, entity, object);
    ComponentsFromJson(world, entity, object);

    EntityID target{};
    // [7, 3] gives index 7, generation 3. A missing or misshapen value leaves the null id, which
    // detaches the entity below.
    if (auto it = object.find("parentRef");
        it != object.end() && it->is_array() && it->size() == 2 && (*it)[0].is_number() && (*it)[1].is_number()) {
        target = EntityID(static_cast<uint32_t>(JsonToBits((*it)[0])), static_cast<uint32_t>(JsonToBits((*it)[1])));
        if (remap) target = remap(target);
    }
    const EntityID current = world.GetParent(entity);
    // A dead target or the entity itself counts as no parent.
    if (target.IsValid() && world.IsAlive(target) && target != entity) {
        if (target != current) world.SetParent(entity, target);
    } else if (current.IsValid()) {
        world.ClearParent(entity);
    }
    if (world.HasComponent<RigidBodyComponent>(entity) && !world.HasComponent<PhysicsBodyTag>(entity))
        world.AddComponent<PhysicsBodyTag>(entity, {});
    return true;
}

std::vector<EntityID> CollectSubtree(World& world, EntityID root) {
    std::vector<EntityID> list{root};
    // The list is also the queue: size() is read again each round, so appended children get their
    // own turn.
    for (size_t i = 0; i < list.size(); ++i) {
        // Copy: appending to `list` must not invalidate the children being walked.
        const std::vector<EntityID> children = world.GetChildren(list[i]);
        for (EntityID c : children)
            if (world.IsAlive(c) && world.HasComponent<Transform>(c)) list.push_back(c);
    }
    return list;
}

EntityID DuplicateEntityTree(World& world, EntityID root) {
    if (!world.IsAlive(root) || !world.HasComponent<Transform>(root)) return EntityID{};
    // Collected before any copy is created, so the walk cannot meet the copies.
    const std::vector<EntityID> nodes = CollectSubtree(world, root);
    std::unordered_map<uint32_t, EntityID> copies;
    std::vector<std::pair<EntityID, uint32_t>> links;
    EntityID result{};
    for (EntityID node : nodes) {
        json object = EntityToJson(world, node);
        if (node == root) object.erase("parent");
        if (object.contains("Replicated")) object["Replicated"] = 0;  // the copy gets a fresh network id
        const EntityID copy = CreateEntityFromJson(world, object);
        if (!copy.IsValid()) continue;
        if (!result.IsValid()) result = copy;
        copies[node.index] = copy;
        // The saved parent is the original's index. With root 4 copied to 20 and child 9 to 21,
        // the link (21, 4) becomes SetParent(21, 20).
        if (auto it = object.find("parent"); it != object.end()) links.emplace_back(copy, it->get<uint32_t>());
    }
    for (const auto& [copy, parentIndex] : links)
        if (auto it = copies.find(parentIndex); it != copies.end()) world.SetParent(copy, it->second);
    // The root's saved parent was erased above, so the copy is attached to the live parent here.
    if (result.IsValid()) {
        const EntityID parent = world.GetParent(root);
        if (parent.IsValid() && world.IsAlive(parent)) world.SetParent(result, parent);
    }
    return result;
}

}  // namespace zorv::core
