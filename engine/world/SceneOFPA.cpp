/*
 * Stores a scene as a folder with one JSON file per entity and loads it back, and picks between
 * this form and the single-file form by path. A save writes its actors into a new numbered folder,
 * then replaces the manifest that names it, then deletes what the manifest no longer points at. A
 * load follows the manifest, tries each actor out in a scratch world and changes the real world
 * last. The generation number in the manifest is the state that savers and readers share, and a
 * reader checks it again when an actor file has vanished. Sidecar documents are kept next to or
 * inside the scene under a derived path.
 */
#include "world/SceneOFPA.h"

#include <filesystem>
#include <optional>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/JsonRead.h"
#include "core/Log.h"
#include "core/LoggedName.h"
#include "platform/FileSystem.h"
#include "world/DocumentFiles.h"
#include "world/EntityJson.h"
#include "world/SceneFile.h"
#include "world/ScenePasses.h"
#include "world/World.h"
#include "world/WorldSettings.h"
#include "world/private/EntityBatch.h"

namespace zorv::core {

using nlohmann::json;
namespace fs = std::filesystem;

namespace {

// An absolute `name` would replace `folder` altogether, as fs::path's / operator does, so names
// read from a manifest are checked before they get here.
std::string Join(const std::string& folder, const std::string& name) { return (fs::path(folder) / name).string(); }

// Creates a folder and its parents; the system's message on failure.
bool MakeFolders(const std::string& folder, std::string& why) {
    std::error_code ec;
    // create_directories returns false for a folder that already exists, so the error code is what
    // tells failure.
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

constexpr const char* kGenerationKey = "generation";
// Used both to build folder names and to recognise them for deletion, so changing it would leave
// the folders of earlier saves behind.
constexpr std::string_view kGenerationPrefix = "generation_";

// Each save writes its actors into a folder of its own; the manifest names it.
std::string GenerationFolder(const std::string& folder, uint64_t generation) {
    return Join(folder, std::string(kGenerationPrefix) + std::to_string(generation));
}

// The generation the folder's manifest points at; 0 for none (a missing or old manifest).
uint64_t CurrentGeneration(const std::string& folder) {
    json manifest;
    if (!LoadJsonDocument(Join(folder, "manifest.json"), manifest) || !manifest.is_object()) return 0;
    auto it = manifest.find(kGenerationKey);
    // A negative, fractional or text value counts as 0 here, whereas ReadOFPA refuses such a
    // manifest.
    return it != manifest.end() && it->is_number_unsigned() ? it->get<uint64_t>() : 0;
}

// After the manifest switched: the other generations and the actor files of
// saves from before generations existed. Failures only leave files behind.
void RemoveOldGenerations(const std::string& folder, uint64_t current) {
    // Compared as a whole name: with current 12, "generation_12" stays while "generation_1" and
    // "generation_13" go.
    const std::string keep = std::string(kGenerationPrefix) + std::to_string(current);
    std::error_code ec;
    // Paths are gathered first and removed afterwards, because it is unspecified whether a
    // directory iterator notices entries deleted while it runs.
    std::vector<fs::path> doomed;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // Needs at least one digit and nothing but digits after the prefix, so a folder called
        // "generation_old" is left alone.
        const bool generation = name.rfind(kGenerationPrefix, 0) == 0 && name != keep &&
                                name.size() > kGenerationPrefix.size() &&
                                name.find_first_not_of("0123456789", kGenerationPrefix.size()) == std::string::npos;
        // Actor files directly in the scene folder are unused once the manifest names a
        // generation. "manifest.json" and "sidecar.json" match neither test and stay.
        if (generation || IsOFPAActorFileName(name)) doomed.push_back(it->path());
    }
    for (const fs::path& path : doomed) {
        // Each path has its own error code, so one that cannot be removed does not stop the rest.
        std::error_code removeError;
        fs::remove_all(path, removeError);
    }
}

}  // namespace

bool IsOFPAPath(const std::string& path) {
    constexpr std::string_view kSuffix = ".ofpa";
    // The suffix is tested before the disk, so a "level.ofpa" that does not exist yet is already
    // treated as a folder scene on its first save.
    if (path.size() >= kSuffix.size() && path.compare(path.size() - kSuffix.size(), kSuffix.size(), kSuffix) == 0)
        return true;
    return platform::IsDirectory(path);
}

bool LoadScenePath(World& world, const std::string& path, size_t* skippedActors) {
    // LoadScene knows nothing of this counter, so it is zeroed here for the single-file branch.
    if (skippedActors) *skippedActors = 0;
    return IsOFPAPath(path) ? LoadSceneOFPA(world, path, skippedActors) : LoadScene(world, path);
}

bool SaveScenePath(World& world, const std::string& path) {
    return IsOFPAPath(path) ? SaveSceneOFPA(world, path) : SaveScene(world, path);
}

bool IsOFPAActorFileName(const std::string& name) {
    constexpr std::string_view kPrefix = "actor_", kSuffix = ".json";
    // The prefix and suffix take 11 characters, so a name needs 12 or more to hold a digit:
    // "actor_7.json" has 12 and leaves one.
    if (name.size() <= kPrefix.size() + kSuffix.size()) return false;
    if (name.compare(0, kPrefix.size(), kPrefix) != 0) return false;
    if (name.compare(name.size() - kSuffix.size(), kSuffix.size(), kSuffix) != 0) return false;
    const std::string_view digits(name.data() + kPrefix.size(), name.size() - kPrefix.size() - kSuffix.size());
    // Gives each number a single spelling: "actor_0.json" passes, "actor_07.json" does not. Ten
    // digits are enough for the largest 32-bit value, 4294967295.
    if (digits.size() > 10 || (digits.size() > 1 && digits[0] == '0')) return false;
    for (char c : digits)
        if (c < '0' || c > '9') return false;
    return true;
}

void WriteOFPAActorFile(const std::string& folder, World& world, EntityID e, json& manifest, bool& failed) {
    // The index serves to name the file, index 12 giving "actor_12.json". Loading creates new
    // entities and does not read the index back.
    const std::string name = "actor_" + std::to_string(e.index) + ".json";
    const std::string path = Join(folder, name);
    if (!WriteDocumentFile(path, EntityToJson(world, e))) {
        Log<"Core">(LogLevel::Error, "Failed to write actor file: {}", core::LoggedName(path));
        // The flag is only ever set, never reset, so one failure survives the successful writes
        // that follow it in the same pass.
        failed = true;
        return;
    }
    // Listed after the write succeeded and without its folder, since the reader joins the name to
    // the generation folder itself.
    manifest["actors"].push_back(name);
}

bool SaveSceneOFPA(World& world, const std::string& folder) {
    std::string why;
    if (!MakeFolders(folder, why)) {
        Log<"Core">(LogLevel::Error, "Failed to create OFPA directory '{}': {}", core::LoggedName(folder),
                    core::LoggedName(why));
        return false;
    }
    // The new actors go beside the old ones; the atomic manifest write is the
    // switch, so a save cut short anywhere leaves the previous save whole.
    const uint64_t generation = CurrentGeneration(folder) + 1;
    // A save that failed earlier may have left this very folder behind. It is used again, and
    // files in it that this save does not write stay unlisted, so they are not loaded.
    const std::string actorFolder = GenerationFolder(folder, generation);
    if (!MakeFolders(actorFolder, why)) {
        Log<"Core">(LogLevel::Error, "Failed to create OFPA directory '{}': {}", core::LoggedName(actorFolder),
                    core::LoggedName(why));
        return false;
    }
    // Each element is a pair that starts with a string, so nlohmann builds an object. The explicit
    // empty array keeps "actors" an array for a scene without entities, which ReadOFPA insists on,
    // and the unsigned generation is the number type it accepts.
    json manifest = {{"version", 1}, {"actors", json::array()}, {kGenerationKey, generation}};
    if (json changed = WorldSettingsChangesToJson(GetWorldSettingsOrDefault(world)); !changed.empty())
        manifest["worldSettings"] = std::move(changed);
    bool failed = false;
    WriteActorFiles(world, [&](EntityID e, const Transform&) { WriteOFPAActorFile(actorFolder, world, e, manifest, failed); });
    // Returning before the manifest is written leaves the old one pointing at its own complete
    // folder.
    if (failed) {
        Log<"Core">(LogLevel::Error,
                    "OFPA scene not saved to '{}': not every actor file was written; the previous save is kept",
                    core::LoggedName(folder));
        return false;
    }

    const std::string manifestPath = Join(folder, "manifest.json");
    if (!WriteDocumentFile(manifestPath, manifest)) {
        Log<"Core">(LogLevel::Error, "Failed to write OFPA manifest: {}", manifestPath);
        return false;
    }
    // Must follow the manifest write: until then the old manifest still refers to the files
    // deleted here. A reader still busy with the old generation then finds its files gone, which
    // ReadOFPA reports as Switched.
    RemoveOldGenerations(folder, generation);
    Log<"Core">(LogLevel::Info, "OFPA scene saved to '{}' ({} actors)", folder, manifest["actors"].size());
    return true;
}

namespace {

struct OFPARead {
    WorldSettings settings;
    bool hasSettings = false;
    // Parsed actor documents in manifest order, including those without a "Transform", which
    // create no entity later.
    std::vector<json> objects;
    std::vector<std::string> warnings;  // logged once the read is final
};

// Switched is the one outcome that LoadSceneOFPA retries; Failed ends the load at once.
enum class OFPAReadOutcome { Done, Failed, Switched };

// Reads the manifest and every listed actor; errors are logged here. Switched:
// an actor vanished because a save switched the folder to a newer generation
// while this read was under way.
OFPAReadOutcome ReadOFPA(const std::string& folder, OFPARead& read) {
    const std::string manifestPath = Join(folder, "manifest.json");
    json manifest;
    if (!LoadJsonDocument(manifestPath, manifest)) {
        Log<"Core">(LogLevel::Error, "OFPA manifest not found: {}", manifestPath);
        return OFPAReadOutcome::Failed;
    }
    auto actors = manifest.is_object() ? manifest.find("actors") : manifest.end();
    if (!manifest.is_object() || actors == manifest.end() || !actors->is_array()) {
        Log<"Core">(LogLevel::Error, "OFPA manifest missing 'actors' array");
        return OFPAReadOutcome::Failed;
    }
    // Manifests written before generations existed list actors beside themselves.
    std::string actorFolder = folder;
    // Stays 0 for the old layout without generation folders, which turns off the Switched test
    // below.
    uint64_t generation = 0;
    if (auto it = manifest.find(kGenerationKey); it != manifest.end()) {
        // Falling back to the old layout here would look for the actors in the wrong folder, so
        // the load is refused.
        if (!it->is_number_unsigned()) {
            Log<"Core">(LogLevel::Error, "Failed to load OFPA scene '{}': 'generation' is not a whole number",
                        core::LoggedName(folder));
            return OFPAReadOutcome::Failed;
        }
        generation = it->get<uint64_t>();
        actorFolder = GenerationFolder(folder, generation);
    }
    read.hasSettings = manifest.contains("worldSettings");
    if (read.hasSettings) {
        std::string why;
        read.settings = WorldSettingsFromJson(manifest["worldSettings"], &why);
        if (!why.empty()) {
            Log<"Core">(LogLevel::Error, "Failed to load OFPA scene '{}': {}", core::LoggedName(folder),
                        core::LoggedName(why));
            return OFPAReadOutcome::Failed;
        }
    }

    // A manifest naming more actors than a scene holds is refused before a file is read.
    if (actors->size() > World::kMaxBinaryEntityCount) {
        Log<"Core">(LogLevel::Error, "OFPA manifest names {} actors, more than a scene holds ({})", actors->size(),
                    World::kMaxBinaryEntityCount);
        return OFPAReadOutcome::Failed;
    }
    // Read and check every actor before the world is touched.
    World scratch;
    std::unordered_set<std::string> named;
    for (const json& entry : *actors) {
        // Entries that are not strings are dropped without a warning and so are not counted as
        // skipped.
        if (!entry.is_string()) continue;
        const std::string& name = entry.get_ref<const std::string&>();
        // A passing name holds no path separator, so the joined path stays inside the actor
        // folder.
        if (!IsOFPAActorFileName(name)) {
            read.warnings.push_back("OFPA manifest entry is not an actor file name, skipping: " + name);
            continue;
        }
        // One actor file is one actor: a name listed again would read and place it again.
        if (!named.insert(name).second) {
            read.warnings.push_back("OFPA manifest names an actor file again, skipping: " + name);
            continue;
        }
        const std::string actorPath = Join(actorFolder, name);
        json object;
        if (!LoadJsonDocument(actorPath, object)) {
            // A file that exists but does not parse is only a bad actor. It counts as a switch
            // when the file is gone and the manifest, read afresh, names another generation: this
            // read began with 4, a save wrote 5 and deleted "generation_4".
            if (generation != 0 && !DocumentFileExists(actorPath) && CurrentGeneration(folder) != generation)
                return OFPAReadOutcome::Switched;
            read.warnings.push_back("OFPA actor file missing/unparseable, skipping: " + actorPath);
            continue;
        }
        // An object without "Transform" passes unchecked, because CreateEntityFromJson returns the
        // null id for it before parsing components.
        if (object.is_object() && object.contains("Transform")) {
            std::string why;
            if (!ComponentsFromJson(scratch, scratch.CreateEntity(), object, &why)) {
                read.warnings.push_back("OFPA actor file malformed, skipping: " + actorPath + ": " + why);
                continue;
            }
        }
        read.objects.push_back(std::move(object));
    }
    return OFPAReadOutcome::Done;
}

}  // namespace

bool LoadSceneOFPA(World& world, const std::string& folder, size_t* skippedActors) {
    if (skippedActors) *skippedActors = 0;
    // A save finishing during the read: read the generation it switched to.
    constexpr int kAttempts = 3;
    OFPARead read;
    // Starts as Switched so that the loop runs its first attempt.
    OFPAReadOutcome outcome = OFPAReadOutcome::Switched;
    for (int attempt = 0; attempt < kAttempts && outcome == OFPAReadOutcome::Switched; ++attempt) {
        // Starts over empty, so objects and warnings of an abandoned attempt do not mix with those
        // of the next generation.
        read = OFPARead{};
        outcome = ReadOFPA(folder, read);
    }
    if (outcome == OFPAReadOutcome::Failed) return false;
    if (outcome == OFPAReadOutcome::Switched) {
        Log<"Core">(LogLevel::Error, "Failed to load OFPA scene '{}': it was saved again {} times while it was read",
                    core::LoggedName(folder), kAttempts);
        return false;
    }
    for (const std::string& warning : read.warnings) Log<"Core">(LogLevel::Warning, "{}", warning);
    // Each skipped string entry left one warning, so the count also covers bad names and repeated
    // ones.
    if (skippedActors) *skippedActors = read.warnings.size();

    // Nothing is removed from the world, and a manifest without settings leaves the current ones
    // in place.
    if (read.hasSettings) world.SetResource(read.settings);
    uint32_t count = 0;
    for (const json& object : read.objects)
        if (CreateEntityFromJson(world, object).IsValid()) ++count;
    Log<"Core">(LogLevel::Info, "OFPA scene loaded from '{}' ({} actors)", core::LoggedName(folder), count);
    return true;
}

// "levels/a.json" gives "levels/a.sidecar.json" and "levels/a.ofpa" gives
// "levels/a.ofpa/sidecar.json". Just the last extension is dropped, so "a.b.json" becomes
// "a.b.sidecar.json".
std::string SidecarPathFor(const std::string& scenePath) {
    if (IsOFPAPath(scenePath)) return Join(scenePath, "sidecar.json");
    const fs::path p(scenePath);
    return (p.parent_path() / (p.stem().string() + ".sidecar.json")).string();
}

bool WriteSceneSidecar(const std::string& scenePath, const json& document) {
    const std::string path = SidecarPathFor(scenePath);
    const std::string parent = fs::path(path).parent_path().string();
    // For a folder scene the parent is the scene folder itself, so creating it lets the sidecar be
    // written before the scene's first save. SaveScene, in contrast, refuses a missing folder.
    if (!parent.empty()) {
        std::string why;
        if (!MakeFolders(parent, why)) {
            Log<"Core">(LogLevel::Error, "Sidecar: failed to create parent '{}': {}", core::LoggedName(parent),
                        core::LoggedName(why));
            return false;
        }
    }
    if (!WriteDocumentFile(path, document)) {
        Log<"Core">(LogLevel::Error, "Sidecar: failed to open for write: {}", core::LoggedName(path));
        return false;
    }
    return true;
}

bool ReadSceneSidecar(const std::string& scenePath, json& out) {
    const std::string path = SidecarPathFor(scenePath);
    // Having no sidecar is a normal case, so it is told apart here, before anything is logged.
    if (!DocumentFileExists(path)) return false;
    const std::optional<std::string> bytes = ReadDocumentFile(path);
    if (!bytes) return false;
    // Sidecar sections are carried over and written back, which recurses as deep as they nest.
    static_assert(kMaxSidecarDepth == kSceneDocumentBounds.maxDepth);
    std::string why;
    std::optional<nlohmann::json> document = ParseSceneDocumentText(*bytes, why);
    if (!document) {
        Log<"Core">(LogLevel::Error, "Failed to read scene sidecar '{}': {}", path,
                    IsJsonSyntaxError(why) ? std::string("not JSON") : core::LoggedName(why));
        return false;
    }
    // `out` is assigned on success alone; after a false return it still holds what the caller put
    // there.
    out = std::move(*document);
    return true;
}

}  // namespace zorv::core
