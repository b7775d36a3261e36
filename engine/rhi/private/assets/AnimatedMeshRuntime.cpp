/*
 * Plays animation blueprints on skinned models, one binding per entity. Update binds entities
 * whose blueprint or mesh path is new or changed, then advances the bindings and sends bone
 * matrices or CPU-skinned vertices to the host, then drops bindings whose entity or blueprint
 * component is gone. Models, blueprints and clips are cached by path in Impl, failures included,
 * and bindings point into those caches with raw pointers. A cached record may therefore go only
 * together with the bindings that use it, which is the order the two Invalidate methods keep. Mesh
 * slots are recycled through free lists on the model record, because the host does not take them
 * back.
 */
#include "rhi/assets/AnimatedMeshRuntime.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <nlohmann/json.hpp>

#include "asset/DocumentRead.h"
#include "asset/VirtualFileSystem.h"
#include "core/Log.h"
#include "core/LoggedName.h"
#include "rhi/assets/ImageLoader.h"
#include "rhi/assets/MeshAtlas.h"
#include "rhi/assets/ModelLoadReads.h"
#include "rhi/assets/ModelLoader.h"
#include "rhi/private/assets/RiggedModel.h"
#include "world/Components.h"
#include "world/FixedText.h"
#include "world/World.h"

namespace zorv::rhi {

// The playing state of one entity. `model` and `blueprint` are borrowed from Impl's maps, and
// `instance` holds callbacks that point back to the model and to Impl, so a binding must not
// outlive either.
struct AnimatedMeshBinding {
    EntityID entity;
    std::string meshPath;
    std::string blueprintPath;
    RiggedModel* model = nullptr;
    const IAnimBlueprint* blueprint = nullptr;
    std::unique_ptr<IAnimBlueprintInstance> instance;
    std::unique_ptr<AnimPose> pose;
    // -1 means no slot. Otherwise the slot is on loan from the model's free list or newly made by
    // the host, and ReleaseMeshSlot returns it.
    int32_t meshId = -1;
    bool gpuSkinning = false;
    bool drivesSpeed = false;
    glm::vec3 lastPosition{0.0f};
    bool hasLastPosition = false;
    glm::mat4 modelToWorld{1.0f};  // of the frame being animated, for ground probes
};

// Owns the caches and the bindings. `bindings` is declared after the maps it points into, so it is
// destroyed before them.
struct AnimatedMeshRuntime::Impl {
    explicit Impl(const AnimationDriver& d)
        : driver(d), models(8), blueprints(8), failedBlueprints(8), clips(8), bindings(8) {
        models.max_load_factor(1.0f);
        blueprints.max_load_factor(1.0f);
        failedBlueprints.max_load_factor(1.0f);
        clips.max_load_factor(1.0f);
        bindings.max_load_factor(1.0f);
    }

    // Held by reference: the driver has to outlive the runtime.
    const AnimationDriver& driver;
    // Kept for comparison, to notice in Update that a different renderer is in use; no call goes
    // through it.
    const RenderAssetHost* renderer = nullptr;
    // A record is kept even for a model that could not be used, so that the load and its warning
    // happen once until InvalidateModel removes it.
    std::unordered_map<std::string, std::unique_ptr<RiggedModel>> models;
    std::unordered_map<std::string, std::unique_ptr<IAnimBlueprint>> blueprints;
    std::unordered_set<std::string> failedBlueprints;
    // Clips taken from other files, keyed by the whole "file#name" reference. A null value records
    // that the clip was looked for and not found.
    std::unordered_map<std::string, std::unique_ptr<AnimationClip>> clips;
    std::unordered_map<EntityID, AnimatedMeshBinding> bindings;
    bool forceCpuSkinning = false;
    GroundRay groundRay;
    // Missing states and clips already reported, per blueprint path ("state:" or "clip:" and the name).
    std::unordered_map<std::string, std::unordered_set<std::string>> reportedMissing;

    const IAnimBlueprint* LoadBlueprint(const std::string& path);
    RiggedModel& LoadRiggedModel(const std::string& path);
    const AnimationClip* FindClip(const RiggedModel& model, const std::string& reference);
    void Bind(core::World& world, RenderAssetHost& renderer, EntityID e);
    void Animate(core::World& world, RenderAssetHost& renderer, AnimatedMeshBinding& b, float dt);
    bool ProbeGround(const AnimatedMeshBinding& b, const glm::vec3& modelPoint, float raise, glm::vec3& modelHit) const;
};

namespace {

// Skinning matrices of the binding being updated; reused for every binding and frame.
glm::mat4 g_skinningScratch[kMaxBones];

// How far above and below a foot the ground is looked for.
constexpr float kGroundProbeReach = 1.5f;
// Missing names reported per blueprint; a blueprint missing more says so once.
constexpr size_t kMaxMissingReports = 16;

// The entity's placement in world space along its parent chain, as the renderer draws it.
glm::mat4 EntityWorldMatrix(const core::World& world, EntityID e) {
    // The entity itself must have a Transform, which Animate checks first; its ancestors need not.
    glm::mat4 m = world.GetComponent<Transform>(e).ToMatrix();
    // SetParent refuses cycles; the bound only guards a damaged chain.
    for (uint32_t depth = 0; depth < 256; ++depth) {
        e = world.GetParent(e);
        if (!e.IsValid() || !world.IsAlive(e)) break;
        // Each ancestor multiplies from the left, so the result is grandparent x parent x own
        // matrix. An ancestor without a Transform adds nothing and the walk goes on above it.
        if (world.HasComponent<Transform>(e)) m = world.GetComponent<Transform>(e).ToMatrix() * m;
    }
    return m;
}

// Hands the slot to the model's free list for its skinning mode, where the next Bind of the same
// model finds it. The two lists stay apart because a GPU slot was registered with a bone buffer
// and a CPU slot was not. Setting the id to -1 makes a second call do nothing.
void ReleaseMeshSlot(AnimatedMeshBinding& b) {
    if (b.model && b.meshId != -1) {
        (b.gpuSkinning ? b.model->freeGpuSlots : b.model->freeCpuSlots).push_back(static_cast<uint32_t>(b.meshId));
    }
    b.meshId = -1;
}

// Takes the entity out of Update's selection until an Invalidate method clears the flag, and marks
// its mesh asset unresolved so that the mesh-asset step can handle it as a static model. The
// entity must have an AnimBlueprintComponent.
void MarkFailed(core::World& world, EntityID e) {
    world.GetComponent<AnimBlueprintComponent>(e).resolved = true;  // the failed flag
    if (world.HasComponent<MeshAssetComponent>(e)) world.GetComponent<MeshAssetComponent>(e).resolved = false;
}

std::string LowerAscii(std::string s) {
    // The cast to unsigned char matters: tolower is undefined for a negative char, which non-ASCII
    // bytes may be.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// True for a texture file, or for an embedded reference whose model file exists. Whether that
// model really holds the image index is not checked.
bool TextureExists(const std::string& path) {
    const asset::VirtualFileSystem& vfs = asset::VirtualFileSystem::Get();
    if (vfs.Exists(path)) return true;
    std::string model;
    uint32_t index = 0;
    return ParseEmbeddedTextureReference(path, model, index) && vfs.Exists(model);
}

}  // namespace

// Null on failure. A path that failed is remembered, so it is neither read nor logged again until
// InvalidateBlueprint; a returned pointer stays good until then too.
const IAnimBlueprint* AnimatedMeshRuntime::Impl::LoadBlueprint(const std::string& path) {
    if (auto it = blueprints.find(path); it != blueprints.end()) return it->second.get();
    if (failedBlueprints.count(path)) return nullptr;
    // A state machine of a few dozen states and their transitions.
    constexpr core::DocumentBounds kBlueprintBounds{.maxBytes = 4u << 20, .maxDepth = 32, .maxValues = 256u << 10};
    std::string reason;
    const std::optional<nlohmann::json> doc = asset::ReadJsonDocument(path, kBlueprintBounds, &reason);
    // A syntax error gets a short message for the user; other causes reported by the read are
    // logged as they came.
    if (core::IsJsonSyntaxError(reason)) reason = "not an animation blueprint";
    if (doc) {
        // Valid JSON can still be refused below, by not being an object or by the driver, so the
        // reason is set before both tests.
        reason = "not an animation blueprint";
        if (doc->is_object()) {
            if (std::unique_ptr<IAnimBlueprint> bp = driver.BlueprintFromJson(*doc)) {
                return blueprints.emplace(path, std::move(bp)).first->second.get();
            }
        }
    }
    core::Log<"Rendering">(core::LogLevel::Warning, "Anim Blueprint {}: {}", path, reason);
    failedBlueprints.insert(path);
    return nullptr;
}

// Returns a record in every case; callers test `usable` before relying on it.
RiggedModel& AnimatedMeshRuntime::Impl::LoadRiggedModel(const std::string& path) {
    std::unique_ptr<RiggedModel>& entry = models[path];
    if (entry) return *entry;
    // Stored before the file is read, so an early return below leaves an empty, unusable record
    // behind that answers later calls.
    entry = std::make_unique<RiggedModel>();
    RiggedModel& rec = *entry;
    // The read this load's other readers of the model (its collider) share.
    const std::shared_ptr<const ModelData> read = ReadModelOfLoad(path);
    const ModelData& model = *read;
    if (!model.loaded || !model.hasSkeleton) {
        core::Log<"Rendering">(core::LogLevel::Warning, "Anim Blueprint: {} is not a rigged model (no skeleton)", path);
        return rec;
    }
    // When no atlas was built, the skinned meshes are joined into one and the unskinned ones are
    // left out.
    if (!MeshAsset::BuildTextureAtlas(model, true, rec.mesh, rec.atlas)) {
        for (const ModelMesh& mm : model.meshes) {
            if (!mm.skinned) continue;
            const uint32_t base = static_cast<uint32_t>(rec.mesh.vertices.size());
            rec.mesh.vertices.insert(rec.mesh.vertices.end(), mm.mesh.vertices.begin(), mm.mesh.vertices.end());
            // Indices are shifted past the vertices already joined: after a first mesh of 100
            // vertices, index 5 of the second becomes 105.
            for (uint32_t i : mm.mesh.indices) rec.mesh.indices.push_back(i + base);
        }
    }
    // Without atlas pixels the whole mesh gets one texture, the first albedo texture among the
    // materials that can be found.
    if (rec.atlas.pixels.empty()) {
        for (const ModelMaterial& mat : model.materials) {
            if (!mat.albedoTexture.empty() && TextureExists(mat.albedoTexture)) {
                rec.texturePath = mat.albedoTexture;
                break;
            }
        }
    }
    rec.skeleton = model.skeleton;
    rec.clips = model.clips;
    rec.usable = !rec.mesh.vertices.empty();
    return rec;
}

// Resolves two forms of reference: "file#name" for a clip in another model, and a bare name for
// one of this model's own. With "moves.fbx#Jog" the file is "moves.fbx" and the name "Jog". The
// pointer leads into a cache, so whoever keeps it must be dropped when that cache entry goes.
const AnimationClip* AnimatedMeshRuntime::Impl::FindClip(const RiggedModel& model, const std::string& reference) {
    if (reference.empty()) return nullptr;
    const size_t hash = reference.find('#');
    if (hash != std::string::npos) {
        if (auto it = clips.find(reference); it != clips.end()) return it->second.get();
        const std::string file = reference.substr(0, hash);
        const std::string name = reference.substr(hash + 1);
        // The shared read is not null even for a model that failed to load, so its clips can be
        // walked without a test.
        const std::shared_ptr<const ModelData> other = ReadModelOfLoad(file);
        std::unique_ptr<AnimationClip> found;
        for (const AnimationClip& c : other->clips) {
            if (c.name == name) {
                // Copied, because the shared read is let go some frames after the load.
                found = std::make_unique<AnimationClip>(c);
                break;
            }
        }
        if (!found) core::Log<"Rendering">(core::LogLevel::Warning, "Anim Blueprint: clip {} not found", reference);
        // A miss is stored as null, so the search and its warning are not repeated for every
        // request.
        return clips.emplace(reference, std::move(found)).first->second.get();
    }
    for (const AnimationClip& c : model.clips)
        if (c.name == reference) return &c;
    // Ignoring case comes second, so that with clips "Run" and "run" each exact name still finds
    // its own. References with '#' have no such fallback.
    const std::string lower = LowerAscii(reference);
    for (const AnimationClip& c : model.clips)
        if (LowerAscii(c.name) == lower) return &c;
    return nullptr;
}

// Finds the ground under a point given in model space and returns it in model space, while the ray
// and `raise` work in world units along world y. For a foot at height 0.2 the ray runs from 1.7 to
// -1.3; ground at 0.1 with a raise of 0.05 gives height 0.15 before the way back.
bool AnimatedMeshRuntime::Impl::ProbeGround(const AnimatedMeshBinding& b, const glm::vec3& modelPoint, float raise,
                                            glm::vec3& modelHit) const {
    if (!groundRay) return false;
    const glm::vec3 p = glm::vec3(b.modelToWorld * glm::vec4(modelPoint, 1.0f));
    const glm::vec3 up(0.0f, 1.0f, 0.0f);
    glm::vec3 hit(0.0f);
    if (!groundRay(p + up * kGroundProbeReach, p - up * kGroundProbeReach, hit)) return false;
    const glm::mat4 worldToModel = glm::inverse(b.modelToWorld);
    modelHit = glm::vec3(worldToModel * glm::vec4(hit + up * raise, 1.0f));
    // A transform that cannot be inverted, such as one with zero scale, yields infinities or NaN
    // and counts as no hit. `modelHit` has been written by then, so it means something only when
    // the result is true.
    return std::isfinite(modelHit.x) && std::isfinite(modelHit.y) && std::isfinite(modelHit.z);
}

// Makes the entity's binding anew, or marks the entity as failed. Both components must be present.
void AnimatedMeshRuntime::Impl::Bind(core::World& world, RenderAssetHost& host, EntityID e) {
    // The old binding goes first, so its slot is already on the free list when one is chosen below
    // and a blueprint change need not use up another.
    if (auto it = bindings.find(e); it != bindings.end()) {
        ReleaseMeshSlot(it->second);
        bindings.erase(it);
    }
    const std::string blueprintPath(core::TextOf(world.GetComponent<AnimBlueprintComponent>(e).path));
    const std::string meshPath(core::TextOf(world.GetComponent<MeshAssetComponent>(e).path));
    const asset::VirtualFileSystem& vfs = asset::VirtualFileSystem::Get();
    // Both paths come from the scene, so they are tested before either file is opened.
    if (!vfs.AllowsScenePath("animation blueprint", blueprintPath) || !vfs.AllowsScenePath("mesh", meshPath)) {
        MarkFailed(world, e);
        return;
    }
    RiggedModel& model = LoadRiggedModel(meshPath);
    const IAnimBlueprint* blueprint = LoadBlueprint(blueprintPath);
    if (!model.usable || !blueprint) {
        MarkFailed(world, e);
        return;
    }
    AnimatedMeshBinding b;
    b.entity = e;
    b.meshPath = meshPath;
    b.blueprintPath = blueprintPath;
    b.model = &model;
    b.blueprint = blueprint;
    // Fixed for the life of the binding; a later SetForceCpuSkinning affects entities when they
    // are next bound.
    b.gpuSkinning = host.HasGpuSkinning() && !forceCpuSkinning;
    std::vector<uint32_t>& freeSlots = b.gpuSkinning ? model.freeGpuSlots : model.freeCpuSlots;
    if (!freeSlots.empty()) {
        b.meshId = static_cast<int32_t>(freeSlots.back());
        freeSlots.pop_back();
    } else if (b.gpuSkinning) {
        b.meshId = host.RegisterSkinnedMesh(model.mesh, model.skeleton.boneCount);
    } else {
        // Allocated as dynamic, because Animate uploads the skinned vertices again every frame.
        const uint32_t id = host.AllocateRuntimeMesh(model.mesh, true);
        // The host's two calls report failure differently; both become -1 for the test below.
        b.meshId = id == kInvalidId ? -1 : static_cast<int32_t>(id);
    }
    if (b.meshId == -1) {
        core::Log<"Rendering">(core::LogLevel::Warning, "Anim Blueprint: no mesh slot left for {}", meshPath);
        MarkFailed(world, e);
        return;
    }

    b.instance = blueprint->CreateInstance();
    // Clamped because the shared matrix buffer holds kMaxBones entries.
    const uint32_t boneCount = std::min(model.skeleton.boneCount, kMaxBones);
    b.instance->SetBoneCount(boneCount);
    auto bind = std::make_unique<AnimPose>();
    bind->count = boneCount;
    for (uint32_t i = 0; i < boneCount; ++i) {
        bind->bones[i].position = model.skeleton.bones[i].position;
        bind->bones[i].rotation = model.skeleton.bones[i].rotation;
        bind->bones[i].scale = model.skeleton.bones[i].scale;
    }
    b.instance->SetBindPose(*bind);
    b.instance->SetSkeleton(&model.skeleton);
    RiggedModel* modelPtr = &model;
    // The raw model pointer is good for as long as the binding: InvalidateModel and a renderer
    // change drop the bindings before the model record.
    b.instance->SetClipResolver([this, modelPtr](const std::string& ref) { return FindClip(*modelPtr, ref); });
    b.instance->SetMissingReporter([this, blueprintPath](const char* what, const std::string& name) {
        std::unordered_set<std::string>& reported = reportedMissing[blueprintPath];
        // Names are counted per blueprint, so entities sharing one report a missing name once
        // between them. Names 1 to 16 are logged one by one; the 17th brings the set to 17 and
        // logs the closing message; from then on the size test returns at once.
        if (reported.size() > kMaxMissingReports || !reported.insert(std::string(what) + ":" + name).second) return;
        if (reported.size() > kMaxMissingReports) {
            core::Log<"Rendering">(core::LogLevel::Warning,
                                   "Anim Blueprint {}: more than {} states or clips missing; the rest are not reported",
                                   core::LoggedName(blueprintPath), kMaxMissingReports);
            return;
        }
        core::Log<"Rendering">(core::LogLevel::Warning,
                               "Anim Blueprint {}: {} '{}' not found, playing the reference pose",
                               core::LoggedName(blueprintPath), what, core::LoggedName(name));
    });
    b.instance->ResetParameters();
    b.instance->Reset();
    // Only a blueprint that declares "Speed" has it filled in from the entity's movement.
    b.drivesSpeed = blueprint->DeclaresParameter("Speed");
    b.pose = std::make_unique<AnimPose>();

    if (!world.HasComponent<MeshComponent>(e)) world.AddComponent(e, MeshComponent{});
    world.GetComponent<MeshComponent>(e).meshID = static_cast<uint32_t>(b.meshId);

    if (!model.atlas.pixels.empty() && model.textureId == kNoTexture) {
        model.textureId = host.CreateTexture(model.atlas.width, model.atlas.height, model.atlas.pixels.data(), 1);
        // Swapping with an empty vector really frees the memory, which clear() need not do. After
        // a failed upload the pixels stay, so a later Bind can try again.
        if (model.textureId != kNoTexture) std::vector<uint8_t>().swap(model.atlas.pixels);
    }
    uint32_t texture = model.textureId;
    if (texture == kNoTexture && !model.texturePath.empty()) texture = host.LoadTexture(model.texturePath, true);
    // An entity with its own MaterialComponent keeps the look it was given.
    if (texture != kNoTexture && !world.HasComponent<MaterialComponent>(e)) {
        if (!world.HasComponent<MaterialParamsComponent>(e)) world.AddComponent(e, MaterialParamsComponent{});
        world.GetComponent<MaterialParamsComponent>(e).baseColorTexture = texture;
    }
    // Stored before the ground probe is set, since the probe keeps the binding's address and `b`
    // is a local that ends with this call. The old entry was erased above, so this does insert.
    AnimatedMeshBinding& stored = bindings.emplace(e, std::move(b)).first->second;
    // Map nodes keep their address, so the probe can hold the binding.
    stored.instance->SetGroundProbe([this, &stored](const glm::vec3& point, float raise, glm::vec3& hit) {
        return ProbeGround(stored, point, raise, hit);
    });
}

// Advances one binding by `dt` and sends the result to its mesh slot. An entity that is dead or
// has no Transform is passed over.
void AnimatedMeshRuntime::Impl::Animate(core::World& world, RenderAssetHost& host, AnimatedMeshBinding& b, float dt) {
    if (!world.IsAlive(b.entity) || !world.HasComponent<Transform>(b.entity) || !b.instance || !b.model) return;
    const glm::vec3 p = world.GetComponent<Transform>(b.entity).position;
    // With a zero `dt` the speed cannot be computed, so the parameter keeps its last value.
    if (b.drivesSpeed && dt > 0.0f) {
        // The first frame counts as no movement; otherwise the distance from the origin would show
        // up as a burst of speed. Height is ignored: 0.3 along x and 0.4 along z in 0.1 s give a
        // speed of 5.
        const float dx = b.hasLastPosition ? p.x - b.lastPosition.x : 0.0f;
        const float dz = b.hasLastPosition ? p.z - b.lastPosition.z : 0.0f;
        b.instance->SetFloat("Speed", std::sqrt(dx * dx + dz * dz) / dt);
    }
    b.lastPosition = p;
    b.hasLastPosition = true;
    // Set before the instance is updated, because ProbeGround reads it when the instance calls the
    // probe.
    b.modelToWorld = EntityWorldMatrix(world, b.entity);
    b.instance->Update(dt, *b.pose);

    const Skeleton& sk = b.model->skeleton;
    const uint32_t boneCount = std::min(sk.boneCount, kMaxBones);
    driver.ComputeSkinningMatrices(*b.pose, sk, g_skinningScratch);
    if (b.gpuSkinning) {
        host.UpdateSkinnedMeshBones(b.meshId, g_skinningScratch, boneCount);
        return;
    }
    // Skinning starts from a fresh copy of the bind-pose mesh each time; working on the last
    // result would pile one pose on another.
    MeshData skinned = b.model->mesh;
    for (Vertex& v : skinned.vertices) {
        glm::mat4 blended(0.0f);
        float total = 0.0f;
        for (int k = 0; k < 4; ++k) {
            const float w = v.boneWeights[k];
            // Influences on bones past the clamped count are left out, as the buffer holds no
            // matrix for them.
            if (w > 0.0f && v.boneIndices[k] < boneCount) {
                blended += w * g_skinningScratch[v.boneIndices[k]];
                total += w;
            }
        }
        if (total <= 0.0f) continue;  // no usable influence: the bind pose stays
        v.position = glm::vec3(blended * glm::vec4(v.position, 1.0f));
        // The 3x3 part leaves out translation, which must not move a direction; scaling and
        // blending change the length, hence the division below.
        const glm::vec3 n = glm::mat3(blended) * v.normal;
        const float len = glm::length(n);
        if (len > 0.0f) v.normal = n / len;  // a collapsed normal keeps its bind direction
    }
    host.UpdateRuntimeMesh(static_cast<uint32_t>(b.meshId), skinned);
}

AnimatedMeshRuntime::AnimatedMeshRuntime(const AnimationDriver& driver) : m_impl(std::make_unique<Impl>(driver)) {}
// Defined here because destroying the unique_ptr needs the complete Impl.
AnimatedMeshRuntime::~AnimatedMeshRuntime() = default;

void AnimatedMeshRuntime::SetForceCpuSkinning(bool force) { m_impl->forceCpuSkinning = force; }
// Applies to existing bindings at once, as ProbeGround looks the ray up at each call.
void AnimatedMeshRuntime::SetGroundRay(GroundRay ray) { m_impl->groundRay = std::move(ray); }

void AnimatedMeshRuntime::Update(core::World& world, RenderAssetHost& renderer, float dt) {
    Impl& im = *m_impl;
    if (im.renderer != &renderer) {
        // Bindings go before the models they point into. No slot is released, since the free lists
        // vanish with the models; blueprints and clips do not depend on the renderer and stay.
        im.bindings.clear();  // the new renderer has none of the old slots
        im.models.clear();
        im.renderer = &renderer;
    }

    // Gathered first and bound afterwards, because Bind adds components and that must not happen
    // while Each is walking them.
    std::vector<EntityID> selected;
    world.Each<AnimBlueprintComponent, MeshAssetComponent>(
        [&](EntityID e, AnimBlueprintComponent& bp, MeshAssetComponent& mesh) {
            if (bp.resolved) return;  // failed before
            const std::string_view bpPath = core::TextOf(bp.path);
            const std::string_view meshPath = core::TextOf(mesh.path);
            // An entity with an empty path is not marked as failed, so it is picked up as soon as
            // both paths are set.
            if (bpPath.empty() || meshPath.empty()) return;
            auto it = im.bindings.find(e);
            if (it == im.bindings.end() || it->second.blueprintPath != bpPath || it->second.meshPath != meshPath)
                selected.push_back(e);
        });
    for (EntityID e : selected) im.Bind(world, renderer, e);

    for (auto& [entity, binding] : im.bindings) im.Animate(world, renderer, binding, dt);

    for (auto it = im.bindings.begin(); it != im.bindings.end();) {
        AnimatedMeshBinding& b = it->second;
        if (world.IsAlive(b.entity) && world.HasComponent<AnimBlueprintComponent>(b.entity)) {
            ++it;
            continue;
        }
        // Kept because ReleaseMeshSlot resets the id, which the comparison below still needs.
        const int32_t freed = b.meshId;
        ReleaseMeshSlot(b);
        // A live entity that lost its blueprint stops drawing the slot it gave back;
        // its static model comes back through the mesh-asset step.
        if (world.IsAlive(b.entity)) {
            // The component is removed only while it still shows the slot given back; a mesh set
            // by someone else since is left alone.
            if (world.HasComponent<MeshComponent>(b.entity) &&
                world.GetComponent<MeshComponent>(b.entity).meshID == static_cast<uint32_t>(freed))
                world.RemoveComponent<MeshComponent>(b.entity);
            if (world.HasComponent<MeshAssetComponent>(b.entity))
                world.GetComponent<MeshAssetComponent>(b.entity).resolved = false;
        }
        it = im.bindings.erase(it);
    }
}

// Empty for an entity without a binding, which includes a new one until the next Update.
std::string AnimatedMeshRuntime::GetStateName(EntityID entity) const {
    auto it = m_impl->bindings.find(entity);
    if (it == m_impl->bindings.end() || !it->second.instance) return {};
    return it->second.instance->GetStateName();
}

// False when the entity is not bound. A value set for "Speed" is overwritten by the next Animate
// with a positive `dt` if the blueprint declares that parameter.
bool AnimatedMeshRuntime::SetFloatParam(EntityID entity, const std::string& name, float value) {
    auto it = m_impl->bindings.find(entity);
    if (it == m_impl->bindings.end() || !it->second.instance) return false;
    it->second.instance->SetFloat(name, value);
    return true;
}

bool AnimatedMeshRuntime::SetBoolParam(EntityID entity, const std::string& name, bool value) {
    auto it = m_impl->bindings.find(entity);
    if (it == m_impl->bindings.end() || !it->second.instance) return false;
    it->second.instance->SetBool(name, value);
    return true;
}

bool AnimatedMeshRuntime::SetIntParam(EntityID entity, const std::string& name, int32_t value) {
    auto it = m_impl->bindings.find(entity);
    if (it == m_impl->bindings.end() || !it->second.instance) return false;
    it->second.instance->SetInt(name, value);
    return true;
}

// Gives the bone's matrix in model space, for the pose of the last Update; the entity's own
// placement is not applied. False for an unbound entity, an unknown bone or one outside the pose.
bool AnimatedMeshRuntime::GetBoneTransform(EntityID entity, const std::string& boneName, glm::mat4& out) const {
    auto it = m_impl->bindings.find(entity);
    if (it == m_impl->bindings.end() || !it->second.model || !it->second.pose) return false;
    const AnimatedMeshBinding& b = it->second;
    const Skeleton& sk = b.model->skeleton;
    const int32_t bone = sk.FindBone(boneName);
    if (bone < 0 || static_cast<uint32_t>(bone) >= b.pose->count) return false;
    // A buffer of its own leaves the shared skinning matrices untouched by a query.
    std::vector<glm::mat4> skin(std::min(sk.boneCount, kMaxBones), glm::mat4(1.0f));
    m_impl->driver.ComputeSkinningMatrices(*b.pose, sk, skin.data());
    // A skinning matrix is the bone's model matrix times its inverse bind matrix, so multiplying
    // by the inverse of the latter leaves the bone's model matrix.
    out = skin[static_cast<size_t>(bone)] * glm::inverse(sk.inverseBindMatrices[bone]);
    return true;
}

// Forgets one blueprint, or all of them for an empty path. Its bindings are dropped first, since
// they point at it; the next Update binds those entities again, reading the file anew and taking
// the released slots back.
void AnimatedMeshRuntime::InvalidateBlueprint(core::World& world, const std::string& path) {
    Impl& im = *m_impl;
    for (auto it = im.bindings.begin(); it != im.bindings.end();) {
        if (path.empty() || it->second.blueprintPath == path) {
            ReleaseMeshSlot(it->second);
            it = im.bindings.erase(it);
        } else {
            ++it;
        }
    }
    if (path.empty()) {
        im.blueprints.clear();
        im.failedBlueprints.clear();
        im.reportedMissing.clear();
    } else {
        im.blueprints.erase(path);
        im.failedBlueprints.erase(path);
        im.reportedMissing.erase(path);  // the edited blueprint may miss other names
    }
    world.Each<AnimBlueprintComponent>([&](EntityID, AnimBlueprintComponent& bp) {
        if (path.empty() || core::TextOf(bp.path) == path) bp.resolved = false;  // retry one that failed on the old file
    });
}

// Forgets everything made from one model file: its clips used by other models, the bindings that
// may hold them, its record and the shared read. The next Update binds the entities again from the
// new file.
void AnimatedMeshRuntime::InvalidateModel(core::World& world, const std::string& path) {
    Impl& im = *m_impl;
    // The '#' ends the file name, so "hero.fbx" matches "hero.fbx#Run" but not "hero.fbx2#Run".
    const std::string clipPrefix = path + "#";
    bool clipsFromIt = false;
    for (auto it = im.clips.begin(); it != im.clips.end();) {
        if (it->first.compare(0, clipPrefix.size(), clipPrefix) == 0) {
            clipsFromIt = true;
            it = im.clips.erase(it);
        } else {
            ++it;
        }
    }
    // Blueprint instances keep the clips and the skeleton they were given, so
    // every binding that may hold one of them is made again.
    for (auto it = im.bindings.begin(); it != im.bindings.end();) {
        // Which binding uses which borrowed clip is not recorded, so once one clip entry is
        // dropped all bindings go, whatever their model.
        if (clipsFromIt || it->second.meshPath == path) {
            ReleaseMeshSlot(it->second);
            it = im.bindings.erase(it);
        } else {
            ++it;
        }
    }
    // The renderer cannot take runtime slots back: the old model's free slots are left unused.
    im.models.erase(path);
    // Without this the next load could be handed the read made of the old file.
    ForgetModelReadOfLoad(path);
    world.Each<AnimBlueprintComponent, MeshAssetComponent>(
        [&](EntityID, AnimBlueprintComponent& bp, MeshAssetComponent& mesh) {
            if (core::TextOf(mesh.path) == path) bp.resolved = false;  // retry one that failed on the old file
        });
}

}  // namespace zorv::rhi
