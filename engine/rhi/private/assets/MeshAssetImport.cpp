/*
 * Imports model files into the renderer's runtime mesh slots and puts the results on entities.
 * Update gathers entities not yet resolved and asks ImportModelMesh for each path's record, which
 * comes from a cache or is built from LoadMeshData's output: one merged mesh with either an atlas
 * or a single texture plus per-texture sections. Invalidate drops a path's record but sets its
 * slot ids aside, so the next import writes into the same slots, and it marks the entities using
 * the path for another Update. The import state is static and has no lock; only the table of clip
 * names has one.
 */
#include "rhi/assets/MeshAssetImport.h"

#include <algorithm>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "asset/VirtualFileSystem.h"
#include "core/Log.h"
#include "core/LoggedName.h"
#include "rhi/assets/ImageLoader.h"
#include "rhi/assets/MeshSettings.h"
#include "rhi/assets/ModelLoadReads.h"
#include "rhi/assets/ModelLoader.h"
#include "world/Components.h"
#include "world/FixedText.h"
#include "world/World.h"

namespace zorv::rhi {

namespace {

// Slots of an invalidated import: the merged mesh and its LOD levels, then its sections' meshes and theirs.
struct ReusableSlots {
    uint32_t meshID = kInvalidId;
    std::vector<uint32_t> lods;
    std::vector<uint32_t> sectionMeshes;
    std::vector<uint32_t> sectionLods;
};

// Main thread only, like every caller of this module.
struct ImportState {
    // Tells which renderer the ids below belong to; it is compared, not called through.
    const RenderAssetHost* renderer = nullptr;
    std::unordered_map<std::string, ImportedModelMesh> imports;
    std::unordered_map<std::string, uint32_t> textures;
    // Filled by Invalidate and emptied by the next import of the same path that gets as far as its
    // mesh slot.
    std::unordered_map<std::string, ReusableSlots> slotReuse;
};

ImportState& State() {
    static ImportState state;
    return state;
}

void ScalePositions(MeshData& mesh, float scale) {
    for (Vertex& v : mesh.vertices) v.position *= scale;
}

// The model's meshes grouped by the texture their material names (kept only when it
// exists), in the order the textures are first met, with their base colours in the
// vertex colours as the atlas gives them. Empty when one group would hold them all.
std::vector<MeshSectionData> GroupByTexture(const ModelData& model, const std::string& path) {
    std::vector<MeshSectionData> groups;
    std::unordered_map<std::string, size_t> groupOf;
    for (const ModelMesh& mm : model.meshes) {
        // Skipped before grouping, so an empty mesh does not open a group of its own.
        if (mm.mesh.vertices.empty()) continue;
        const bool known = mm.materialIndex < model.materials.size();
        std::string texture = known ? model.materials[mm.materialIndex].albedoTexture : std::string();
        // A missing texture is treated like none, so those meshes join the untextured group.
        // Materials naming a, a missing file, nothing and a again give two groups: a and "".
        if (!texture.empty() && !MeshAsset::TextureFileExists(texture)) texture.clear();
        // The size before the push is the index the new group will have, so the map and the vector
        // stay in step.
        auto [it, added] = groupOf.try_emplace(texture, groups.size());
        if (added) groups.push_back({texture, MeshData{}});
        MeshData& out = groups[it->second].mesh;
        const glm::vec4 multiplier = known ? model.materials[mm.materialIndex].baseColor : glm::vec4(1.0f);
        // Each mesh counts its indices from zero. With 24 vertices already in the group, index 2
        // of the next mesh becomes 26.
        const uint32_t base = static_cast<uint32_t>(out.vertices.size());
        for (Vertex v : mm.mesh.vertices) {
            v.color *= multiplier;
            out.vertices.push_back(v);
        }
        for (uint32_t i : mm.mesh.indices) out.indices.push_back(i + base);
    }
    if (groups.size() < 2) return {};
    // ImportModelMesh appends sections without a bound check, so this limit is what caps their
    // count.
    if (groups.size() > kMaxMeshSections) {
        core::Log<"Rendering">(core::LogLevel::Warning,
                               "MeshAsset: '{}' names {} textures, more than {} sections: one texture for the model",
                               core::LoggedName(path), groups.size(), kMaxMeshSections);
        return {};
    }
    return groups;
}

}  // namespace

namespace MeshAsset {

namespace {
struct ReadClips {
    std::mutex mutex;
    std::unordered_map<std::string, std::vector<std::string>> byModel;
};
ReadClips& ClipsRead() {
    static ReadClips clips;
    return clips;
}
}  // namespace

// False means the model has not been read yet; true with an empty list means it was read and gave
// no clips, which includes a model that failed to load.
bool ReadModelClips(const std::string& path, std::vector<std::string>& clips) {
    ReadClips& read = ClipsRead();
    std::lock_guard lock(read.mutex);
    const auto known = read.byModel.find(path);
    if (known == read.byModel.end()) return false;
    clips = known->second;
    return true;
}

// Compressed variants are looked for under the full name plus a suffix, so "a.png" is also found
// as "a.png.dds". A reference to an image inside a model counts as present when the model file is
// there; the index itself is not checked.
bool TextureFileExists(const std::string& path) {
    const asset::VirtualFileSystem& vfs = asset::VirtualFileSystem::Get();
    for (const char* suffix : {"", ".dds", ".astc.ktx2", ".etc2.ktx2"})
        if (vfs.Exists(path + suffix)) return true;
    std::string model;
    uint32_t index = 0;
    return ParseEmbeddedTextureReference(path, model, index) && vfs.Exists(model);
}

// On failure `out` and `sections` are empty, while `texturePath` and `submeshCount` keep what the
// caller had in them. An atlas takes precedence: when one is built, `texturePath` is cleared and
// `sections` stays empty. Passing `read` skips both the file check and the shared read.
bool LoadMeshData(const std::string& path, MeshData& out, std::string* texturePath, int32_t* submeshCount,
                  MeshAtlasImage* atlas, std::vector<MeshSectionData>* sections, const ModelData* read) {
    out = MeshData{};
    if (sections) sections->clear();
    if (!read && !ModelFileExists(path)) {
        core::Log<"Rendering">(core::LogLevel::Warning, "MeshAsset: model '{}' not found", core::LoggedName(path));
        return false;
    }
    // The mesh, its collider and the navigation geometry share one read of the model a load.
    std::shared_ptr<const ModelData> shared;
    if (!read) shared = ReadModelOfLoad(path);
    // The reference may point into `shared`, which therefore has to stay in scope until the
    // function returns.
    const ModelData& model = read ? *read : *shared;
    {
        // Recorded before the load is checked, so a failed model gets an empty entry instead of
        // keeping names from an earlier read. The names are gathered before the lock is taken,
        // which keeps the locked part short.
        std::vector<std::string> clips;
        if (model.loaded && model.hasSkeleton)
            for (const AnimationClip& clip : model.clips) clips.push_back(clip.name);
        ReadClips& known = ClipsRead();
        std::lock_guard lock(known.mutex);
        known.byModel[path] = std::move(clips);
    }
    if (!model.loaded || model.meshes.empty()) {
        core::Log<"Rendering">(core::LogLevel::Warning, "MeshAsset: '{}' failed to load", core::LoggedName(path));
        return false;
    }
    // A texture the model names that is not there draws as nothing: the user is told which.
    std::vector<std::string> missing;
    // The list keeps the warning to one per texture, however many materials name it.
    for (const ModelMaterial& mat : model.materials) {
        const std::string& texture = mat.albedoTexture;
        if (texture.empty() || TextureFileExists(texture) || std::find(missing.begin(), missing.end(), texture) != missing.end())
            continue;
        missing.push_back(texture);
        core::Log<"Rendering">(core::LogLevel::Warning, "Model '{}': texture '{}' is missing; it draws without it",
                               core::LoggedName(path), core::LoggedName(texture));
    }
    const float scale = GetMeshSettings(path).importScale;
    // The merge further down appends to `out`, so it relies on an atlas build that fails leaving
    // `out` empty.
    if (atlas && BuildTextureAtlas(model, false, out, *atlas)) {
        ScalePositions(out, scale);
        if (texturePath) texturePath->clear();
        if (submeshCount) *submeshCount = static_cast<int32_t>(model.meshes.size());
        return true;
    }
    std::string chosen;
    // The merged mesh can carry one texture only: the first in material order that exists.
    for (const ModelMaterial& mat : model.materials) {
        if (!mat.albedoTexture.empty() && TextureFileExists(mat.albedoTexture)) {
            chosen = mat.albedoTexture;
            break;
        }
    }
    for (const ModelMesh& mm : model.meshes) {
        glm::vec4 multiplier(1.0f);
        // Base colours go into the vertex colours only when no texture was chosen; with one, the
        // merged mesh keeps the file's vertex colours. A material index out of range leaves the
        // multiplier at white.
        if (chosen.empty() && mm.materialIndex < model.materials.size())
            multiplier = model.materials[mm.materialIndex].baseColor;
        const uint32_t base = static_cast<uint32_t>(out.vertices.size());
        for (Vertex v : mm.mesh.vertices) {
            v.color *= multiplier;
            out.vertices.push_back(v);
        }
        for (uint32_t i : mm.mesh.indices) out.indices.push_back(i + base);
    }
    ScalePositions(out, scale);
    // GroupByTexture copies from the model, not from `out`, so its meshes are still unscaled and
    // need the scale applied themselves. Otherwise the sections and the merged mesh would differ
    // in size at any import scale but 1.
    if (sections && !chosen.empty()) {
        *sections = GroupByTexture(model, path);
        for (MeshSectionData& section : *sections) ScalePositions(section.mesh, scale);
    }
    if (texturePath) *texturePath = chosen;
    if (submeshCount) *submeshCount = static_cast<int32_t>(model.meshes.size());
    return true;
}

}  // namespace MeshAsset

// Failures are cached too, with `loaded` false, so a broken file is not read again until
// Invalidate. `read` is looked at only when the path has no cached record.
ImportedModelMesh ImportModelMesh(RenderAssetHost& renderer, const std::string& path, const ModelData* read) {
    ImportState& st = State();
    // Mesh and texture ids mean nothing to another renderer, so everything tied to the old one is
    // dropped, including the slots set aside for reuse.
    if (st.renderer != &renderer) {
        st.imports.clear();
        st.textures.clear();
        st.slotReuse.clear();
        st.renderer = &renderer;
    }
    if (auto it = st.imports.find(path); it != st.imports.end()) return it->second;

    ImportedModelMesh record;
    MeshData mesh;
    std::string texturePath;
    int32_t submeshCount = 0;
    MeshAtlasImage atlas;
    std::vector<MeshSectionData> sections;
    if (!MeshAsset::LoadMeshData(path, mesh, &texturePath, &submeshCount, &atlas, &sections, read)) {
        st.imports[path] = record;
        return record;
    }
    const MeshSettings& settings = GetMeshSettings(path);
    const float importScale = settings.importScale;
    const std::vector<MeshLodSetting> lods = settings.lods;
    if (!mesh.vertices.empty()) {
        // Starts from the first vertex, not from zero: a model spanning x from 5 to 7 would
        // otherwise get bounds from 0 to 7. The positions already carry the import scale.
        record.boundsMin = record.boundsMax = mesh.vertices[0].position;
        for (const Vertex& v : mesh.vertices) {
            record.boundsMin = glm::min(record.boundsMin, v.position);
            record.boundsMax = glm::max(record.boundsMax, v.position);
        }
    }
    // Kept because the detail levels are made from the single-sided mesh and doubled by the
    // callback given to BuildRuntimeLODGroup; starting from the doubled mesh would double them
    // twice.
    const MeshData singleSided = mesh;
    mesh.MakeDoubleSided();

    ReusableSlots reuse;
    // Rewriting the old slot keeps its id. The entry is removed so that its slots are handed out
    // once. A load that failed has already returned above, which leaves the slots waiting for a
    // later import.
    if (auto it = st.slotReuse.find(path); it != st.slotReuse.end()) {
        reuse = std::move(it->second);
        st.slotReuse.erase(it);
        if (renderer.UpdateRuntimeMesh(reuse.meshID, mesh)) record.meshID = reuse.meshID;
    }
    if (record.meshID == kInvalidId) record.meshID = renderer.AllocateRuntimeMesh(mesh, false);
    if (record.meshID == kInvalidId) {
        core::Log<"Rendering">(core::LogLevel::Warning, "MeshAsset: no runtime mesh slot left for '{}'",
                               core::LoggedName(path));
        st.imports[path] = record;
        return record;
    }

    // Three reduced levels at most, plus the full mesh, make the four entries `thresholds` has
    // room for.
    const uint32_t n = static_cast<uint32_t>(std::min<size_t>(lods.size(), 3));
    float reductions[3] = {};
    float thresholds[4] = {};
    for (uint32_t i = 0; i < n; ++i) {
        reductions[i] = lods[i].reduction;
        thresholds[i] = lods[i].screenSize;
    }
    // Closes the list for the last level. Two levels with screen sizes 0.5 and 0.2 give {0.5, 0.2,
    // 0, 0}; n is at most 3, so the index stays within the array.
    thresholds[n] = 0.0f;
    // Half the diagonal of the bounds: a 2 x 2 x 1 box has a diagonal of 3 and a radius of 1.5.
    // The floor keeps the radius above zero for an empty mesh or one shrunk to a point.
    const float radius = std::max(glm::length(record.boundsMax - record.boundsMin) * 0.5f, 0.01f);
    if (!lods.empty()) {
        record.lodGroup = BuildRuntimeLODGroup(renderer, record.meshID, singleSided, reductions, n, thresholds, radius,
                                               [](MeshData& m) { m.MakeDoubleSided(); }, &reuse.lods);
    }

    // A texture file whose first load failed keeps 0 and is not loaded again.
    auto textureOf = [&](const std::string& file) {
        auto [it, inserted] = st.textures.try_emplace(file, 0u);
        if (inserted) it->second = renderer.LoadTexture(file, true);
        return it->second;
    };
    if (!atlas.pixels.empty()) {
        // The suffix keeps the atlas apart from texture files in the same map. Unlike those, an
        // atlas whose creation gave kNoTexture is tried again at the next import.
        auto [it, inserted] = st.textures.try_emplace(path + "#atlas", 0u);
        if (inserted || it->second == kNoTexture) it->second = renderer.CreateTexture(atlas.width, atlas.height, atlas.pixels.data(), 1);
        record.textureID = it->second;
    } else if (!texturePath.empty()) {
        record.textureID = textureOf(texturePath);
    }

    // Sections: each texture's meshes in a slot of their own, with LODs at the model's
    // thresholds and radius so that they change level together.
    for (MeshSectionData& data : sections) {
        const MeshData sectionSingle = data.mesh;
        data.mesh.MakeDoubleSided();
        uint32_t id = kInvalidId;
        if (!reuse.sectionMeshes.empty()) {
            // Old slots are handed out by position, not by texture, so a section may take over one
            // that held another texture's meshes; its texture id is set anew below. If the update
            // is refused, a new slot is allocated instead.
            const uint32_t slot = reuse.sectionMeshes.front();
            reuse.sectionMeshes.erase(reuse.sectionMeshes.begin());
            if (renderer.UpdateRuntimeMesh(slot, data.mesh)) id = slot;
        }
        if (id == kInvalidId) id = renderer.AllocateRuntimeMesh(data.mesh, false);
        if (id == kInvalidId) {
            // Without every section the whole model draws as one, as before.
            core::Log<"Rendering">(core::LogLevel::Warning,
                                   "MeshAsset: no runtime mesh slot left for a section of '{}'",
                                   core::LoggedName(path));
            // Resetting the count sends the model back to the merged mesh; a partial set of
            // sections would leave some of its meshes undrawn.
            record.sections = MeshSections{};
            break;
        }
        MeshSection& section = record.sections.sections[record.sections.count++];
        section.textureID = data.texturePath.empty() ? kNoTexture : textureOf(data.texturePath);
        section.meshIDs[0] = id;
        // Levels are filled up to the whole model's count. If that is four and the section only
        // managed two, its ids become 20, 21, 21, 21; Invalidate later tells such repeats by
        // comparing neighbours.
        if (record.lodGroup.levelCount > 1) {
            const RuntimeLODGroup group = BuildRuntimeLODGroup(renderer, id, sectionSingle, reductions, n, thresholds, radius,
                                                               [](MeshData& m) { m.MakeDoubleSided(); }, &reuse.sectionLods);
            // A level the section could not make draws its previous one.
            for (uint32_t level = 1; level < record.lodGroup.levelCount; ++level)
                section.meshIDs[level] = level < group.levelCount ? group.levels[level].meshID : section.meshIDs[level - 1];
        }
    }
    if (record.sections.count > 0) {
        record.sections.wholeMeshID = record.meshID;
        core::Log<"Rendering">(core::LogLevel::Info, "MeshAsset: '{}' draws in {} sections, one texture each",
                               core::LoggedName(path), record.sections.count);
    }

    record.loaded = true;
    const glm::vec3 extent = record.boundsMax - record.boundsMin;
    const char* kind = !atlas.pixels.empty() ? ", atlas" : (!texturePath.empty() ? ", textured" : "");
    // The vertex count is halved because `mesh` was made double sided above.
    core::Log<"Rendering">(core::LogLevel::Info,
                           "MeshAsset: imported '{}' -> mesh {} ({} verts, {} submeshes{}, {:.2f} x {:.2f} x {:.2f}{})",
                           core::LoggedName(path), record.meshID, mesh.vertices.size() / 2, submeshCount, kind,
                           extent.x, extent.y, extent.z, importScale != 1.0f ? ", scaled" : "");
    st.imports[path] = record;
    return record;
}

namespace MeshAsset {

// Entities are collected first, since the second loop adds and removes components.
void Update(core::World& world, RenderAssetHost& renderer) {
    std::vector<EntityID> pending;
    world.Each<MeshAssetComponent>([&](EntityID e, MeshAssetComponent& c) {
        if (!c.resolved) pending.push_back(e);
    });
    for (EntityID e : pending) {
        if (!world.HasComponent<MeshAssetComponent>(e)) continue;
        MeshAssetComponent& asset = world.GetComponent<MeshAssetComponent>(e);
        // Set before any check, so an entity that is skipped below or whose import fails is not
        // tried again on every call. Invalidate clears it.
        asset.resolved = true;
        const std::string path(core::TextOf(asset.path));
        if (path.empty()) continue;
        if (world.HasComponent<AnimBlueprintComponent>(e)) {
            const AnimBlueprintComponent& bp = world.GetComponent<AnimBlueprintComponent>(e);
            // The animated-mesh runtime draws entities whose blueprint has not failed.
            if (!core::TextOf(bp.path).empty() && !bp.resolved) continue;
        }
        if (!asset::VirtualFileSystem::Get().AllowsScenePath("mesh", path)) continue;
        const ImportedModelMesh record = ImportModelMesh(renderer, path);
        if (!record.loaded) continue;

        if (!world.HasComponent<MeshComponent>(e)) world.AddComponent(e, MeshComponent{});
        world.GetComponent<MeshComponent>(e).meshID = record.meshID;

        // A group left from an earlier import is removed when the new one has a single level,
        // since its ids describe the old mesh.
        if (record.lodGroup.levelCount > 1) world.SetComponent(e, record.lodGroup);
        else if (world.HasComponent<RuntimeLODGroup>(e)) world.RemoveComponent<RuntimeLODGroup>(e);

        // Has to come before the settings' material is added below, which would make this test
        // fail. The texture then stays in use if that material cannot be loaded, because
        // UpdateMaterialComponents leaves the params alone in that case.
        if (record.textureID != 0 && !world.HasComponent<MaterialComponent>(e)) {
            if (!world.HasComponent<MaterialParamsComponent>(e)) world.AddComponent(e, MaterialParamsComponent{});
            world.GetComponent<MaterialParamsComponent>(e).baseColorTexture = record.textureID;
        }

        const MeshSettings& settings = GetMeshSettings(path);
        // A material already on the entity wins over the settings' one. This has to run before the
        // choice about sections, which depends on whether a material is present.
        if (!settings.material.empty() && !world.HasComponent<MaterialComponent>(e)) {
            MaterialComponent mat{};
            core::CopyText(mat.path, settings.material);
            mat.applied = false;
            // Lets Invalidate tell this component from one the entity had of its own, and remove
            // only this one.
            mat.fromModel = true;
            world.AddComponent(e, mat);
        }

        // Each section keeps its texture; a material (the entity's own or the settings') covers the whole model.
        if (record.sections.count > 0 && !world.HasComponent<MaterialComponent>(e)) world.SetComponent(e, record.sections);
        else if (world.HasComponent<MeshSections>(e)) world.RemoveComponent<MeshSections>(e);
    }
}

// Releases no slots itself; it only records them for the next import of the path. A second call
// before that import finds no cached record and so leaves the recorded slots as they are.
void Invalidate(core::World& world, const std::string& modelPath) {
    ImportState& st = State();
    if (auto it = st.imports.find(modelPath); it != st.imports.end()) {
        if (it->second.loaded) {
            ReusableSlots& slots = st.slotReuse[modelPath];
            slots.meshID = it->second.meshID;
            slots.lods.clear();
            const RuntimeLODGroup& g = it->second.lodGroup;
            // Starts at 1 because the full mesh is already held in `meshID`. A group without
            // levels adds nothing.
            for (uint32_t i = 1; i < std::min(g.levelCount, 4u); ++i) slots.lods.push_back(g.levels[i].meshID);
            slots.sectionMeshes.clear();
            slots.sectionLods.clear();
            const MeshSections& sections = it->second.sections;
            for (uint32_t k = 0; k < sections.count; ++k) {
                slots.sectionMeshes.push_back(sections.sections[k].meshIDs[0]);
                for (uint32_t i = 1; i < std::min(g.levelCount, 4u); ++i) {
                    // Ids 20, 21, 21, 21 put 21 on the list once. Listing it again would offer the
                    // same slot to two levels of the next import.
                    const uint32_t id = sections.sections[k].meshIDs[i];
                    // A level repeated from the one before is no slot of its own.
                    if (id != kInvalidId && id != sections.sections[k].meshIDs[i - 1]) slots.sectionLods.push_back(id);
                }
            }
        }
        // Comes last, as the group and sections above are references into this entry.
        st.imports.erase(it);
    }
    // The settings and the shared model read are dropped along with the import; otherwise the next
    // one could be built from the old scale or the old geometry.
    InvalidateMeshSettings(modelPath);
    ForgetModelReadOfLoad(modelPath);
    std::vector<EntityID> affected;
    world.Each<MeshAssetComponent>([&](EntityID e, MeshAssetComponent& c) {
        if (core::TextOf(c.path) == modelPath) affected.push_back(e);
    });
    for (EntityID e : affected) {
        world.GetComponent<MeshAssetComponent>(e).resolved = false;
        // Only a material that came from the mesh settings is taken off, so that Update can add
        // the one the settings name now. A material set on the entity itself stays.
        if (world.HasComponent<MaterialComponent>(e) && world.GetComponent<MaterialComponent>(e).fromModel)
            world.RemoveComponent<MaterialComponent>(e);
    }
}

}  // namespace MeshAsset

}  // namespace zorv::rhi
