/*
 * Turns character descriptors from JSON text into structs and back, and follows the face rig path
 * a descriptor holds. Loading reads the file under a size limit and hands the text to
 * ParseDigitalHumanDescriptor, which checks types and shape but not completeness. Validate is the
 * separate step that demands the required fields and LOD order, so a successful parse alone does
 * not mean a usable character. Failures return false with a message in error; the first one ends
 * the work.
 */
#include "anim/DigitalHumanDescriptor.h"

#include <optional>

#include <nlohmann/json.hpp>

#include "anim/FaceRigAsset.h"
#include "asset/PakFormat.h"
#include "asset/VirtualFileSystem.h"
#include "core/JsonRead.h"
#include "core/JsonWrite.h"

namespace zorv::anim {

using nlohmann::json;

namespace {

// Both tables are indexed by the enum's numeric value, so their order must follow the enumerators.
// These strings are also what is written to disk, so renaming one makes existing files read back
// as unspecified.
constexpr const char* kGenderNames[] = {"unspecified", "female", "male", "nonbinary"};
constexpr const char* kAgeNames[] = {"unspecified", "child", "teen", "young_adult", "adult", "elderly"};

// The shared strict reader, with the descriptor's own message.
bool ReadString(const json& obj, const char* key, std::string& out, std::string& error) {
    if (core::ReadJsonString(obj, key, out)) return true;
    error = std::string("expected a string for \"") + key + "\"";
    return false;
}

// A missing key is not an error and leaves the list as it was. Entries are appended as they are
// read, so those before a bad one remain in out after a failure. The lod numbers are taken as
// written; Validate checks their order.
bool ReadLodList(const json& doc, const char* key, std::vector<DigitalHumanLod>& out, std::string& error) {
    const auto it = doc.find(key);
    if (it == doc.end()) return true;
    if (!it->is_array()) {
        error = "expected array for LOD list";
        return false;
    }
    for (const json& e : *it) {
        if (!e.is_object()) {
            error = std::string("expected an object in \"") + key + "\"";
            return false;
        }
        DigitalHumanLod lod;
        if (!core::ReadJsonInteger(e, "lod", lod.lod)) {
            error = std::string("expected an unsigned 32-bit \"lod\" in \"") + key + "\"";
            return false;
        }
        if (!ReadString(e, "mesh", lod.mesh, error)) return false;
        out.push_back(std::move(lod));
    }
    return true;
}

// The same walk for any element type: fill reads one object into a default-constructed item and
// must set error itself when it returns false, since this function adds no message of its own in
// that case.
template <typename T, typename Fill>
bool ReadObjectList(const json& doc, const char* key, const char* notArray, std::vector<T>& out, std::string& error,
                    Fill fill) {
    const auto it = doc.find(key);
    if (it == doc.end()) return true;
    if (!it->is_array()) {
        error = notArray;
        return false;
    }
    for (const json& e : *it) {
        if (!e.is_object()) {
            error = std::string("expected an object in \"") + key + "\"";
            return false;
        }
        T item;
        if (!fill(e, item)) return false;
        out.push_back(std::move(item));
    }
    return true;
}

json LodsToJson(const std::vector<DigitalHumanLod>& lods) {
    json a = json::array();
    // Each inner pair starts with a string, so the library builds an object such as {"lod": 0,
    // "mesh": "..."} rather than a nested array.
    for (const DigitalHumanLod& l : lods) a.push_back({{"lod", l.lod}, {"mesh", l.mesh}});
    return a;
}

}  // namespace

DigitalHumanGender GenderFromString(std::string_view text) {
    // Starts at 1 because entry 0 is the fallback anyway: "unspecified" and unknown text give the
    // same result. The match is exact, so "Female" with a capital is unspecified too.
    for (uint8_t i = 1; i < std::size(kGenderNames); ++i)
        if (text == kGenderNames[i]) return static_cast<DigitalHumanGender>(i);
    return DigitalHumanGender::Unspecified;
}

const char* GenderToString(DigitalHumanGender gender) {
    const auto i = static_cast<uint8_t>(gender);
    // An enum can hold a value outside its enumerators after a cast; the bound check maps such a
    // value to "unspecified" instead of reading past the table.
    return i < std::size(kGenderNames) ? kGenderNames[i] : kGenderNames[0];
}

DigitalHumanAge AgeFromString(std::string_view text) {
    // For example "young_adult" matches at index 3, which is DigitalHumanAge::YoungAdult.
    for (uint8_t i = 1; i < std::size(kAgeNames); ++i)
        if (text == kAgeNames[i]) return static_cast<DigitalHumanAge>(i);
    return DigitalHumanAge::Unspecified;
}

const char* AgeToString(DigitalHumanAge age) {
    const auto i = static_cast<uint8_t>(age);
    return i < std::size(kAgeNames) ? kAgeNames[i] : kAgeNames[0];
}

// Through the content view, so a descriptor or face rig named from outside the open project is never read.
bool ReadWholeTextFile(const std::string& path, std::uint64_t maxBytes, std::string& text, std::string& refusal) {
    // On failure text is left untouched, and callers build their message from refusal.
    std::optional<asset::ByteVector> read = asset::VirtualFileSystem::Get().ReadFile(path, maxBytes, &refusal);
    if (!read) return false;
    text.assign(read->begin(), read->end());
    return true;
}

std::string JsonParseMessage(const std::exception& e) { return JsonParseMessage(std::string_view(e.what())); }

// Cuts at the first marker found, then trims the separators left dangling. "unexpected end of
// input; last read: 'ab'" becomes "unexpected end of input", and "while parsing 'ab'" becomes
// "while parsing".
std::string JsonParseMessage(std::string_view parseError) {
    std::string message(parseError);
    // The library quotes the token it stopped at ("last read: '...'", "parsing '...'").
    if (const size_t at = message.find("; last read:"); at != std::string::npos) message.resize(at);
    if (const size_t at = message.find('\''); at != std::string::npos) message.resize(at);
    while (!message.empty() && (message.back() == ' ' || message.back() == ';' || message.back() == ':'))
        message.pop_back();
    return message;
}

bool LoadDigitalHumanDescriptor(const std::string& path, DigitalHumanDescriptor& descriptor, std::string& error) {
    std::string text, refusal;
    if (!ReadWholeTextFile(path, kMaxDescriptorBytes, text, refusal)) {
        // The reason in brackets appears only when the read gave one; a missing file yields just
        // the path.
        error = "could not open file: " + path + (refusal.empty() ? "" : " (" + refusal + ")");
        return false;
    }
    return ParseDigitalHumanDescriptor(text, descriptor, error);
}

// Fields are written straight into descriptor as they are read, so after a failure it holds a
// partial mix and should be discarded.
bool ParseDigitalHumanDescriptor(std::string_view text, DigitalHumanDescriptor& descriptor, std::string& error) {
    // The limits are 1 MiB of text, a depth of 16 and 65536 values. The byte limit is repeated
    // here because text can reach this function without going through the file reader.
    constexpr core::DocumentBounds kDescriptorBounds{.maxBytes = kMaxDescriptorBytes, .maxDepth = 16,
                                                     .maxValues = 64u << 10};
    std::string why;
    const std::optional<json> parsed = core::ParseJsonDocument(text, kDescriptorBounds, &why);
    if (!parsed) {
        error = "json parse: " + JsonParseMessage(why);
        return false;
    }
    const json& doc = *parsed;
    if (!doc.is_object()) {
        error = "descriptor must be a JSON object";
        return false;
    }
    if (!ReadString(doc, "name", descriptor.name, error)) return false;
    std::string gender = "unspecified", age = "unspecified";
    if (!ReadString(doc, "gender", gender, error)) return false;
    // An unknown word does not fail the parse: "robot" simply becomes Unspecified, and is written
    // back as "unspecified".
    descriptor.gender = GenderFromString(gender);
    if (!ReadString(doc, "age", age, error)) return false;
    descriptor.age = AgeFromString(age);
    if (!ReadString(doc, "archetype", descriptor.archetype, error)) return false;
    if (!ReadLodList(doc, "body_lods", descriptor.bodyLods, error)) return false;
    if (!ReadLodList(doc, "face_lods", descriptor.faceLods, error)) return false;
    // Maps each JSON key to its field. WriteDigitalHumanDescriptor spells the same keys by hand,
    // so a new path has to be added in both places or it is lost when saving.
    const std::pair<const char*, std::string*> paths[] = {
        {"skeleton", &descriptor.skeletonPath},           {"face_rig", &descriptor.faceRigAssetPath},
        {"skin_diffuse", &descriptor.skinDiffusePath},    {"skin_normal", &descriptor.skinNormalPath},
        {"skin_cavity", &descriptor.skinCavityPath},      {"skin_displ", &descriptor.skinDisplacementPath},
        {"eye_iris", &descriptor.eyeIrisPath},            {"tooth", &descriptor.toothPath},
    };
    for (const auto& [key, field] : paths)
        if (!ReadString(doc, key, *field, error)) return false;
    if (!ReadObjectList(doc, "grooms", "expected array for grooms", descriptor.grooms, error,
                        [&](const json& e, DigitalHumanGroom& g) {
                            // The && stops at the first bad member, so error describes that one.
                            return ReadString(e, "asset", g.asset, error) && ReadString(e, "slot", g.slot, error);
                        }))
        return false;
    if (!ReadObjectList(doc, "variants", "expected array for variants", descriptor.variants, error,
                        [&](const json& e, DigitalHumanVariant& v) {
                            return ReadString(e, "id", v.id, error) && ReadString(e, "material", v.material, error);
                        }))
        return false;
    return true;
}

// Writes every field, empty ones included, under the keys the parser reads. No validation happens
// here, so an incomplete descriptor can be saved too.
std::string WriteDigitalHumanDescriptor(const DigitalHumanDescriptor& d) {
    json doc = json::object();
    doc["name"] = d.name;
    doc["gender"] = GenderToString(d.gender);
    doc["age"] = AgeToString(d.age);
    doc["archetype"] = d.archetype;
    doc["body_lods"] = LodsToJson(d.bodyLods);
    doc["face_lods"] = LodsToJson(d.faceLods);
    doc["skeleton"] = d.skeletonPath;
    doc["face_rig"] = d.faceRigAssetPath;
    doc["skin_diffuse"] = d.skinDiffusePath;
    doc["skin_normal"] = d.skinNormalPath;
    doc["skin_cavity"] = d.skinCavityPath;
    doc["skin_displ"] = d.skinDisplacementPath;
    doc["eye_iris"] = d.eyeIrisPath;
    doc["tooth"] = d.toothPath;
    json grooms = json::array();
    for (const DigitalHumanGroom& g : d.grooms) grooms.push_back({{"slot", g.slot}, {"asset", g.asset}});
    doc["grooms"] = std::move(grooms);
    json variants = json::array();
    for (const DigitalHumanVariant& v : d.variants) variants.push_back({{"id", v.id}, {"material", v.material}});
    doc["variants"] = std::move(variants);
    // Invalid UTF-8 is replaced rather than thrown on.
    return core::FormatJsonDocument(doc);
}

// Each failing return uses the comma operator: it assigns the message, then yields false.
// Archetype, the remaining textures, grooms and variants are not checked and may be empty.
bool DigitalHumanDescriptor::Validate(std::string& error) const {
    if (name.empty()) return error = "name is empty", false;
    if (bodyLods.empty()) return error = "no body LODs", false;
    if (faceLods.empty()) return error = "no face LODs", false;
    if (skeletonPath.empty()) return error = "skeleton path empty", false;
    if (faceRigAssetPath.empty()) return error = "face rig path empty", false;
    if (skinDiffusePath.empty()) return error = "skin diffuse empty", false;
    const std::pair<const char*, const std::vector<DigitalHumanLod>*> lists[] = {{"body_lods", &bodyLods},
                                                                                 {"face_lods", &faceLods}};
    for (const auto& [key, list] : lists) {
        for (size_t i = 0; i < list->size(); ++i) {
            // Each entry's lod must equal its position, which rules out gaps, duplicates and a
            // wrong start: 0, 1, 2 passes, 0, 0 fails at the second entry and a list starting at 1
            // fails at the first.
            if ((*list)[i].lod != i) return error = std::string("LOD ordering broken in ") + key, false;
            if ((*list)[i].mesh.empty()) return error = std::string("empty mesh path in ") + key, false;
        }
    }
    error.clear();
    return true;
}

bool DigitalHumanDescriptor::LoadFaceRig(FaceRigAsset& asset, std::string& error, const std::string& root) const {
    if (faceRigAssetPath.empty()) {
        error = "descriptor: faceRigAssetPath is empty";
        return false;
    }
    // The check runs on the path as the document gives it, before root is put in front; root
    // itself comes from the caller and is used as is.
    if (!asset::IsSafePakEntryName(faceRigAssetPath)) {
        error = "descriptor: face rig path must stay inside the project (no absolute or \"..\" path): '" +
                faceRigAssetPath + "'";
        return false;
    }
    const std::string path = root.empty() ? faceRigAssetPath : root + "/" + faceRigAssetPath;
    return LoadFaceRigAsset(path, asset, error);
}

}  // namespace zorv::anim
