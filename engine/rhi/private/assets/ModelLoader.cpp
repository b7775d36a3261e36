#include "rhi/assets/ModelLoader.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <iterator>
#include <string_view>
#include <unordered_map>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "asset/VirtualFileSystem.h"
#include "core/Log.h"
#include "core/LoggedName.h"
#include "rhi/assets/ImageLoader.h"
#include "rhi/assets/MaterialLibrary.h"
#include "rhi/assets/ModelFileNames.h"
#include "rhi/assets/ZmshFormat.h"
#include "rhi/private/assets/ImportedScene.h"
#include "rhi/private/assets/ModelImportLibrary.h"
#include "rhi/private/assets/QuatMath.h"

namespace zorv::rhi {

namespace {

// The import library hands the scene over already in the engine's left-handed
// space (see kImportFlags there), its matrices in glm's column-major order.

using BoneMap = std::unordered_map<std::string, uint32_t>;

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

ModelData TryLoadCookedModel(const std::string& path) {
    std::optional<asset::ByteVector> bytes = asset::VirtualFileSystem::Get().ReadFile(path + ".zmesh", kMaxModelFileBytes);
    if (!bytes || bytes->empty()) return {};
    std::string why;
    ModelData model = DeserializeModel(bytes->data(), bytes->size(), &why);
    // A cooked file names its textures as the source did: beside the model only.
    for (ModelMaterial& material : model.materials) {
        for (std::string* texture : {&material.albedoTexture, &material.normalTexture, &material.metallicRoughnessTexture}) {
            if (texture->empty() || ResolveModelFile(path, *texture, &why)) continue;
            core::Log<"Rendering">(core::LogLevel::Error, "Model '{}': refusing texture '{}': {}",
                                   core::LoggedName(path), core::LoggedName(*texture), core::LoggedName(why));
            texture->clear();
        }
    }
    if (model.loaded) {
        core::Log<"Rendering">(core::LogLevel::Info, "Loaded cooked model: {}.zmesh ({} meshes, {} clips)",
                               core::LoggedName(path), model.meshes.size(), model.clips.size());
        return model;
    }
    core::Log<"Rendering">(core::LogLevel::Warning, "Cooked model '{}.zmesh' unusable; falling back to source",
                           core::LoggedName(path));
    return {};
}

std::string TexturePath(const ImportedTextureRef& texture, const std::string& modelPath, const std::string& folder) {
    if (texture.path.empty()) return {};
    // Images inside the model file ("*0" in GLB, named blobs in FBX) are decoded from it later.
    if (texture.embeddedIndex >= 0)
        return MakeEmbeddedTextureReference(modelPath, static_cast<uint32_t>(texture.embeddedIndex));
    // A glTF names its images by URI; the file is named by the URI decoded, as import copied it.
    const std::string written = NamesFilesAsUris(modelPath) ? DecodeModelUri(texture.path) : texture.path;
    const std::string path = ResolveTexturePath(folder, written);
    // A texture is read beside the model, as its buffers are: no name or link leads out.
    std::string why;
    const std::optional<std::string> name = ResolveModelFile(modelPath, path, &why);
    if (!name) {
        core::Log<"Rendering">(core::LogLevel::Error, "Model '{}': refusing texture '{}': {}",
                               core::LoggedName(modelPath), core::LoggedName(texture.path), core::LoggedName(why));
        return {};
    }
    return path;
}

ModelMaterial ExtractMaterial(const ImportedMaterial& mat, const std::string& modelPath, const std::string& folder) {
    ModelMaterial out;
    if (mat.name) out.name = *mat.name;
    if (mat.baseColor) out.baseColor = *mat.baseColor;
    if (mat.metallic) out.metallic = *mat.metallic;
    if (mat.roughness) out.roughness = *mat.roughness;
    out.albedoTexture = TexturePath(mat.baseColorTexture, modelPath, folder);
    if (out.albedoTexture.empty()) out.albedoTexture = TexturePath(mat.diffuseTexture, modelPath, folder);
    out.normalTexture = TexturePath(mat.normalTexture, modelPath, folder);
    out.metallicRoughnessTexture = TexturePath(mat.metalnessTexture, modelPath, folder);
    return out;
}

// The world transform of the first node placing each mesh, in the pre-order
// walk the meshes are emitted in; identity for a mesh no node places.
struct SceneWorlds {
    std::vector<glm::mat4> mesh;
};

SceneWorlds ComputeWorlds(const ImportedScene& scene) {
    SceneWorlds worlds{std::vector<glm::mat4>(scene.meshes.size(), glm::mat4(1.0f))};
    std::vector<bool> placed(scene.meshes.size(), false);
    std::vector<std::pair<uint32_t, glm::mat4>> stack{{0, glm::mat4(1.0f)}};
    while (!stack.empty()) {
        auto [index, parentWorld] = stack.back();
        stack.pop_back();
        const ImportedNode& node = scene.nodes[index];
        const glm::mat4 world = parentWorld * node.transform;
        for (uint32_t meshIndex : node.meshes) {
            if (meshIndex >= scene.meshes.size() || placed[meshIndex]) continue;
            placed[meshIndex] = true;
            worlds.mesh[meshIndex] = world;
        }
        for (size_t c = node.children.size(); c-- > 0;) stack.push_back({node.children[c], world});
    }
    return worlds;
}

// A bone's inverse bind matrix maps model space, where its mesh's vertices are
// baked, into the bone's space: the file's offset (from the mesh's own space)
// after the way back from model space into the mesh's.
void BuildSkeletonFromBones(const ImportedScene& scene, const SceneWorlds& worlds, Skeleton& sk, BoneMap& map) {
    for (size_t m = 0; m < scene.meshes.size(); ++m) {
        const ImportedMesh& mesh = scene.meshes[m];
        const glm::mat4 modelToMesh = glm::inverse(worlds.mesh[m]);
        for (const ImportedBone& bone : mesh.bones) {
            std::string name = bone.name;
            if (map.count(name)) continue;
            if (sk.boneCount >= kMaxBones) {
                core::Log<"Rendering">(core::LogLevel::Warning, "Skeleton exceeds max bones ({}), truncating", kMaxBones);
                break;
            }
            const uint32_t index = sk.boneCount++;
            map.emplace(std::move(name), index);
            sk.bones[index] = Bone{};
            sk.bones[index].SetName(bone.name);
            sk.inverseBindMatrices[index] = bone.offset * modelToMesh;
        }
    }
}

void BuildNodeSkeleton(const std::vector<ImportedNode>& nodes, Skeleton& sk, BoneMap& map) {
    std::vector<uint32_t> stack{0};
    while (!stack.empty()) {
        const ImportedNode& node = nodes[stack.back()];
        stack.pop_back();
        std::string name = node.name;
        if (!map.count(name) && sk.boneCount < kMaxBones) {
            const uint32_t index = sk.boneCount++;
            map.emplace(std::move(name), index);
            sk.bones[index] = Bone{};
            sk.bones[index].SetName(node.name);
            sk.inverseBindMatrices[index] = glm::mat4(1.0f);
        }
        for (size_t c = node.children.size(); c-- > 0;) stack.push_back(node.children[c]);
    }
}

void DecomposeLocal(const glm::mat4& m, Bone& bone) {
    bone.position = glm::vec3(m[3]);
    glm::mat3 r(m);
    for (int c = 0; c < 3; ++c) {
        bone.scale[c] = glm::length(r[c]);
        if (bone.scale[c] > 0.0f) r[c] /= bone.scale[c];
    }
    bone.rotation = QuatFromMatrix(r);
}

// The transforms of the nodes between a bone and its parent bone (or the root)
// that are not bones themselves, by bone name; only where there are some that
// are not the identity. Their animation keys are carried through them too.
struct BoneFrame {
    glm::mat4 between{1.0f};
    Bone own;  // the node's local bind transform before the fold, for tracks the clip lacks
};
using BoneFrames = std::unordered_map<std::string, BoneFrame>;

// A node that is not a bone still places the bones below it (an armature's
// rotation, an FBX pivot): its transform is folded into their local bind
// transform, so the skeleton stands as the file places it.
void ResolveBoneHierarchy(const std::vector<ImportedNode>& nodes, Skeleton& sk, const BoneMap& map, BoneFrames& frames) {
    struct Visit {
        uint32_t node;
        int32_t parentBone;
        glm::mat4 between;  // the nodes passed since the parent bone
    };
    std::vector<Visit> stack{{0, -1, glm::mat4(1.0f)}};
    while (!stack.empty()) {
        const Visit visit = stack.back();
        stack.pop_back();
        const ImportedNode& node = nodes[visit.node];
        int32_t parentForChildren = visit.parentBone;
        glm::mat4 betweenForChildren = visit.between * node.transform;
        auto it = map.find(node.name);
        if (it != map.end()) {
            Bone& bone = sk.bones[it->second];
            bone.parent = visit.parentBone;
            DecomposeLocal(visit.between * node.transform, bone);
            if (visit.between != glm::mat4(1.0f)) {
                BoneFrame& frame = frames[node.name];
                frame.between = visit.between;
                DecomposeLocal(node.transform, frame.own);
            } else {
                frames.erase(node.name);
            }
            parentForChildren = static_cast<int32_t>(it->second);
            betweenForChildren = glm::mat4(1.0f);
        }
        for (size_t c = node.children.size(); c-- > 0;)
            stack.push_back({node.children[c], parentForChildren, betweenForChildren});
    }
}

void ReorderBonesParentsFirst(Skeleton& sk, BoneMap& map) {
    const uint32_t n = sk.boneCount;
    bool ordered = true;
    for (uint32_t i = 0; i < n; ++i)
        if (sk.bones[i].parent >= static_cast<int32_t>(i)) ordered = false;
    if (n == 0 || ordered) return;

    std::vector<int32_t> newIndex(n, -1);
    std::vector<uint32_t> order;
    order.reserve(n);
    std::vector<uint32_t> stack;
    for (uint32_t b = 0; b < n; ++b) {
        stack.clear();
        int32_t cur = static_cast<int32_t>(b);
        while (cur >= 0 && static_cast<uint32_t>(cur) < n && newIndex[cur] < 0 && stack.size() <= n) {
            stack.push_back(static_cast<uint32_t>(cur));
            cur = sk.bones[cur].parent;
        }
        while (!stack.empty()) {
            const uint32_t x = stack.back();
            stack.pop_back();
            if (newIndex[x] < 0) {
                newIndex[x] = static_cast<int32_t>(order.size());
                order.push_back(x);
            }
        }
    }
    Skeleton old = sk;
    for (uint32_t j = 0; j < n; ++j) {
        sk.bones[j] = old.bones[order[j]];
        const int32_t p = sk.bones[j].parent;
        sk.bones[j].parent = (p >= 0 && static_cast<uint32_t>(p) < n) ? newIndex[p] : -1;
        sk.inverseBindMatrices[j] = old.inverseBindMatrices[order[j]];
    }
    for (auto& [name, index] : map) index = static_cast<uint32_t>(newIndex[index]);
    core::Log<"Rendering">(core::LogLevel::Info, "  Skeleton: reordered {} bones parents-first", n);
}

MeshData ConvertMesh(const ImportedMesh& mesh, uint64_t& dropped) {
    MeshData out;
    const size_t count = mesh.positions.size();
    out.vertices.resize(count);
    const bool normals = mesh.normals.size() == count;
    const bool texCoords = mesh.texCoords.size() == count;
    const bool tangents = mesh.tangents.size() == count;
    const bool colors = mesh.colors.size() == count;
    for (size_t i = 0; i < count; ++i) {
        Vertex& v = out.vertices[i];
        v.position = mesh.positions[i];
        if (normals) v.normal = mesh.normals[i];
        if (texCoords) v.texCoord = mesh.texCoords[i];
        if (tangents) v.tangent = mesh.tangents[i];
        if (colors) v.color = mesh.colors[i];
    }
    // Only whole triangles arrive; those naming a vertex the mesh lacks are
    // dropped, and so are those of no area (corners at one point or on one
    // line): they cover nothing, yet cost the meshlets and the collider.
    out.indices.reserve(mesh.triangles.size());
    const uint64_t droppedBefore = dropped;
    for (size_t f = 0; f + 2 < mesh.triangles.size(); f += 3) {
        const uint32_t* face = &mesh.triangles[f];
        bool inRange = true;
        for (unsigned k = 0; k < 3; ++k) inRange = inRange && face[k] < count;
        if (!inRange) continue;
        const glm::vec3& a = mesh.positions[face[0]];
        const glm::vec3 area = glm::cross(mesh.positions[face[1]] - a, mesh.positions[face[2]] - a);
        if (area == glm::vec3(0.0f)) {
            ++dropped;
            continue;
        }
        out.indices.insert(out.indices.end(), {face[0], face[1], face[2]});
    }
    // A triangle named again with the same corners (in any rotation) covers
    // the same pixels again: one model repeating one triangle a million times
    // is drawn as that triangle once.
    const size_t triangles = out.indices.size() / 3;
    std::vector<std::array<uint32_t, 3>> corners(triangles);
    for (size_t t = 0; t < triangles; ++t) {
        const uint32_t* f = &out.indices[3 * t];
        const size_t first = f[1] < f[0] && f[1] < f[2] ? 1 : f[2] < f[0] && f[2] < f[1] ? 2 : 0;
        corners[t] = {f[first], f[(first + 1) % 3], f[(first + 2) % 3]};
    }
    std::vector<uint32_t> order(triangles);
    for (size_t t = 0; t < triangles; ++t) order[t] = static_cast<uint32_t>(t);
    std::sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) {
        return corners[a] != corners[b] ? corners[a] < corners[b] : a < b;
    });
    std::vector<bool> repeated(triangles, false);
    for (size_t i = 1; i < triangles; ++i)
        if (corners[order[i]] == corners[order[i - 1]]) repeated[order[i]] = true;
    size_t kept = 0;
    for (size_t t = 0; t < triangles; ++t) {
        if (repeated[t]) {
            ++dropped;
            continue;
        }
        for (size_t k = 0; k < 3; ++k) out.indices[3 * kept + k] = out.indices[3 * t + k];
        ++kept;
    }
    out.indices.resize(3 * kept);
    // A mesh whose every triangle was of no area keeps none of its vertices either.
    if (out.indices.empty() && dropped > droppedBefore) out.vertices = {};
    return out;
}

void ApplyBoneWeights(const ImportedMesh& mesh, const BoneMap& map, MeshData& data) {
    for (const ImportedBone& bone : mesh.bones) {
        auto it = map.find(bone.name);
        if (it == map.end()) continue;
        for (const ImportedWeight& vw : bone.weights) {
            if (vw.vertex >= data.vertices.size()) continue;
            Vertex& v = data.vertices[vw.vertex];
            for (int k = 0; k < 4; ++k) {
                if (v.boneWeights[k] == 0.0f) {
                    v.boneIndices[k] = it->second;
                    v.boneWeights[k] = vw.weight;
                    break;
                }
            }
        }
    }
}

glm::vec3 SafeNormalize(const glm::vec3& v) {
    const float len = glm::length(v);
    return len > 0.0f ? v / len : glm::vec3(0.0f);
}

struct ImportState {
    const ImportedScene& scene;
    ModelData& model;
    BoneMap& map;
    bool rigid;
    uint64_t dropped = 0;  // triangles of no area or repeated, left out
};

void ProcessNodes(ImportState& st) {
    std::vector<std::pair<uint32_t, glm::mat4>> stack{{0, glm::mat4(1.0f)}};
    while (!stack.empty()) {
        auto [index, parentWorld] = stack.back();
        stack.pop_back();
        const ImportedNode& node = st.scene.nodes[index];
        const glm::mat4 world = parentWorld * node.transform;
        int32_t nodeBone = -1;
        if (st.rigid) {
            auto it = st.map.find(node.name);
            if (it != st.map.end()) nodeBone = static_cast<int32_t>(it->second);
        }
        for (uint32_t meshIndex : node.meshes) {
            if (meshIndex >= st.scene.meshes.size()) continue;
            const ImportedMesh& src = st.scene.meshes[meshIndex];
            ModelMesh mm;
            mm.mesh = ConvertMesh(src, st.dropped);
            mm.materialIndex = src.materialIndex;
            mm.name = src.name;
            mm.skinned = !src.bones.empty() || (st.rigid && nodeBone >= 0);
            // Skinned or not, vertices are baked into model space, so a model drawn
            // unskinned stands as its file places it; the bind matrices match.
            const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(world)));
            for (Vertex& v : mm.mesh.vertices) {
                v.position = glm::vec3(world * glm::vec4(v.position, 1.0f));
                v.normal = SafeNormalize(normalMatrix * v.normal);
                v.tangent = SafeNormalize(normalMatrix * v.tangent);
            }
            if (glm::determinant(glm::mat3(world)) < 0.0f)
                for (size_t i = 0; i + 2 < mm.mesh.indices.size(); i += 3)
                    std::swap(mm.mesh.indices[i + 1], mm.mesh.indices[i + 2]);
            if (!src.bones.empty()) {
                ApplyBoneWeights(src, st.map, mm.mesh);
            } else {
                if (st.rigid && nodeBone >= 0) {
                    for (Vertex& v : mm.mesh.vertices) {
                        v.boneIndices[0] = static_cast<uint32_t>(nodeBone);
                        v.boneWeights[0] = 1.0f;
                    }
                    st.model.skeleton.inverseBindMatrices[nodeBone] = glm::inverse(world);
                }
            }
            st.model.meshes.push_back(std::move(mm));
        }
        for (size_t c = node.children.size(); c-- > 0;) stack.push_back({node.children[c], world});
    }
}

// One track sampled at a time: clamped at both ends, linear between keys.
template <typename Value, typename Lerp>
Value SampleTrack(const std::vector<ImportedKey<Value>>& keys, double t, Value fallback, Lerp lerp) {
    const size_t count = keys.size();
    if (count == 0) return fallback;
    if (t <= keys[0].time) return keys[0].value;
    if (t >= keys[count - 1].time) return keys[count - 1].value;
    size_t lo = 0, hi = count - 1;
    while (hi - lo > 1) {
        const size_t mid = (lo + hi) / 2;
        if (keys[mid].time <= t) lo = mid;
        else hi = mid;
    }
    const double span = keys[hi].time - keys[lo].time;
    const float f = span > 0.0 ? static_cast<float>((t - keys[lo].time) / span) : 0.0f;
    return lerp(keys[lo].value, keys[hi].value, f);
}

// A key of a bone with nodes above it that are not bones, carried through them.
void FoldKey(const glm::mat4& frame, BoneKeyframe& key) {
    const glm::mat4 local = glm::translate(glm::mat4(1.0f), key.position) * glm::mat4_cast(key.rotation) *
                            glm::scale(glm::mat4(1.0f), key.scale);
    Bone folded;
    DecomposeLocal(frame * local, folded);
    key.position = folded.position;
    key.rotation = folded.rotation;
    key.scale = folded.scale;
}

void ExtractAnimations(const ImportedScene& scene, ModelData& model, const BoneMap& map, const BoneFrames& frames) {
    const Skeleton& sk = model.skeleton;
    for (size_t a = 0; a < scene.animations.size(); ++a) {
        const ImportedAnimation& anim = scene.animations[a];
        AnimationClip clip;
        clip.name = anim.name ? *anim.name : "Animation_" + std::to_string(a);
        const double tps = anim.ticksPerSecond > 0.0 ? anim.ticksPerSecond : 24.0;
        clip.duration = static_cast<float>(anim.duration / tps);
        for (const ImportedChannel& ch : anim.channels) {
            auto it = map.find(ch.nodeName);
            if (it == map.end()) continue;
            // A missing track takes the node's own bind value, before any fold.
            const auto folded = frames.find(ch.nodeName);
            const glm::mat4* frame = folded != frames.end() ? &folded->second.between : nullptr;
            const Bone& bind = frame ? folded->second.own : sk.bones[it->second];
            // Tracks sampled at different rates are merged at the union of their key times.
            std::vector<double> times;
            times.reserve(ch.positions.size() + ch.rotations.size() + ch.scalings.size());
            for (const auto& k : ch.positions) times.push_back(k.time);
            for (const auto& k : ch.rotations) times.push_back(k.time);
            for (const auto& k : ch.scalings) times.push_back(k.time);
            std::sort(times.begin(), times.end());
            times.erase(std::unique(times.begin(), times.end()), times.end());

            auto lerp3 = [](const glm::vec3& x, const glm::vec3& y, float f) { return x + (y - x) * f; };
            auto slerp = [](const glm::quat& x, const glm::quat& y, float f) { return ShortestArcSlerp(x, y, f); };

            AnimationChannel out;
            out.boneIndex = it->second;
            out.keys.reserve(times.size());
            for (double t : times) {
                BoneKeyframe key;
                key.time = static_cast<float>(t / tps);
                key.position = SampleTrack(ch.positions, t, bind.position, lerp3);
                key.rotation = SampleTrack(ch.rotations, t, bind.rotation, slerp);
                key.scale = SampleTrack(ch.scalings, t, bind.scale, lerp3);
                if (frame) FoldKey(*frame, key);
                out.keys.push_back(key);
            }
            clip.channels.push_back(std::move(out));
        }
        core::Log<"Rendering">(core::LogLevel::Info, "  Animation '{}': {:.2f}s, {} channels",
                               core::LoggedName(clip.name), clip.duration, clip.channels.size());
        model.clips.push_back(std::move(clip));
    }
}

// Bones keep no scale of their own: the scale the nodes above them give (an
// armature scaled by 100) moves into their offsets and inverse bind matrices,
// since skeleton documents and the pose solvers keep position and rotation
// only. A key's scale keeps what the clip changes on top of the bind.
void MoveScaleOutOfBones(ModelData& model) {
    Skeleton& sk = model.skeleton;
    const uint32_t n = std::min(sk.boneCount, kMaxBones);
    std::vector<glm::vec3> bindScale(n), accumulated(n);
    const auto above = [&](uint32_t b) {
        const int32_t p = sk.bones[b].parent;
        return p >= 0 && static_cast<uint32_t>(p) < b ? accumulated[static_cast<size_t>(p)] : glm::vec3(1.0f);
    };
    for (uint32_t b = 0; b < n; ++b) {
        glm::vec3 scale = sk.bones[b].scale;
        // A collapsed axis cannot be moved out; it stays a unit there.
        for (int c = 0; c < 3; ++c)
            if (!(scale[c] > 1e-12f) || !std::isfinite(scale[c])) scale[c] = 1.0f;
        bindScale[b] = scale;
        sk.bones[b].position *= above(b);
        accumulated[b] = above(b) * scale;
        sk.bones[b].scale = glm::vec3(1.0f);
        sk.inverseBindMatrices[b] = glm::scale(glm::mat4(1.0f), accumulated[b]) * sk.inverseBindMatrices[b];
    }
    for (AnimationClip& clip : model.clips) {
        for (AnimationChannel& channel : clip.channels) {
            if (channel.boneIndex >= n) continue;
            const glm::vec3 parentScale = above(channel.boneIndex);
            for (BoneKeyframe& key : channel.keys) {
                key.position *= parentScale;
                key.scale /= bindScale[channel.boneIndex];
            }
        }
    }
}

bool Finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// The first vertex attribute the level cannot draw, said for the user; empty when all are finite.
std::string FindNonFinite(const ModelData& model) {
    for (size_t m = 0; m < model.meshes.size(); ++m) {
        const ModelMesh& mesh = model.meshes[m];
        for (size_t i = 0; i < mesh.mesh.vertices.size(); ++i) {
            const Vertex& v = mesh.mesh.vertices[i];
            const bool uvFinite = std::isfinite(v.texCoord.x) && std::isfinite(v.texCoord.y);
            const char* what = !Finite(v.position) ? "positions"
                               : !Finite(v.normal) ? "normals"
                               : !uvFinite         ? "texture coordinates"
                                                   : nullptr;
            if (!what) continue;
            const std::string name = mesh.name.empty() ? "mesh " + std::to_string(m) : "mesh '" + mesh.name + "'";
            return name + " has " + what + " that are not finite (vertex " + std::to_string(i) + ")";
        }
    }
    return {};
}

// Why the level cannot draw the model, for the user; empty when it can. A file
// of animations alone (no vertices, its clips) draws nothing and is no model to refuse.
std::string Undrawable(const ModelData& model) {
    if (std::string bad = FindNonFinite(model); !bad.empty()) return bad;
    size_t indices = 0, vertices = 0;
    for (const ModelMesh& mesh : model.meshes) {
        indices += mesh.mesh.indices.size();
        vertices += mesh.mesh.vertices.size();
    }
    if (indices > 0 || (vertices == 0 && !model.clips.empty())) return {};
    // Said as the import's trial read says it.
    if (model.meshes.empty()) return "it holds no meshes, so there is nothing to draw";
    return "it holds no triangles (only points or lines), so there is nothing to draw";
}

// A model the level cannot draw is refused here as at import, whichever way it
// came in (a cooked file, one copied in by hand or packaged).
bool AcceptDrawable(const std::string& path, const ModelData& model, std::string& failure) {
    failure = Undrawable(model);
    if (failure.empty()) return true;
    core::Log<"Rendering">(core::LogLevel::Error, "Model '{}' refused: {}", core::LoggedName(path), core::LoggedName(failure));
    return false;
}

}  // namespace

std::string GetModelFolder(const std::string& path) {
    size_t pos = path.find_last_of("/\\");
    if (pos == std::string::npos) return {};
    std::string folder = path.substr(0, pos);
    while (!folder.empty() && IsSeparator(folder.back())) folder.pop_back();
    if (folder.empty()) return path.substr(0, 1);  // a file in the root keeps the root
    return folder;
}

std::string ResolveTexturePath(const std::string& folder, const std::string& texturePath) {
    if (texturePath.empty()) return {};
    const std::string& p = texturePath;
    const bool drive = p.size() >= 3 && std::isalpha(static_cast<unsigned char>(p[0])) && p[1] == ':' && IsSeparator(p[2]);
    const bool share = p.size() >= 2 && IsSeparator(p[0]) && IsSeparator(p[1]);
    if (drive || share) return p;
    std::string joined;
    if (IsSeparator(p[0])) {
        // A rooted path keeps only the folder's drive.
        if (folder.size() >= 2 && std::isalpha(static_cast<unsigned char>(folder[0])) && folder[1] == ':')
            joined = folder.substr(0, 2);
        joined += p;
    } else if (folder.empty()) {
        joined = p;
    } else {
        joined = folder;
        if (!IsSeparator(joined.back())) joined += '/';
        joined += p;
    }
    std::replace(joined.begin(), joined.end(), '\\', '/');
    return joined;
}

bool ModelFileExists(const std::string& path) {
    const asset::VirtualFileSystem& vfs = asset::VirtualFileSystem::Get();
    return vfs.Exists(path + ".zmesh") || vfs.Exists(path);
}

bool IsModelSourceFile(const std::string& path) {
    const std::string ext = GetLowerExtension(path);
    return ext == ".gltf" || ext == ".glb" || ext == ".fbx" || ext == ".obj";
}

std::string UndrawableModelFormat(const std::string& path) {
    // Every model the importer reads that is not one the level draws, by the
    // importer's own list; and the scene and model files of tools no importer reads.
    if (IsModelSourceFile(path)) return {};
    static constexpr std::string_view kOtherTools[] = {".blend", ".usd", ".usda", ".usdc", ".usdz", ".abc", ".max", ".ma",
                                                       ".mb",    ".c4d", ".skp",  ".3dm",  ".wrl",  ".vrml", ".m3d", ".a3d",
                                                       ".jt"};
    // Names other data shares (".xml", ".raw", ".prj") are not taken for models by name alone.
    static constexpr std::string_view kShared[] = {".xml", ".raw", ".prj"};
    const size_t slash = path.find_last_of("/\\");
    std::string name = path.substr(slash == std::string::npos ? 0 : slash + 1);
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // The whole name is judged: "hull.mesh.xml" is the longer format's, not ".xml"'s.
    std::string found;
    const auto consider = [&](std::string_view format) {
        if (format.size() > found.size() && format.size() < name.size() && name.ends_with(format) &&
            std::find(std::begin(kShared), std::end(kShared), format) == std::end(kShared))
            found = format;
    };
    for (const std::string& format : ModelImportFormats()) consider(format);
    for (std::string_view format : kOtherTools) consider(format);
    return found;
}

bool IsUndrawableModelFile(const std::string& path) { return !UndrawableModelFormat(path).empty(); }

ModelSourceCheck CheckModelSource(const std::string& path) {
    ModelSourceCheck check;
    ModelSourceFacts facts;
    std::string message;
    ModelImportStatus status = ModelImportStatus::Failed;
    try {
        status = CheckModelScene(path, facts, message);
    } catch (const std::exception& e) {
        message = e.what();
    }
    if (status != ModelImportStatus::Imported) {
        check.why = message.empty() ? std::string("the importer gave no scene") : message;
        return check;
    }
    check.morphTargets = facts.morphTargets;
    check.textures = std::move(facts.textures);
    if (facts.meshes == 0) check.why = "it holds no meshes, so there is nothing to draw";
    else if (facts.triangles == 0) check.why = "it holds no triangles (only points or lines), so there is nothing to draw";
    else if (!facts.nonFinite.empty()) check.why = facts.nonFinite;
    else check.drawable = true;
    return check;
}

ModelData LoadModel(const std::string& path) {
    const auto failed = [](std::string why) {
        ModelData none;
        none.failure = std::move(why);
        return none;
    };
    std::string refusal;
    ModelData cooked = TryLoadCookedModel(path);
    if (cooked.loaded) return AcceptDrawable(path, cooked, refusal) ? std::move(cooked) : failed(refusal);

    try {
        ImportedScene scene;
        std::string message;
        if (ImportModelScene(path, scene, message) != ModelImportStatus::Imported) {
            core::Log<"Rendering">(core::LogLevel::Error, "Assimp failed to load '{}': {}", core::LoggedName(path),
                                   core::LoggedName(message));
            return failed(message.empty() ? std::string("the importer gave no scene") : message);
        }
        ModelData model;
        model.sourcePath = path;
        const std::string folder = GetModelFolder(path);
        model.materials.reserve(scene.materials.size());
        for (const ImportedMaterial& material : scene.materials)
            model.materials.push_back(ExtractMaterial(material, path, folder));

        BoneMap map;
        BoneFrames frames;
        const SceneWorlds worlds = ComputeWorlds(scene);
        bool anyBones = false;
        for (const ImportedMesh& mesh : scene.meshes) anyBones = anyBones || !mesh.bones.empty();
        bool rigid = false;
        if (anyBones) {
            BuildSkeletonFromBones(scene, worlds, model.skeleton, map);
            ResolveBoneHierarchy(scene.nodes, model.skeleton, map, frames);
            core::Log<"Rendering">(core::LogLevel::Info, "  Skeleton: {} bones", model.skeleton.boneCount);
            model.hasSkeleton = true;
        } else if (!scene.animations.empty()) {
            BuildNodeSkeleton(scene.nodes, model.skeleton, map);
            ResolveBoneHierarchy(scene.nodes, model.skeleton, map, frames);
            core::Log<"Rendering">(core::LogLevel::Info, "  Node skeleton (rigid parts): {} bones",
                                   model.skeleton.boneCount);
            model.hasSkeleton = true;
            rigid = true;
        }
        if (model.hasSkeleton) ReorderBonesParentsFirst(model.skeleton, map);

        ImportState state{scene, model, map, rigid};
        ProcessNodes(state);
        if (state.dropped > 0)
            core::Log<"Rendering">(core::LogLevel::Warning, "Model '{}': left out {} triangles of no area or repeated",
                                   core::LoggedName(path), state.dropped);
        if (!scene.animations.empty() && !map.empty()) ExtractAnimations(scene, model, map, frames);
        if (model.hasSkeleton) MoveScaleOutOfBones(model);
        if (!AcceptDrawable(path, model, refusal)) return failed(refusal);
        for (ImportedImage& image : scene.images)
            model.embeddedImages.push_back({image.width, image.height, std::move(image.bytes)});

        model.loaded = true;
        core::Log<"Rendering">(core::LogLevel::Info, "Loaded model '{}': {} meshes, {} materials, {} animations",
                               core::LoggedName(path), model.meshes.size(), model.materials.size(), model.clips.size());
        return model;
    } catch (const std::exception& e) {
        core::Log<"Rendering">(core::LogLevel::Error, "Assimp failed to load '{}': {}", core::LoggedName(path),
                               e.what());
        return failed(e.what());
    }
}

}  // namespace zorv::rhi
