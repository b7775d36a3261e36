#include "world/SceneFile.h"

#include <filesystem>

#include <nlohmann/json.hpp>

#include "core/Log.h"
#include "platform/FileSystem.h"
#include "world/DocumentFiles.h"
#include "world/EntityJson.h"
#include "world/World.h"
#include "world/WorldSettings.h"
#include "world/private/EntityBatch.h"

namespace zorv::core {

using nlohmann::json;

EntityID CreateEntityFromJson(World& world, const json& object, std::string* error) {
    if (!object.is_object() || !object.contains("Transform")) return EntityID{};
    const EntityID e = world.CreateEntity();
    std::string why;
    if (!ComponentsFromJson(world, e, object, &why)) {
        world.DestroyEntity(e);
        if (error)
            *error = why;
        else
            Log<"Core">(LogLevel::Error, "CreateEntityFromJson: malformed entity object: {}", why);
        return EntityID{};
    }
    return e;
}

bool SaveScene(World& world, const std::string& path) {
    json doc = json::object();
    doc["version"] = 2;
    doc["entities"] = json::array();
    if (world.HasResource<WorldSettings>())
        doc["worldSettings"] = WorldSettingsToJson(world.GetOrAddResource<WorldSettings>());
    json& entities = doc["entities"];
    for (EntityID e : CollectSceneEntities(world)) entities.push_back(EntityToJson(world, e));

    // A scene is never written into a folder that does not exist.
    const std::string parent = std::filesystem::path(path).parent_path().string();
    if ((!parent.empty() && !platform::IsDirectory(parent)) || !WriteDocumentFile(path, doc)) {
        Log<"Core">(LogLevel::Error, "Failed to open file for writing: {}", path);
        return false;
    }
    Log<"Core">(LogLevel::Info, "Scene saved to '{}' ({} entities)", path, entities.size());
    return true;
}

namespace {

// Everything that can fail is checked here, before the world is touched.
bool ReadSceneDocument(const std::string& path, json& doc, WorldSettings* settings, bool& hasSettings) {
    if (!LoadJsonDocument(path, doc, kMaxSceneFileBytes)) {
        Log<"Core">(LogLevel::Error, "Failed to open scene file: {}", path);
        return false;
    }
    auto entities = doc.is_object() ? doc.find("entities") : doc.end();
    if (!doc.is_object() || entities == doc.end() || !entities->is_array()) {
        Log<"Core">(LogLevel::Error, "Scene file has no entities array");
        return false;
    }
    hasSettings = doc.contains("worldSettings");
    if (hasSettings) {
        std::string why;
        *settings = WorldSettingsFromJson(doc["worldSettings"], &why);
        if (!why.empty()) {
            Log<"Core">(LogLevel::Error, "Failed to load scene '{}': {}", path, why);
            return false;
        }
    }
    return true;
}

bool LoadSceneImpl(World& world, const std::string& path, bool clearFirst) {
    json doc;
    WorldSettings settings;
    bool hasSettings = false;
    if (!ReadSceneDocument(path, doc, &settings, hasSettings)) return false;

    EntityBatchPlan plan;
    std::string why;
    if (!ValidateEntityBatch(doc["entities"], true, plan, why)) {
        Log<"Core">(LogLevel::Error, "Failed to load scene '{}': {}", path, why);
        return false;
    }
    if (clearFirst) world.DestroyAllEntities();
    if (hasSettings) world.SetResource(settings);
    const EntityBatchResult result = CreateEntityBatch(world, doc["entities"], plan);
    Log<"Core">(LogLevel::Info, "Scene loaded from '{}' ({} entities)", path, result.count);
    return true;
}

}  // namespace

bool LoadScene(World& world, const std::string& path) { return LoadSceneImpl(world, path, false); }

bool ClearAndLoadScene(World& world, const std::string& path) { return LoadSceneImpl(world, path, true); }

}  // namespace zorv::core
