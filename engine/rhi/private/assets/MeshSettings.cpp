/*
 * Loads, caches and saves the settings kept in a JSON file beside each model. GetMeshSettings
 * answers from a shared map and on a miss reads the file, parses it and stores the result.
 * SaveMeshSettings writes the file and then drops the cached entry, so the next request reads it
 * afresh. One mutex guards the map in every function that touches it.
 */
#include "rhi/assets/MeshSettings.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <unordered_map>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "asset/VirtualFileSystem.h"
#include "platform/FileSystem.h"
#include "rhi/private/assets/JsonRead.h"

namespace zorv::rhi {

namespace {

using nlohmann::json;

// A static inside a function is built on first use, so callers running during static
// initialisation elsewhere still find a ready mutex.
std::mutex& CacheMutex() {
    static std::mutex m;
    return m;
}

// Callers must hold CacheMutex for as long as they use the map.
std::unordered_map<std::string, MeshSettings>& Cache() {
    static std::unordered_map<std::string, MeshSettings> cache;
    return cache;
}

}  // namespace

const MeshSocket* MeshSettings::FindSocket(const std::string& name) const {
    for (const MeshSocket& s : sockets)
        if (s.name == name) return &s;
    return nullptr;
}

std::string GetMeshSettingsPath(const std::string& modelPath) { return modelPath + ".meshsettings"; }

// Fails only when the text can't be parsed within the bounds or isn't an object; out then holds
// defaults. A bad member doesn't fail the parse: it is skipped or brought into range.
bool ParseMeshSettings(const std::string& text, MeshSettings& out, std::string* problem) {
    out = MeshSettings{};
    if (problem) problem->clear();
    // Keeps only the first problem, so later notes don't replace it.
    auto note = [problem](std::string why) {
        if (problem && problem->empty()) *problem = std::move(why);
    };
    // Far deeper and larger than a sidecar of settings and per-mesh overrides; a hostile one is never built.
    constexpr core::DocumentBounds kBounds{.maxBytes = 16u << 20, .maxDepth = 64, .maxValues = 1u << 20};
    std::string why;
    const std::optional<json> parsed = core::ParseJsonDocument(text, kBounds, &why);
    if (!parsed || !parsed->is_object()) {
        note(!parsed ? (core::IsJsonSyntaxError(why) ? std::string("is not JSON")
                        : why.starts_with("nested deeper") ? std::string("nests too deep") : why)
                     : std::string("is not a JSON object"));
        return false;
    }
    const json& doc = *parsed;

    if (const json* v = json_read::Member(doc, "importScale"); v) {
        const double d = v->is_number() ? v->get<double>() : 0.0;
        const float f = static_cast<float>(d);
        // Tested as both types because the conversion can lose the value: 1e-60 is above 0 as a
        // double but becomes 0 as a float.
        if (d > 0.0 && f > 0.0f && std::isfinite(f)) out.importScale = f;
        else note("\"importScale\" is not a number above 0");
    }
    if (const json* v = json_read::Member(doc, "material"); v) {
        if (v->is_string()) out.material = v->get<std::string>();
        else note("\"material\" is not a string");
    }
    if (const json* v = json_read::Member(doc, "sockets"); v && !v->is_array()) note("\"sockets\" is not an array");
    if (const json* v = json_read::Member(doc, "sockets"); v && v->is_array()) {
        for (const json& e : *v) {
            // Counts accepted sockets, so nameless or malformed entries don't use up the limit.
            if (out.sockets.size() >= kMaxMeshSockets) {
                note("more than " + std::to_string(kMaxMeshSockets) + " sockets; the rest are dropped");
                break;
            }
            if (!e.is_object()) {
                note("a socket is not an object");
                continue;
            }
            MeshSocket s;
            s.name = json_read::StringOr(json_read::Member(e, "name"));
            if (s.name.empty()) {  // also a name that is not a string
                note("a socket has no name");
                continue;
            }
            s.position = json_read::Vec3OrZero(json_read::Member(e, "position"));
            s.rotation = json_read::Vec3OrZero(json_read::Member(e, "rotation"));
            out.sockets.push_back(std::move(s));
        }
    }
    if (const json* v = json_read::Member(doc, "lods"); v && !v->is_array()) note("\"lods\" is not an array");
    if (const json* v = json_read::Member(doc, "lods"); v && v->is_array()) {
        for (const json& e : *v) {
            // Further levels are dropped without a note.
            if (out.lods.size() >= 3) break;
            if (!e.is_object()) continue;
            MeshLodSetting lod;
            json_read::NumberOrBool(json_read::Member(e, "reduction"), lod.reduction);
            json_read::NumberOrBool(json_read::Member(e, "screenSize"), lod.screenSize);
            // A reduction of 0 becomes 0.01 and one of 5 becomes 1.
            lod.reduction = std::clamp(lod.reduction, 0.01f, 1.0f);
            lod.screenSize = std::clamp(lod.screenSize, 0.0f, 2.0f);
            out.lods.push_back(lod);
        }
    }
    return true;
}

// The reference points into the cache. Adding other models doesn't move it, but invalidating or
// saving this model ends its life, so copy the settings to keep them longer. The lock is held
// while reading, so two threads asking for one model don't both load it.
const MeshSettings& GetMeshSettings(const std::string& modelPath) {
    std::lock_guard<std::mutex> lock(CacheMutex());
    auto& cache = Cache();
    auto it = cache.find(modelPath);
    if (it != cache.end()) return it->second;
    MeshSettings settings;
    // Far beyond a sidecar of a few settings and per-mesh overrides.
    constexpr std::uint64_t kMaxMeshSettingsBytes = 16u << 20;
    std::optional<asset::ByteVector> bytes =
        asset::VirtualFileSystem::Get().ReadFile(GetMeshSettingsPath(modelPath), kMaxMeshSettingsBytes);
    // A missing, empty or unparsable file leaves the defaults, and these are cached too. A file
    // created later by other means is noticed only after InvalidateMeshSettings.
    if (bytes && !bytes->empty()) ParseMeshSettings(std::string(bytes->begin(), bytes->end()), settings);
    return cache.emplace(modelPath, std::move(settings)).first->second;
}

// An empty path clears the whole cache.
void InvalidateMeshSettings(const std::string& modelPath) {
    std::lock_guard<std::mutex> lock(CacheMutex());
    if (modelPath.empty()) Cache().clear();
    else Cache().erase(modelPath);
}

std::string MeshSettingsToJson(const MeshSettings& settings) {
    json doc = json::object();
    doc["type"] = "meshsettings";
    doc["importScale"] = static_cast<double>(settings.importScale);
    doc["material"] = settings.material;
    json sockets = json::array();
    for (const MeshSocket& s : settings.sockets)
        sockets.push_back({{"name", s.name},
                           {"position", json_read::Vec3Json(s.position)},
                           {"rotation", json_read::Vec3Json(s.rotation)}});
    doc["sockets"] = std::move(sockets);
    json lods = json::array();
    for (const MeshLodSetting& l : settings.lods)
        lods.push_back({{"reduction", static_cast<double>(l.reduction)}, {"screenSize", static_cast<double>(l.screenSize)}});
    doc["lods"] = std::move(lods);
    return json_read::Dump(doc);
}

bool SaveMeshSettings(const std::string& modelPath, const MeshSettings& settings) {
    const bool ok = platform::WriteFileAtomic(GetMeshSettingsPath(modelPath), MeshSettingsToJson(settings) + "\n");
    // Invalidation takes the mutex itself, and std::mutex can't be locked twice by one thread, so
    // don't hold it here. After a failed write the cached entry stays.
    if (ok) InvalidateMeshSettings(modelPath);
    return ok;
}

// Rotation is in degrees, turned into radians by the factor. The matrix rotates first and then
// moves: with 90 degrees about Y and position (0, 2, 0), the point (0, 0, 1) lands at (1, 2, 0).
glm::mat4 GetMeshSocketMatrix(const MeshSocket& socket) {
    const glm::quat q(socket.rotation * 0.017453292f);
    return glm::translate(glm::mat4(1.0f), socket.position) * glm::mat4_cast(q);
}

// Three levels, the most ParseMeshSettings keeps, with values inside its clamps.
std::vector<MeshLodSetting> DefaultMeshLods() { return {{0.5f, 0.3f}, {0.25f, 0.15f}, {0.125f, 0.07f}}; }

}  // namespace zorv::rhi
