/*
 * Creates entities from prefab files, writes subtrees back to them and refreshes placed instances.
 * The InstantiatePrefab overloads all end in the four-argument one, which reads the document,
 * checks it, asks for admission, creates the entities and finally links the root to its file with
 * a PrefabComponent. RevertPrefabInstance builds on that by creating a replacement before
 * destroying the old instance, and UpdatePrefabInstances repeats it for each collected instance.
 * The stored path is what later ties an instance to its document.
 */
#include "world/Prefab.h"

#include <cstring>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/Log.h"
#include "core/LoggedName.h"
#include "world/Components.h"
#include "world/ContentSpawnLedger.h"
#include "world/DocumentFiles.h"
#include "world/EntityDocument.h"
#include "world/EntityJson.h"
#include "world/FixedText.h"
#include "world/SceneFile.h"
#include "world/ScenePasses.h"
#include "world/World.h"
#include "world/private/EntityBatch.h"

namespace zorv::core {

using nlohmann::json;

EntityID InstantiatePrefab(World& world, const std::string& path) {
    std::vector<EntityID> created;
    return InstantiatePrefab(world, path, created);
}

EntityID InstantiatePrefab(World& world, const std::string& path, std::vector<EntityID>& created) {
    // An empty PrefabAdmission means that no question is asked.
    return InstantiatePrefab(world, path, created, {});
}

EntityID InstantiatePrefab(World& world, const std::string& path, std::vector<EntityID>& created,
                           const PrefabAdmission& admit) {
    // Cleared before the first early return, so a refusal never leaves the caller with ids from an
    // earlier call.
    created.clear();
    // Content that could make nothing now is refused before the file is read at all.
    const std::string what = "'" + path + "'";
    if (!ContentMayAsk(world, what)) return EntityID{};
    json doc;
    if (!LoadJsonDocument(path, doc)) {
        Log<"Core">(LogLevel::Error, "InstantiatePrefab: cannot open '{}'", core::LoggedName(path));
        return EntityID{};
    }
    EntityID root{};
    auto entities = doc.is_object() ? doc.find("entities") : doc.end();
    // An empty or non-array "entities" does not fail here; it falls to the branch below, which
    // reads the document as a single entity.
    if (doc.is_object() && entities != doc.end() && entities->is_array() && !entities->empty()) {
        EntityBatchPlan plan;
        std::string why;
        // The whole batch is validated before anything is made, so a malformed element late in the
        // array cannot leave half a prefab behind.
        if (!ValidateEntityBatch(*entities, true, plan, why)) {
            Log<"Core">(LogLevel::Error, "InstantiatePrefab: '{}' is malformed: {}", core::LoggedName(path),
                        core::LoggedName(why));
            return EntityID{};
        }
        uint32_t count = 0, scripted = 0;
        for (size_t i = 0; i < plan.elements.size(); ++i) {
            // Elements that create nothing are left out of the counts, so admission is asked about
            // real entities: four elements of which three create give a count of 3. The plan's
            // elements are matched to the array by index.
            if (!plan.elements[i].creates) continue;
            ++count;
            if ((*entities)[i].contains("Script")) ++scripted;
        }
        // The caller's answer comes before the content admission, so a refusal here returns
        // without reaching AdmitContentSpawn.
        if (admit && !admit(count, scripted)) return EntityID{};
        // Content's spawns are counted whole before any of them is made.
        if (!AdmitContentSpawn(world, count, what)) return EntityID{};
        EntityBatchResult result = CreateEntityBatch(world, *entities, plan);
        // The first created entity is the root, which makes the order of the array part of the
        // format. It is read before the list is moved away on the next step.
        if (!result.created.empty()) root = result.created.front();
        created = std::move(result.created);
    } else {
        // The contains test must come first, since operator[] on a mutable object would insert a
        // missing key. Both branches name existing values, so the reference binds without copying
        // the document.
        const json& object = doc.is_object() && doc.contains("entity") ? doc["entity"] : doc;
        if (admit && !admit(1, object.is_object() && object.contains("Script") ? 1 : 0)) return EntityID{};
        if (!AdmitContentSpawn(world, 1, what)) return EntityID{};
        std::string why;
        root = CreateEntityFromJson(world, object, &why);
        if (root.IsValid()) created.push_back(root);
        // Without a reason the code falls through to the general error below, so a failed creation
        // logs one line here either way.
        if (!root.IsValid() && !why.empty()) {
            Log<"Core">(LogLevel::Error, "InstantiatePrefab: '{}' is malformed: {}", core::LoggedName(path),
                        core::LoggedName(why));
            return EntityID{};
        }
    }
    // Active gives null when there is no ledger to record in.
    if (ContentSpawnLedger* content = ContentSpawnScope::Active(world)) content->Record(created);
    if (!root.IsValid()) {
        Log<"Core">(LogLevel::Error, "InstantiatePrefab: '{}' has no valid entity", core::LoggedName(path));
        return EntityID{};
    }
    // The link is set from the path just loaded, so SavePrefab can leave "prefab" out of the root.
    PrefabComponent pc;
    CopyText(pc.path, path);
    world.SetComponent(root, pc);
    return root;
}

bool SavePrefab(World& world, EntityID root, const std::string& path) {
    if (!world.IsAlive(root) || !world.HasComponent<Transform>(root)) {
        Log<"Core">(LogLevel::Error, "SavePrefab: entity {} is not alive or has no Transform", root.index);
        return false;
    }
    json doc = {{"prefabVersion", 2}, {"entities", json::array()}};
    json& entities = doc["entities"];
    // Every entity of the subtree becomes one array element. Only the root loses "parent" and
    // "prefab"; its descendants keep theirs, so links inside the subtree and nested prefab links
    // stay in the file.
    for (EntityID e : CollectSubtree(world, root)) {
        json object = EntityToJson(world, e);
        if (e == root) {
            object.erase("parent");
            object.erase("prefab");
        }
        // The key stays, so the component is still present in the document, but its saved value is
        // reset to 0.
        if (object.contains("Replicated")) object["Replicated"] = 0;
        entities.push_back(std::move(object));
    }
    if (!WriteDocumentFile(path, doc)) {
        Log<"Core">(LogLevel::Error, "SavePrefab: failed to open '{}' for writing", core::LoggedName(path));
        return false;
    }
    Log<"Core">(LogLevel::Info, "Prefab saved to '{}'", core::LoggedName(path));
    return true;
}

uint32_t UpdatePrefabInstances(World& world, const std::string& path, EntityID except) {
    PrefabInstanceQuery query{except, path, {}};
    // Instances are collected before any is replaced, because each replacement creates and
    // destroys entities carrying the same component.
    CollectPrefabInstances(world, query);
    uint32_t count = 0;
    // The file is read again for each instance. One that is no longer alive when its turn comes
    // yields the null id and is not counted.
    for (EntityID e : query.instances)
        if (RevertPrefabInstance(world, e).IsValid()) ++count;
    if (count > 0) Log<"Core">(LogLevel::Info, "Prefab '{}': updated {} instance(s)", core::LoggedName(path), count);
    return count;
}

EntityID RevertPrefabInstance(World& world, EntityID instance) {
    if (!world.IsAlive(instance) || !world.HasComponent<PrefabComponent>(instance)) return EntityID{};
    // Copied into a string of its own because InstantiatePrefab adds another PrefabComponent while
    // the path is still in use.
    const std::string path(TextOf(world.GetComponent<PrefabComponent>(instance).path));
    // The replacement is made while the old instance still exists; if it fails, the return below
    // leaves the old one in place.
    const EntityID root = InstantiatePrefab(world, path);
    if (!root.IsValid()) return EntityID{};
    if (world.HasComponent<Transform>(instance) && world.HasComponent<Transform>(root))
        world.GetComponent<Transform>(root) = world.GetComponent<Transform>(instance);
    const EntityID parent = world.GetParent(instance);
    // Without a living parent the new root keeps the parent state it was created with.
    if (parent.IsValid() && world.IsAlive(parent)) world.SetParent(root, parent);
    if (world.HasComponent<LayerComponent>(instance))
        world.SetComponent(root, LayerComponent{world.GetComponent<LayerComponent>(instance).layer});
    // Destroyed last, since the Transform, parent and layer above are read from it. Callers must
    // switch to the returned id.
    world.DestroyEntityRecursive(instance);
    return root;
}

// Does nothing without a link. Once unlinked, RevertPrefabInstance returns the null id for this
// entity.
void UnlinkPrefab(World& world, EntityID instance) {
    if (world.HasComponent<PrefabComponent>(instance)) world.RemoveComponent<PrefabComponent>(instance);
}

}  // namespace zorv::core
