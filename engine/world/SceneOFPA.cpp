#include "world/SceneOFPA.h"

#include <filesystem>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/Log.h"
#include "platform/FileSystem.h"
#include "world/DocumentFiles.h"
#include "world/EntityJson.h"
#include "world/SceneFile.h"
#include "world/World.h"
#include "world/WorldSettings.h"
#include "world/private/EntityBatch.h"

namespace zorv::core {

using nlohmann::json;
namespace fs = std::filesystem;

namespace {

std::string Join(const std::string& folder, const std::string& name) { return (fs::path(folder) / name).string(); }

// Creates a folder and its parents; the system's message on failure.
bool MakeFolders(const std::string& folder, std::string& why) {
    std::error_code ec;
    fs::create_directories(fs::path(folder), ec);
    if (ec) {
        why = ec.message();
        return false;
    }
    if (!platform::IsDirectory(folder)) {
        why = "not a directory";
        return false;
    }
    return true;
}

}  // namespace

bool IsOFPAPath(const std::string& path) {
    constexpr std::string_view kSuffix = ".ofpa";
    if (path.size() >= kSuffix.size() && path.compare(path.size() - kSuffix.size(), kSuffix.size(), kSuffix) == 0)
        return true;
    return platform::IsDirectory(path);
}

bool LoadScenePath(World& world, const std::string& path) {
    return IsOFPAPath(path) ? LoadSceneOFPA(world, path) : LoadScene(world, path);
}

bool SaveScenePath(World& world, const std::string& path) {
    return IsOFPAPath(path) ? SaveSceneOFPA(world, path) : SaveScene(world, path);
}

bool IsOFPAActorFileName(const std::string& name) {
    constexpr std::string_view kPrefix = "actor_", kSuffix = ".json";
    if (name.size() <= kPrefix.size() + kSuffix.size()) return false;
    if (name.compare(0, kPrefix.size(), kPrefix) != 0) return false;
    if (name.compare(name.size() - kSuffix.size(), kSuffix.size(), kSuffix) != 0) return false;
    const std::string_view digits(name.data() + kPrefix.size(), name.size() - kPrefix.size() - kSuffix.size());
    if (digits.size() > 10 || (digits.size() > 1 && digits[0] == '0')) return false;
    for (char c : digits)
        if (c < '0' || c > '9') return false;
    return true;
}

void WriteOFPAActorFile(const std::string& folder, World& world, EntityID e, json& manifest, bool& failed) {
    const std::string name = "actor_" + std::to_string(e.index) + ".json";
    const std::string path = Join(folder, name);
    if (!WriteDocumentFile(path, EntityToJson(world, e))) {
        Log<"Core">(LogLevel::Error, "Failed to write actor file: {}", path);
        failed = true;
        return;
    }
    manifest["actors"].push_back(name);
}

bool SaveSceneOFPA(World& world, const std::string& folder) {
    std::string why;
    if (!MakeFolders(folder, why)) {
        Log<"Core">(LogLevel::Error, "Failed to create OFPA directory '{}': {}", folder, why);
        return false;
    }
    json manifest = {{"version", 1}, {"actors", json::array()}};
    if (world.HasResource<WorldSettings>())
        manifest["worldSettings"] = WorldSettingsToJson(world.GetOrAddResource<WorldSettings>());
    bool failed = false;
    for (EntityID e : CollectSceneEntities(world)) WriteOFPAActorFile(folder, world, e, manifest, failed);

    const std::string manifestPath = Join(folder, "manifest.json");
    if (!WriteDocumentFile(manifestPath, manifest)) {
        Log<"Core">(LogLevel::Error, "Failed to write OFPA manifest: {}", manifestPath);
        return false;
    }
    Log<"Core">(LogLevel::Info, "OFPA scene saved to '{}' ({} actors)", folder, manifest["actors"].size());
    return !failed;
}

bool LoadSceneOFPA(World& world, const std::string& folder) {
    const std::string manifestPath = Join(folder, "manifest.json");
    json manifest;
    if (!LoadJsonDocument(manifestPath, manifest)) {
        Log<"Core">(LogLevel::Error, "OFPA manifest not found: {}", manifestPath);
        return false;
    }
    auto actors = manifest.is_object() ? manifest.find("actors") : manifest.end();
    if (!manifest.is_object() || actors == manifest.end() || !actors->is_array()) {
        Log<"Core">(LogLevel::Error, "OFPA manifest missing 'actors' array");
        return false;
    }
    WorldSettings settings;
    const bool hasSettings = manifest.contains("worldSettings");
    if (hasSettings) {
        std::string why;
        settings = WorldSettingsFromJson(manifest["worldSettings"], &why);
        if (!why.empty()) {
            Log<"Core">(LogLevel::Error, "Failed to load OFPA scene '{}': {}", folder, why);
            return false;
        }
    }

    // Read and check every actor before the world is touched.
    std::vector<json> objects;
    World scratch;
    for (const json& entry : *actors) {
        if (!entry.is_string()) continue;
        const std::string& name = entry.get_ref<const std::string&>();
        if (!IsOFPAActorFileName(name)) {
            Log<"Core">(LogLevel::Warning, "OFPA manifest entry is not an actor file name, skipping: {}", name);
            continue;
        }
        const std::string actorPath = Join(folder, name);
        json object;
        if (!LoadJsonDocument(actorPath, object)) {
            Log<"Core">(LogLevel::Warning, "OFPA actor file missing/unparseable, skipping: {}", actorPath);
            continue;
        }
        if (object.is_object() && object.contains("Transform")) {
            std::string why;
            if (!ComponentsFromJson(scratch, scratch.CreateEntity(), object, &why)) {
                Log<"Core">(LogLevel::Warning, "OFPA actor file malformed, skipping: {}: {}", actorPath, why);
                continue;
            }
        }
        objects.push_back(std::move(object));
    }

    if (hasSettings) world.SetResource(settings);
    uint32_t count = 0;
    for (const json& object : objects)
        if (CreateEntityFromJson(world, object).IsValid()) ++count;
    Log<"Core">(LogLevel::Info, "OFPA scene loaded from '{}' ({} actors)", folder, count);
    return true;
}

std::string SidecarPathFor(const std::string& scenePath) {
    if (IsOFPAPath(scenePath)) return Join(scenePath, "sidecar.json");
    const fs::path p(scenePath);
    return (p.parent_path() / (p.stem().string() + ".sidecar.json")).string();
}

bool WriteSceneSidecar(const std::string& scenePath, const json& document) {
    const std::string path = SidecarPathFor(scenePath);
    const std::string parent = fs::path(path).parent_path().string();
    if (!parent.empty()) {
        std::string why;
        if (!MakeFolders(parent, why)) {
            Log<"Core">(LogLevel::Error, "Sidecar: failed to create parent '{}': {}", parent, why);
            return false;
        }
    }
    if (!WriteDocumentFile(path, document)) {
        Log<"Core">(LogLevel::Error, "Sidecar: failed to open for write: {}", path);
        return false;
    }
    return true;
}

bool ReadSceneSidecar(const std::string& scenePath, json& out) {
    const std::string path = SidecarPathFor(scenePath);
    if (!DocumentFileExists(path)) return false;
    return LoadJsonDocument(path, out);
}

}  // namespace zorv::core
