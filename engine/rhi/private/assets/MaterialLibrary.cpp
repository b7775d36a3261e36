/*
 * Turns material documents into parameter records and copies those onto entities.
 * UpdateMaterialComponents collects the entities whose material is unapplied or was applied at
 * another generation, asks the library for each path's record, resolves its texture paths to ids
 * and overwrites the entity's params. A record missing from the cache is loaded from its document,
 * and an instance first loads its parent and then lays its own overrides on top. Records, failed
 * paths, texture ids and the generation live in one shared library object, while a static map
 * remembers the generation each entity slot last received. Invalidate drops records and raises the
 * generation, so the next update reapplies them.
 */
#include "rhi/assets/MaterialLibrary.h"

#include <cctype>
#include <vector>

#include "asset/DocumentRead.h"
#include "asset/ContentDocumentScope.h"
#include "asset/VirtualFileSystem.h"
#include "core/JsonRead.h"
#include "core/Log.h"
#include "core/LoggedName.h"
#include "world/FixedText.h"
#include "world/World.h"

namespace zorv::rhi {

using nlohmann::json;

// One table serves ReadCompiledMaterial, ApplyMaterialOverrides and MaterialToJson, so an entry
// added here is read, overridden and written alike. The array size has to grow with the list: a
// list shorter than the size would leave empty entries at the end that those loops still visit.
const MaterialFloatKey kMaterialFloatKeys[19] = {
    {"metallic", [](MaterialParamsComponent& p) -> float& { return p.metallic; }},
    {"roughness", [](MaterialParamsComponent& p) -> float& { return p.roughness; }},
    {"ambientOcclusion", [](MaterialParamsComponent& p) -> float& { return p.ao; }},
    {"transmission", [](MaterialParamsComponent& p) -> float& { return p.transmission; }},
    {"ior", [](MaterialParamsComponent& p) -> float& { return p.ior; }},
    {"clearcoat", [](MaterialParamsComponent& p) -> float& { return p.clearcoat; }},
    {"thinFilmThickness", [](MaterialParamsComponent& p) -> float& { return p.thinFilmThickness; }},
    {"anisotropy", [](MaterialParamsComponent& p) -> float& { return p.anisotropy; }},
    {"subsurface", [](MaterialParamsComponent& p) -> float& { return p.subsurface; }},
    {"hair", [](MaterialParamsComponent& p) -> float& { return p.hair; }},
    {"cloth", [](MaterialParamsComponent& p) -> float& { return p.cloth; }},
    {"eye", [](MaterialParamsComponent& p) -> float& { return p.eye; }},
    {"dispersion", [](MaterialParamsComponent& p) -> float& { return p.dispersion; }},
    {"heightScale", [](MaterialParamsComponent& p) -> float& { return p.heightScale; }},
    {"uvScaleU", [](MaterialParamsComponent& p) -> float& { return p.uvScale.x; }},
    {"uvScaleV", [](MaterialParamsComponent& p) -> float& { return p.uvScale.y; }},
    {"uvOffsetU", [](MaterialParamsComponent& p) -> float& { return p.uvOffset.x; }},
    {"uvOffsetV", [](MaterialParamsComponent& p) -> float& { return p.uvOffset.y; }},
    {"uvRotation", [](MaterialParamsComponent& p) -> float& { return p.uvRotation; }},
};

namespace {

// Entity slot index -> generation at which its material was last applied.
std::unordered_map<uint32_t, uint32_t>& RefreshMap() {
    // The key is the slot index alone, without the entity's own generation. An entity that takes
    // over a slot is therefore recognised by `applied` being false on its component, not by this
    // map.
    static std::unordered_map<uint32_t, uint32_t> map;
    return map;
}

// Gives null both for a missing key and for a value that is not an object, so lookups can be
// chained without checking in between. The pointer aims into `obj` and lasts only as long as that
// document is left unchanged.
const json* Member(const json& obj, const char* key) {
    if (!obj.is_object()) return nullptr;
    auto it = obj.find(key);
    return it == obj.end() ? nullptr : &*it;
}

// Exactly N elements, each a number or a boolean; anything else leaves the target alone.
template <size_t N>
bool ReadFloats(const json* v, float (&out)[N]) {
    if (!v || !v->is_array() || v->size() != N) return false;
    // Elements are collected here first, so an array such as [1, 2, "x"] is refused as a whole and
    // `out` does not end up half written.
    float tmp[N];
    for (size_t i = 0; i < N; ++i) {
        const json& e = (*v)[i];
        if (e.is_boolean()) tmp[i] = e.get<bool>() ? 1.0f : 0.0f;
        else if (e.is_number()) tmp[i] = core::JsonToFloat(e);  // clamped: infinity would save as null
        else return false;
    }
    for (size_t i = 0; i < N; ++i) out[i] = tmp[i];
    return true;
}

// Stricter than ReadFloats: a boolean is refused here, so "metallic": true changes nothing, while
// true inside an "emissive" array counts as 1.
bool ReadNumber(const json* v, float& out) {
    if (!v || !v->is_number()) return false;
    out = core::JsonToFloat(*v);
    return true;
}

void ApplyVec4(const json* v, glm::vec4& target) {
    float f[4];
    if (ReadFloats(v, f)) target = glm::vec4(f[0], f[1], f[2], f[3]);
}
void ApplyVec3(const json* v, glm::vec3& target) {
    float f[3];
    if (ReadFloats(v, f)) target = glm::vec3(f[0], f[1], f[2]);
}

// Either sign is enough, and an "overrides" member counts whatever its type.
bool IsInstance(const std::string& path, const json& doc) {
    return Member(doc, "overrides") != nullptr || GetLowerExtension(path) == ".matinst";
}

}  // namespace

// Directories are cut off first, so a dot in a folder name does not count: "a.b/Wood.MatInst"
// gives ".matinst" and "a.b/Wood" gives nothing. A name whose only dot comes first, such as
// ".matinst", has no extension either.
std::string GetLowerExtension(const std::string& path) {
    const size_t slash = path.find_last_of("/\\");
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    if (name == "." || name == "..") return {};
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos || dot == 0) return {};
    std::string ext = name.substr(dot);
    // tolower is undefined for negative values other than EOF, and a plain char can be negative
    // for non-ASCII bytes, hence the cast.
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext;
}

MaterialLibrary& MaterialLibrary::Instance() {
    static MaterialLibrary library;
    return library;
}

// Both outcomes are remembered: a path that failed is logged once and then answers null without
// touching the file until Invalidate. The returned pointer aims into the cache, so it must not be
// kept across an Invalidate that erases the entry.
const MaterialRecord* MaterialLibrary::Get(const std::string& path) {
    if (auto it = m_records.find(path); it != m_records.end()) return &it->second;
    if (m_failedPaths.count(path)) return nullptr;
    MaterialRecord record;
    std::string error;
    if (LoadMaterialFile(path, record, &error, 0)) return &m_records.emplace(path, std::move(record)).first->second;
    core::Log<"Rendering">(core::LogLevel::Warning, "Material {}: {}", path, error);
    m_failedPaths.insert(path);
    return nullptr;
}

// The colour space is part of the key, so one file used both ways gets two entries, "1|a.png" and
// "0|a.png". A failed load is stored as well, which keeps the warning from repeating. Invalidate
// leaves these ids alone; a change of renderer clears them.
uint32_t MaterialLibrary::ResolveTexture(const std::string& path, bool srgb) {
    if (path.empty()) return 0;
    const std::string key = std::string(srgb ? "1|" : "0|") + path;
    if (auto it = m_textureIds.find(key); it != m_textureIds.end()) return it->second;
    if (!m_renderer) return 0;  // nothing to load into before the first frame
    const uint32_t id = m_renderer->LoadTexture(path, srgb);
    m_textureIds.emplace(key, id);
    if (id == kNoTexture) core::Log<"Rendering">(core::LogLevel::Warning, "Material texture {} did not load", path);
    return id;
}

void MaterialLibrary::Invalidate(const std::string& path) {
    if (path.empty()) {
        m_records.clear();
    } else {
        m_records.erase(path);
        // Any instance may inherit from the changed document.
        std::erase_if(m_records, [](const auto& entry) { return GetLowerExtension(entry.first) == ".matinst"; });
    }
    // All failures are forgotten, not just this path's, so a document that was missing before gets
    // another try. The new generation makes UpdateMaterialComponents revisit every entity with a
    // material, not only the users of `path`.
    m_failedPaths.clear();
    ++m_generation;
}

// Leaves `doc` untouched unless it returns true. The bounds come to 16,777,216 bytes, 64 levels of
// nesting and 1,048,576 values.
bool ReadMaterialJson(const std::string& path, json& doc, std::string* error) {
    // Material graphs of a few hundred nodes, and their compiled parameters.
    constexpr core::DocumentBounds kMaterialBounds{.maxBytes = 16u << 20, .maxDepth = 64, .maxValues = 1u << 20};
    std::string why;
    std::optional<json> parsed = asset::ReadJsonDocument(path, kMaterialBounds, &why);
    // The reason comes back only as text, so this test depends on the reader's exact wording.
    if (!parsed && why == "not found") {
        if (error) *error = "not found: " + path;
        return false;
    }
    if (!parsed && !core::IsJsonSyntaxError(why)) {
        if (error) *error = why + ": " + path;
        return false;
    }
    // What gets here is either a syntax error or a document that parsed; the latter still has to
    // have an object at its root.
    if (!parsed || !parsed->is_object()) {
        if (error) *error = "not a material file (bad JSON): " + path;
        return false;
    }
    doc = std::move(*parsed);
    return true;
}

// Fails only when the section is not an object. A member that is absent or of the wrong type keeps
// what the record already held, which is the default when LoadMaterialFile passes a fresh record.
bool ReadCompiledMaterial(const json& compiled, MaterialRecord& record) {
    if (!compiled.is_object()) return false;
    ApplyVec4(Member(compiled, "baseColor"), record.params.baseColor);
    ApplyVec3(Member(compiled, "emissive"), record.params.emissive);
    for (const MaterialFloatKey& k : kMaterialFloatKeys) ReadNumber(Member(compiled, k.key), k.field(record.params));
    if (const json* textures = Member(compiled, "textures"); textures && textures->is_object()) {
        for (uint32_t s = 0; s < kMaterialTextureSlotCount; ++s) {
            const json* t = Member(*textures, kMaterialTextureSlotNames[s]);
            if (t && t->is_string()) record.texturePaths[s] = t->get<std::string>();
        }
    }
    return true;
}

// An entry like {"metallic": {"override": true, "value": 0.5}} yields the 0.5. With the switch off
// or the value absent the result is null, which the readers take as "leave the target alone", so
// the inherited value stands.
const json* FindMaterialOverride(const json& overrides, const char* name) {
    const json* member = Member(overrides, name);
    if (!member || !member->is_object()) return nullptr;
    const json* on = Member(*member, "override");
    // A switch that is not a boolean counts as off.
    if (!on || !on->is_boolean() || !on->get<bool>()) return nullptr;
    return Member(*member, "value");
}

// Expects `params` to hold the inherited values already. The order decides between names that
// share a field: "ambientOcclusion" from the table beats "ao", and "tiling" beats "uvScaleU" and
// "uvScaleV". Texture paths are not reachable from here, so an instance keeps its parent's
// textures.
void ApplyMaterialOverrides(const json& overrides, MaterialParamsComponent& params) {
    ApplyVec4(FindMaterialOverride(overrides, "baseColor"), params.baseColor);
    ApplyVec3(FindMaterialOverride(overrides, "emissive"), params.emissive);
    ReadNumber(FindMaterialOverride(overrides, "ao"), params.ao);
    for (const MaterialFloatKey& k : kMaterialFloatKeys) ReadNumber(FindMaterialOverride(overrides, k.key), k.field(params));
    float tiling[2];
    if (ReadFloats(FindMaterialOverride(overrides, "tiling"), tiling)) params.uvScale = glm::vec2(tiling[0], tiling[1]);
}

// Get starts at depth 0, so a chain may hold nine documents. With A and B naming each other as
// parent, the call at depth 9 is refused, the instance at depth 8 falls back to defaults, and the
// overrides are applied on the way back: a loop costs a warning, not the material.
bool LoadMaterialFile(const std::string& path, MaterialRecord& record, std::string* error, int depth) {
    if (depth > 8) {
        if (error) *error = "material instance parents nest too deep (a loop?) at " + path;
        return false;
    }
    json doc;
    if (!ReadMaterialJson(path, doc, error)) return false;
    // Tested before "compiled", so a document with both sections is read as an instance and its
    // compiled part is ignored.
    if (IsInstance(path, doc)) {
        record = MaterialRecord{};
        const json* parentValue = Member(doc, "parent");
        const std::string parent = parentValue && parentValue->is_string() ? parentValue->get<std::string>() : "";
        if (!parent.empty()) {
            std::string parentError;
            if (!LoadMaterialFile(parent, record, &parentError, depth + 1)) {
                core::Log<"Rendering">(core::LogLevel::Warning, "Material instance {}: parent {} ({}); using defaults",
                                       core::LoggedName(path), core::LoggedName(parent), core::LoggedName(parentError));
                // Cleared again so that nothing a failed parent load may have written is
                // inherited.
                record = MaterialRecord{};
            }
        }
        // An instance succeeds even without a usable parent. Overrides that are not an object
        // change nothing, since no lookup in them finds a member.
        if (const json* overrides = Member(doc, "overrides")) ApplyMaterialOverrides(*overrides, record.params);
        return true;
    }
    if (const json* compiled = Member(doc, "compiled")) {
        record = MaterialRecord{};
        return ReadCompiledMaterial(*compiled, record);
    }
    if (error)
        *error = "material has no compiled section (open and save it in the Material Editor): " + path;
    return false;
}

void ApplyMaterialRecord(MaterialLibrary& library, const MaterialRecord& record, MaterialParamsComponent& params) {
    uint32_t ids[kMaterialTextureSlotCount];
    for (uint32_t s = 0; s < kMaterialTextureSlotCount; ++s)
        ids[s] = library.ResolveTexture(record.texturePaths[s], kMaterialTextureSlotSrgb[s]);
    // Replaces the whole component, so the texture ids have to be set after it. Values put on the
    // entity earlier, such as the base colour texture from the mesh import, are lost here.
    params = record.params;
    params.baseColorTexture = ids[static_cast<int>(MaterialTextureSlot::Albedo)];
    params.normalTexture = ids[static_cast<int>(MaterialTextureSlot::Normal)];
    params.occlusionRoughnessMetallicTexture = ids[static_cast<int>(MaterialTextureSlot::Orm)];
    params.emissiveTexture = ids[static_cast<int>(MaterialTextureSlot::Emissive)];
    params.extraTextures[0] = ids[static_cast<int>(MaterialTextureSlot::Ao)];
    params.heightTexture = ids[static_cast<int>(MaterialTextureSlot::Height)];
}

// Writes the shape ReadCompiledMaterial reads. Slots without a path are left out and read back as
// empty.
json MaterialToJson(const MaterialRecord& record) {
    // A copy, because the table's accessors take a non-const reference.
    MaterialParamsComponent p = record.params;
    json out = json::object();
    out["baseColor"] = {p.baseColor.r, p.baseColor.g, p.baseColor.b, p.baseColor.a};
    out["emissive"] = {p.emissive.r, p.emissive.g, p.emissive.b};
    for (const MaterialFloatKey& k : kMaterialFloatKeys) out[k.key] = k.field(p);
    json textures = json::object();
    for (uint32_t s = 0; s < kMaterialTextureSlotCount; ++s)
        if (!record.texturePaths[s].empty()) textures[kMaterialTextureSlotNames[s]] = record.texturePaths[s];
    out["textures"] = std::move(textures);
    return out;
}

void UpdateMaterialComponents(core::World& world, RenderAssetHost& renderer) {
    MaterialLibrary& lib = MaterialLibrary::Instance();
    auto& refresh = RefreshMap();
    // Texture ids belong to the renderer that made them, so on the first call or with another
    // renderer they are dropped and every entity is due again. The records hold paths, not ids,
    // and are kept.
    if (lib.m_renderer != &renderer) {
        lib.m_renderer = &renderer;
        lib.m_textureIds.clear();
        refresh.clear();
        ++lib.m_generation;
    }
    const uint32_t generation = lib.m_generation;
    // Collected first and changed afterwards, so that AddComponent does not run inside the walk
    // over the components.
    std::vector<EntityID> pending;
    world.Each<MaterialComponent>([&](EntityID e, MaterialComponent& c) {
        auto it = refresh.find(e.index);
        if (!c.applied || it == refresh.end() || it->second != generation) pending.push_back(e);
    });
    for (EntityID e : pending) {
        MaterialComponent& c = world.GetComponent<MaterialComponent>(e);
        // Marked before the checks below, so an entity with an empty, refused or failing path is
        // not tried again on every call; a new generation or a cleared `applied` brings it back.
        c.applied = true;
        refresh[e.index] = generation;
        const std::string path(core::TextOf(c.path));
        if (path.empty() || !asset::VirtualFileSystem::Get().AllowsScenePath("material", path)) continue;
        // Lives to the end of the iteration and so spans both the record's load and the texture
        // loads in ApplyMaterialRecord.
        const asset::ContentDocumentScope document(path);
        const MaterialRecord* record = lib.Get(path);
        // Without a record the entity's present params stay as they are.
        if (!record) continue;
        if (!world.HasComponent<MaterialParamsComponent>(e)) world.AddComponent(e, MaterialParamsComponent{});
        ApplyMaterialRecord(lib, *record, world.GetComponent<MaterialParamsComponent>(e));
    }
}

}  // namespace zorv::rhi
