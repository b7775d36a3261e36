/*
 * Turns a world into a single JSON scene document and back. Saving gathers the settings and
 * entities into one document and writes it as the last step. Loading has two stages that hand a
 * CheckedScene along: the document is parsed and checked into it, then its settings and entities
 * are applied to the world. Loads from a file and from text meet in LoadCheckedScene, where a flag
 * decides whether the world is emptied between the stages.
 */
#include "world/SceneFile.h"

#include <filesystem>

#include <nlohmann/json.hpp>

#include "core/Log.h"
#include "core/LoggedName.h"
#include "platform/FileSystem.h"
#include "world/DocumentFiles.h"
#include "world/EntityJson.h"
#include "world/ScenePasses.h"
#include "world/World.h"
#include "world/WorldSettings.h"
#include "world/private/EntityBatch.h"

namespace zorv::core {

using nlohmann::json;

// Components need an entity to land on, so it is created first and destroyed again when they do
// not parse. An object without "Transform" gives the null id with `error` untouched and nothing
// logged.
EntityID CreateEntityFromJson(World& world, const json& object, std::string* error) {
    if (!object.is_object() || !object.contains("Transform")) return EntityID{};
    const EntityID e = world.CreateEntity();
    std::string why;
    if (!ComponentsFromJson(world, e, object, &why)) {
        world.DestroyEntity(e);
        if (error)
            *error = why;
        else
            Log<"Core">(LogLevel::Error, "CreateEntityFromJson: malformed entity object: {}", core::LoggedName(why));
        return EntityID{};
    }
    return e;
}

bool SaveScene(World& world, const std::string& path) {
    std::vector<EntityID> written;
    return SaveScene(world, path, written);
}

bool SaveScene(World& world, const std::string& path, std::vector<EntityID>& written) {
    written.clear();
    json doc = json::object();
    doc["version"] = 2;
    doc["entities"] = json::array();
    // Settings all at their defaults say nothing, so a level gains no empty block.
    if (json changed = WorldSettingsChangesToJson(GetWorldSettingsOrDefault(world)); !changed.empty())
        doc["worldSettings"] = std::move(changed);
    (void)AppendSceneEntitiesJson(world, doc, &written);

    // A scene is never written into a folder that does not exist.
    const std::string parent = std::filesystem::path(path).parent_path().string();
    // A bare file name such as "level.json" has an empty parent and skips the folder test. The ||
    // stops at a missing folder, so no write is attempted there.
    if ((!parent.empty() && !platform::IsDirectory(parent)) || !WriteDocumentFile(path, doc)) {
        Log<"Core">(LogLevel::Error, "Failed to open file for writing: {}", core::LoggedName(path));
        // The ids were collected before the write, so a failed save drops them; otherwise the
        // caller would take them for saved.
        written.clear();
        return false;
    }
    Log<"Core">(LogLevel::Info, "Scene saved to '{}' ({} entities)", core::LoggedName(path), written.size());
    return true;
}

namespace {

// A scene document with what its checks learnt, ready to be applied.
struct CheckedScene {
    json doc;
    WorldSettings settings;
    bool hasSettings = false;
    // Made for exactly the "entities" array in `doc`, so that array must stay unchanged until
    // CreateEntityBatch has used both.
    EntityBatchPlan plan;
};

// LoadCheckedScene compares `why` with this text to pick its message, so it doubles as an error
// code.
constexpr const char* kNoEntitiesArray = "no entities array";

// Everything that can fail is checked here, before the world is touched.
bool CheckSceneDocument(CheckedScene& scene, std::string& why) {
    json& doc = scene.doc;
    auto entities = doc.is_object() ? doc.find("entities") : doc.end();
    if (!doc.is_object() || entities == doc.end() || !entities->is_array()) {
        why = kNoEntitiesArray;
        return false;
    }
    scene.hasSettings = doc.contains("worldSettings");
    if (scene.hasSettings) {
        scene.settings = WorldSettingsFromJson(doc["worldSettings"], &why);
        // A non-empty `why` is the failure signal here, so callers must hand it in empty.
        if (!why.empty()) return false;
    }
    return ValidateEntityBatch(*entities, true, scene.plan, why);
}

bool ParseSceneText(std::string_view text, json& doc, std::string& why) {
    std::optional<json> parsed = ParseSceneDocumentText(text, why);
    if (!parsed) return false;
    doc = std::move(*parsed);
    return true;
}

bool LoadCheckedScene(World& world, const std::string& path, CheckedScene& scene, bool clearFirst,
                      std::vector<EntityID>* created = nullptr) {
    std::string why;
    if (!CheckSceneDocument(scene, why)) {
        if (why == kNoEntitiesArray)
            Log<"Core">(LogLevel::Error, "Scene file has no entities array");
        else
            Log<"Core">(LogLevel::Error, "Failed to load scene '{}': {}", core::LoggedName(path),
                        core::LoggedName(why));
        return false;
    }
    // Every return on a bad document lies above this line, which is what keeps the old scene.
    if (clearFirst) world.DestroyAllEntities();
    // A level opened whole has the settings it names, the defaults where it names none.
    if (scene.hasSettings || clearFirst) world.SetResource(scene.settings);
    EntityBatchResult result = CreateEntityBatch(world, scene.doc["entities"], scene.plan);
    // Moves the list alone; `count` is a field of its own and still valid for the log line below.
    if (created) *created = std::move(result.created);
    Log<"Core">(LogLevel::Info, "Scene loaded from '{}' ({} entities)", core::LoggedName(path), result.count);
    return true;
}

bool LoadSceneImpl(World& world, const std::string& path, bool clearFirst, std::vector<EntityID>* created = nullptr) {
    CheckedScene scene;
    if (!LoadJsonDocument(path, scene.doc)) {
        Log<"Core">(LogLevel::Error, "Failed to open scene file: {}", core::LoggedName(path));
        return false;
    }
    return LoadCheckedScene(world, path, scene, clearFirst, created);
}

}  // namespace

bool LoadScene(World& world, const std::string& path) { return LoadSceneImpl(world, path, false); }

bool LoadScene(World& world, const std::string& path, std::vector<EntityID>& created) {
    // Emptied up front, so a failed load leaves no ids from an earlier call.
    created.clear();
    return LoadSceneImpl(world, path, false, &created);
}

bool ClearAndLoadScene(World& world, const std::string& path) { return LoadSceneImpl(world, path, true); }

bool ClearAndLoadSceneText(World& world, std::string_view text, const std::string& name) {
    CheckedScene scene;
    std::string why;
    if (!ParseSceneText(text, scene.doc, why)) {
        Log<"Core">(LogLevel::Error, "Failed to parse JSON '{}': {}", LoggedName(name), LoggedName(why));
        return false;
    }
    return LoadCheckedScene(world, name, scene, true);
}

// Runs the same parse and check steps as ClearAndLoadSceneText but stops short of a world.
std::string SceneTextProblem(std::string_view text) {
    CheckedScene scene;
    std::string why;
    if (!ParseSceneText(text, scene.doc, why)) return "not JSON: " + why;
    if (!CheckSceneDocument(scene, why)) return why;
    return {};
}

}  // namespace zorv::core
