/*
 * Reads, writes, compares and caches skeleton documents: JSON with a list of bones, linked by
 * parent index, and a list of sockets, linked to bones by name. ParseSkeletonAsset is the tolerant
 * reader, and GetSkeletonAsset reaches it through LoadSkeletonAsset to fill a cache shared under
 * one mutex. ParseSkeletonDocument is the strict reader, which stops at the first fault and says
 * why. BuildSkeletonAssetFromModel fills the same structure from a model, and SaveSkeletonAsset
 * writes it out and empties the cache. Bone rotations are kept as XYZ Euler angles in degrees.
 */
#define GLM_ENABLE_EXPERIMENTAL  // glm/gtx/euler_angles.hpp
#include "rhi/assets/SkeletonAsset.h"

#include <memory>
#include <mutex>
#include <unordered_map>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/euler_angles.hpp>

#include "asset/VirtualFileSystem.h"
#include "platform/FileSystem.h"
#include "rhi/assets/ModelLoader.h"
#include "core/JsonRead.h"
#include "rhi/private/assets/JsonRead.h"

namespace zorv::rhi {

namespace {

using nlohmann::json;

// Guards the map from Cache(); hold it for every access to that map.
std::mutex& CacheMutex() {
    static std::mutex m;
    return m;
}

// Keyed by model path, not by skeleton file path. A null value records a load that failed. Holding
// the assets by pointer keeps their addresses fixed when the map rehashes.
std::unordered_map<std::string, std::unique_ptr<SkeletonAsset>>& Cache() {
    static std::unordered_map<std::string, std::unique_ptr<SkeletonAsset>> cache;
    return cache;
}

}  // namespace

// Linear search; with duplicate names the first bone wins. The -1 for a missing name can go
// straight to GetBoneModelMatrix, which then returns the identity.
int32_t SkeletonAsset::FindBone(const std::string& name) const {
    for (size_t i = 0; i < bones.size(); ++i)
        if (bones[i].name == name) return static_cast<int32_t>(i);
    return -1;
}

// The result points into the sockets vector, so it holds only until that vector changes.
const SkeletonSocket* SkeletonAsset::FindSocket(const std::string& name) const {
    for (const SkeletonSocket& s : sockets)
        if (s.name == name) return &s;
    return nullptr;
}

// Walks from the bone up to its root, putting each ancestor's matrix on the left. For a chain 0,
// 1, 2 the result for bone 2 is L0 * L1 * L2.
glm::mat4 SkeletonAsset::GetBoneModelMatrix(int32_t index) const {
    glm::mat4 result(1.0f);
    const size_t count = bones.size();
    for (size_t step = 0; index >= 0; ++step) {
        // A parent cycle ends after at most bone count plus one steps.
        if (static_cast<size_t>(index) >= count || step > count) break;
        const SkeletonBone& b = bones[static_cast<size_t>(index)];
        result = GetSkeletonLocalMatrix(b.position, b.rotation) * result;
        index = b.parent;
    }
    return result;
}

// Rotates first, then translates. The angle order must match the extraction in
// BuildSkeletonAssetFromModel, or a built skeleton would not reproduce the model's pose.
glm::mat4 GetSkeletonLocalMatrix(const glm::vec3& position, const glm::vec3& rotationDegrees) {
    const glm::vec3 r = rotationDegrees * 0.017453292f;
    return glm::translate(glm::mat4(1.0f), position) * glm::eulerAngleXYZ(r.x, r.y, r.z);
}

// Appends to the full name, so "a.fbx" gives "a.fbx.zorvskel" and "a.glb" beside it gets a file of
// its own.
std::string GetSkeletonAssetPath(const std::string& modelPath) { return modelPath + ".zorvskel"; }

// Fails only when the text does not parse within the bounds or is not an object; out has been
// reset by then. Faulty members inside the document are skipped, clamped or defaulted instead.
bool ParseSkeletonAsset(const std::string& text, SkeletonAsset& out) {
    out = SkeletonAsset{};
    // A skeleton needs four levels of nesting: document, list, entry and vector.
    constexpr core::DocumentBounds kBounds{.maxBytes = kMaxSkeletonDocumentBytes, .maxDepth = 8, .maxValues = 1u << 20};
    const std::optional<json> parsed = core::ParseJsonDocument(text, kBounds);
    if (!parsed || !parsed->is_object()) return false;
    const json& doc = *parsed;
    out.source = json_read::StringOr(json_read::Member(doc, "source"));
    if (const json* bones = json_read::Member(doc, "bones"); bones && bones->is_array()) {
        for (const json& e : *bones) {
            if (!e.is_object()) continue;
            SkeletonBone b;
            b.name = json_read::StringOr(json_read::Member(e, "name"));
            const json* parent = json_read::Member(e, "parent");
            if (parent && parent->is_number_integer()) {
                // Out-of-range values are cut to the i32 range.
                const int64_t p = parent->is_number_unsigned() ? static_cast<int64_t>(std::min<uint64_t>(parent->get<uint64_t>(), INT32_MAX))
                                                               : parent->get<int64_t>();
                // For example, 5000000000 becomes 2147483647, which GetBoneModelMatrix then treats
                // as the end of the chain because it lies beyond the bone list.
                b.parent = static_cast<int32_t>(std::clamp<int64_t>(p, INT32_MIN, INT32_MAX));
            }
            b.position = json_read::Vec3OrZero(json_read::Member(e, "position"));
            b.rotation = json_read::Vec3OrZero(json_read::Member(e, "rotation"));
            out.bones.push_back(std::move(b));
        }
    }
    if (const json* sockets = json_read::Member(doc, "sockets"); sockets && sockets->is_array()) {
        for (const json& e : *sockets) {
            if (!e.is_object()) continue;
            SkeletonSocket s;
            s.name = json_read::StringOr(json_read::Member(e, "name"));
            // Sockets are looked up by name, so a nameless one is dropped. A nameless bone is
            // kept, because parents refer to bones by position.
            if (s.name.empty()) continue;
            const json* bone = json_read::Member(e, "bone");
            // The bone may be given by name or by index. An index is turned into a name through
            // the bones read above, so the bones have to be parsed first.
            if (bone && bone->is_string()) {
                s.bone = bone->get<std::string>();
            } else if (bone && bone->is_number_integer()) {
                // is_number_integer() also holds for unsigned values, so the sign is tested only
                // on the signed form; a huge unsigned value read as int64_t could look negative.
                const bool negative = !bone->is_number_unsigned() && bone->get<int64_t>() < 0;
                if (!negative) {
                    const uint64_t i = bone->get<uint64_t>();
                    if (i < out.bones.size()) s.bone = out.bones[i].name;
                }
            }
            s.position = json_read::Vec3OrZero(json_read::Member(e, "position"));
            s.rotation = json_read::Vec3OrZero(json_read::Member(e, "rotation"));
            out.sockets.push_back(std::move(s));
        }
    }
    return true;
}

namespace {

// Exactly three finite numbers.
bool ReadVec3(const json& object, const char* key, glm::vec3& out, std::string& why) {
    const json* v = core::JsonMember(object, key);
    // A missing member is no error; out keeps the value it came with.
    if (!v) return true;
    if (!v->is_array() || v->size() != 3) {
        why = std::string("\"") + key + "\" is not an array of three numbers";
        return false;
    }
    // Collected in a local, so a bad third number does not leave out half written.
    glm::vec3 read(0.0f);
    for (int i = 0; i < 3; ++i) {
        if (!core::ReadJsonNumberValue((*v)[static_cast<size_t>(i)], key, read[i], &why)) return false;
    }
    out = read;
    return true;
}

// Succeeds with out set to null when the member is missing, which the caller counts as zero
// entries. The limit is tested before any entry is read.
bool ReadArray(const json& doc, const char* key, size_t limit, const json*& out, std::string& why) {
    out = core::JsonMember(doc, key);
    if (!out) return true;
    if (!out->is_array()) {
        why = std::string("\"") + key + "\" is not an array";
        return false;
    }
    if (out->size() > limit) {
        why = std::string("\"") + key + "\" holds " + std::to_string(out->size()) + " entries, more than " +
              std::to_string(limit);
        return false;
    }
    return true;
}

}  // namespace

bool operator==(const SkeletonBone& a, const SkeletonBone& b) {
    return a.name == b.name && a.parent == b.parent && a.position == b.position && a.rotation == b.rotation;
}
bool operator==(const SkeletonSocket& a, const SkeletonSocket& b) {
    return a.name == b.name && a.bone == b.bone && a.position == b.position && a.rotation == b.rotation;
}
// Order counts, since parents are positions in the list. Floats are compared exactly, with no
// tolerance.
bool operator==(const SkeletonAsset& a, const SkeletonAsset& b) {
    return a.source == b.source && a.bones == b.bones && a.sockets == b.sockets;
}

// Writes out only on success, unlike ParseSkeletonAsset, which clears it first. The error is a
// phrase about the document or one entry, without the file's path.
bool ParseSkeletonDocument(std::string_view text, SkeletonAsset& out, std::string& error) {
    constexpr core::DocumentBounds kBounds{.maxBytes = kMaxSkeletonDocumentBytes, .maxDepth = 8, .maxValues = 1u << 20};
    std::string why;
    const std::optional<json> parsed = core::ParseJsonDocument(text, kBounds, &why);
    if (!parsed || !parsed->is_object()) {
        // Chooses the message by the wording of the parser's reason, so the "nested deeper" prefix
        // has to stay in step with ParseJsonDocument.
        error = !parsed && why.starts_with("nested deeper") ? "it nests too deep"
                : !parsed && !core::IsJsonSyntaxError(why) ? "it holds " + why
                                                           : "it is not a JSON object";
        return false;
    }
    const json& doc = *parsed;
    SkeletonAsset read;
    // Starts as the accepted value, so a type that the reader leaves untouched passes the check
    // below.
    std::string type = "skeleton";
    if (!core::ReadJsonString(doc, "type", type, &error) || !core::ReadJsonString(doc, "source", read.source, &error)) return false;
    if (type != "skeleton") {
        // Cut to 64 characters to keep the message short whatever the document holds.
        error = "its type is \"" + type.substr(0, 64) + "\", not \"skeleton\"";
        return false;
    }
    const json* bones = nullptr;
    const json* sockets = nullptr;
    if (!ReadArray(doc, "bones", kMaxSkeletonDocumentBones, bones, error) ||
        !ReadArray(doc, "sockets", kMaxSkeletonDocumentSockets, sockets, error)) {
        return false;
    }
    const size_t boneCount = bones ? bones->size() : 0;
    for (size_t i = 0; i < boneCount; ++i) {
        const json& e = (*bones)[i];
        SkeletonBone b;
        std::string why;
        // A reader that fails sets why and ends the chain, so the branch below runs only when
        // every field was read and the parent is out of range. With three bones, parents -1 to 2
        // pass and 3 is refused. A parent may come later in the list; cycles are left to the step
        // limit in GetBoneModelMatrix.
        if (!e.is_object()) why = "is not an object";
        else if (core::ReadJsonString(e, "name", b.name, &why) && core::ReadJsonInteger(e, "parent", b.parent, &why) &&
                 ReadVec3(e, "position", b.position, why) && ReadVec3(e, "rotation", b.rotation, why) &&
                 (b.parent < -1 || b.parent >= static_cast<int64_t>(boneCount))) {
            why = "parent " + std::to_string(b.parent) + " names no bone";
        }
        if (!why.empty()) {
            error = "bone " + std::to_string(i) + ": " + why;
            return false;
        }
        read.bones.push_back(std::move(b));
    }
    const size_t socketCount = sockets ? sockets->size() : 0;
    for (size_t i = 0; i < socketCount; ++i) {
        const json& e = (*sockets)[i];
        SkeletonSocket s;
        std::string why;
        // Works like the bone chain, with the empty name as the last test. Here the bone is read
        // as a string only; an index is not resolved as in ParseSkeletonAsset.
        if (!e.is_object()) why = "is not an object";
        else if (core::ReadJsonRequired(e, "name", s.name, &why) && core::ReadJsonString(e, "bone", s.bone, &why) &&
                 ReadVec3(e, "position", s.position, why) && ReadVec3(e, "rotation", s.rotation, why) && s.name.empty()) {
            why = "has an empty name";
        }
        if (!why.empty()) {
            error = "socket " + std::to_string(i) + ": " + why;
            return false;
        }
        read.sockets.push_back(std::move(s));
    }
    out = std::move(read);
    return true;
}

bool ReadSkeletonDocument(const std::string& path, SkeletonAsset& out, std::string& error) {
    std::string refusal;
    const std::optional<asset::ByteVector> bytes =
        asset::VirtualFileSystem::Get().ReadFile(path, kMaxSkeletonDocumentBytes, &refusal);
    if (!bytes) {
        // Prefers the file system's own reason and falls back to a general one when it gives none.
        error = refusal.empty() ? "it cannot be read" : refusal;
        return false;
    }
    return ParseSkeletonDocument({reinterpret_cast<const char*>(bytes->data()), bytes->size()}, out, error);
}

// An unreadable or empty file leaves out untouched, while text that fails to parse leaves it
// reset.
bool LoadSkeletonAsset(const std::string& path, SkeletonAsset& out) {
    std::optional<asset::ByteVector> bytes = asset::VirtualFileSystem::Get().ReadFile(path, kMaxSkeletonDocumentBytes);
    if (!bytes || bytes->empty()) return false;
    return ParseSkeletonAsset(std::string(bytes->begin(), bytes->end()), out);
}

// Returns null when the skeleton could not be loaded. The cache owns the asset, so the pointer is
// good only until the cache is next cleared, which a successful SaveSkeletonAsset also does. The
// lock is held during the load, so concurrent callers for one path read the file once.
const SkeletonAsset* GetSkeletonAsset(const std::string& modelPath) {
    std::lock_guard<std::mutex> lock(CacheMutex());
    // A new entry starts as null and stays so if the load fails. Later calls then return null
    // without touching the disk until the cache is cleared.
    auto [it, inserted] = Cache().try_emplace(modelPath);
    if (!inserted) return it->second.get();
    auto record = std::make_unique<SkeletonAsset>();
    if (LoadSkeletonAsset(GetSkeletonAssetPath(modelPath), *record)) it->second = std::move(record);
    return it->second.get();
}

void ClearSkeletonAssetCache() {
    std::lock_guard<std::mutex> lock(CacheMutex());
    Cache().clear();
}

// Sockets are written with the bone's name, so one that was read by index comes back by name.
std::string SkeletonAssetToJson(const SkeletonAsset& asset) {
    json doc = json::object();
    doc["type"] = "skeleton";
    doc["source"] = asset.source;
    json bones = json::array();
    for (const SkeletonBone& b : asset.bones)
        bones.push_back({{"name", b.name},
                         {"parent", b.parent},
                         {"position", json_read::Vec3Json(b.position)},
                         {"rotation", json_read::Vec3Json(b.rotation)}});
    doc["bones"] = std::move(bones);
    json sockets = json::array();
    for (const SkeletonSocket& s : asset.sockets)
        sockets.push_back({{"name", s.name},
                           {"bone", s.bone},
                           {"position", json_read::Vec3Json(s.position)},
                           {"rotation", json_read::Vec3Json(s.rotation)}});
    doc["sockets"] = std::move(sockets);
    return json_read::Dump(doc);
}

bool SaveSkeletonAsset(const std::string& path, const SkeletonAsset& asset) {
    const bool ok = platform::WriteFileAtomic(path, SkeletonAssetToJson(asset) + "\n");
    // The cache is keyed by model path and only the file path is known here, so all entries go,
    // including remembered failures. A failed write leaves the cache as it was.
    if (ok) ClearSkeletonAssetCache();
    return ok;
}

// Fills bones and source only; sockets stay empty. The error pointer may be null.
bool BuildSkeletonAssetFromModel(const std::string& modelPath, SkeletonAsset& out, std::string* error,
                                 ModelData* loaded) {
    out = SkeletonAsset{};
    if (!ModelFileExists(modelPath)) {
        if (error) *error = "model not found: " + modelPath;
        return false;
    }
    ModelData local;
    // With loaded given, the caller gets the whole model and need not load it again. It is filled
    // even when the function then fails for want of a skeleton.
    ModelData& model = loaded ? *loaded : local;
    model = LoadModel(modelPath);
    if (!model.loaded) {
        if (error) *error = "model did not load: " + modelPath;
        return false;
    }
    if (!model.hasSkeleton || model.skeleton.boneCount == 0) {
        if (error) *error = "the model has no skeleton: " + modelPath;
        return false;
    }
    out.source = modelPath;
    for (uint32_t i = 0; i < std::min(model.skeleton.boneCount, kMaxBones); ++i) {
        const Bone& b = model.skeleton.bones[i];
        SkeletonBone sb;
        sb.name = std::string(b.Name());
        sb.parent = b.parent;
        sb.position = b.position;
        float x = 0, y = 0, z = 0;
        // Goes from quaternion to matrix to radians, then to degrees: a quarter turn about x comes
        // out as about 1.5708 and is stored as 90.
        glm::extractEulerAngleXYZ(glm::mat4_cast(b.rotation), x, y, z);
        sb.rotation = glm::vec3(x, y, z) * 57.29578f;
        out.bones.push_back(std::move(sb));
    }
    return true;
}

}  // namespace zorv::rhi
