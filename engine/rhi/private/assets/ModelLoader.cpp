#include "rhi/assets/ModelLoader.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <unordered_map>

#include <assimp/Importer.hpp>
#include <assimp/material.h>
#include <assimp/postprocess.h>
#include <assimp/scene.h>
#include <glm/gtc/type_ptr.hpp>

#include "asset/VirtualFileSystem.h"
#include "core/Log.h"
#include "rhi/assets/ImageLoader.h"
#include "rhi/assets/MaterialLibrary.h"
#include "rhi/assets/ZmshFormat.h"
#include "rhi/private/assets/QuatMath.h"
#include "rhi/private/assets/VfsIOSystem.h"

namespace zorv::rhi {

namespace {

// Assimp hands every format over right-handed; the engine is left-handed, so
// z is mirrored (positions, normals, node and bone transforms, animation keys).
// The mirror alone turns the faces the way the engine's front faces turn, so
// the winding is not flipped as well.
constexpr unsigned kImportFlags = aiProcess_CalcTangentSpace | aiProcess_JoinIdenticalVertices | aiProcess_Triangulate |
                                  aiProcess_GenNormals | aiProcess_LimitBoneWeights | aiProcess_OptimizeMeshes |
                                  aiProcess_FlipUVs | aiProcess_MakeLeftHanded;

using BoneMap = std::unordered_map<std::string, uint32_t>;

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

// Assimp stores matrices row-major; glm is column-major.
glm::mat4 ToGlm(const aiMatrix4x4& m) { return glm::transpose(glm::make_mat4(&m.a1)); }

ModelData TryLoadCookedModel(const std::string& path) {
    std::optional<asset::ByteVector> bytes = asset::VirtualFileSystem::Get().ReadFile(path + ".zmesh");
    if (!bytes || bytes->empty()) return {};
    std::string why;
    ModelData model = DeserializeModel(bytes->data(), bytes->size(), &why);
    if (model.loaded) {
        core::Log<"Rendering">(core::LogLevel::Info, "Loaded cooked model: {}.zmesh ({} meshes, {} clips)", path,
                               model.meshes.size(), model.clips.size());
        return model;
    }
    core::Log<"Rendering">(core::LogLevel::Warning, "Cooked model '{}.zmesh' unusable; falling back to source", path);
    return {};
}

std::string TexturePath(const aiScene* scene, const aiMaterial* mat, aiTextureType type, const std::string& modelPath,
                        const std::string& folder) {
    aiString path;
    if (aiGetMaterialTexture(mat, type, 0, &path) != AI_SUCCESS || path.length == 0) return {};
    // Images inside the model file ("*0" in GLB, named blobs in FBX) are decoded from it later.
    std::pair<const aiTexture*, int> embedded = scene->GetEmbeddedTextureAndIndex(path.C_Str());
    if (embedded.first && embedded.second >= 0)
        return MakeEmbeddedTextureReference(modelPath, static_cast<uint32_t>(embedded.second));
    return ResolveTexturePath(folder, path.C_Str());
}

ModelMaterial ExtractMaterial(const aiScene* scene, const aiMaterial* mat, const std::string& modelPath,
                              const std::string& folder) {
    ModelMaterial out;
    aiString name;
    if (aiGetMaterialString(mat, "?mat.name", 0, 0, &name) == AI_SUCCESS) out.name = name.C_Str();
    aiColor4D c;
    if (aiGetMaterialColor(mat, "$clr.base", 0, 0, &c) == AI_SUCCESS ||
        aiGetMaterialColor(mat, "$clr.diffuse", 0, 0, &c) == AI_SUCCESS)
        out.baseColor = glm::vec4(c.r, c.g, c.b, c.a);
    ai_real f = 0;
    unsigned int max = 1;
    if (aiGetMaterialFloatArray(mat, "$mat.metallicFactor", 0, 0, &f, &max) == AI_SUCCESS) out.metallic = f;
    max = 1;
    if (aiGetMaterialFloatArray(mat, "$mat.roughnessFactor", 0, 0, &f, &max) == AI_SUCCESS) out.roughness = f;
    out.albedoTexture = TexturePath(scene, mat, aiTextureType_BASE_COLOR, modelPath, folder);
    if (out.albedoTexture.empty()) out.albedoTexture = TexturePath(scene, mat, aiTextureType_DIFFUSE, modelPath, folder);
    out.normalTexture = TexturePath(scene, mat, aiTextureType_NORMALS, modelPath, folder);
    out.metallicRoughnessTexture = TexturePath(scene, mat, aiTextureType_METALNESS, modelPath, folder);
    return out;
}

void BuildSkeletonFromBones(const aiScene* scene, Skeleton& sk, BoneMap& map) {
    for (unsigned m = 0; m < scene->mNumMeshes; ++m) {
        const aiMesh* mesh = scene->mMeshes[m];
        for (unsigned b = 0; b < mesh->mNumBones; ++b) {
            const aiBone* bone = mesh->mBones[b];
            std::string name = bone->mName.C_Str();
            if (map.count(name)) continue;
            if (sk.boneCount >= kMaxBones) {
                core::Log<"Rendering">(core::LogLevel::Warning, "Skeleton exceeds max bones ({}), truncating", kMaxBones);
                break;
            }
            const uint32_t index = sk.boneCount++;
            map.emplace(std::move(name), index);
            sk.bones[index] = Bone{};
            sk.bones[index].SetName(bone->mName.C_Str());
            sk.inverseBindMatrices[index] = ToGlm(bone->mOffsetMatrix);
        }
    }
}

void BuildNodeSkeleton(const aiNode* root, Skeleton& sk, BoneMap& map) {
    std::vector<const aiNode*> stack{root};
    while (!stack.empty()) {
        const aiNode* node = stack.back();
        stack.pop_back();
        std::string name = node->mName.C_Str();
        if (!map.count(name) && sk.boneCount < kMaxBones) {
            const uint32_t index = sk.boneCount++;
            map.emplace(std::move(name), index);
            sk.bones[index] = Bone{};
            sk.bones[index].SetName(node->mName.C_Str());
            sk.inverseBindMatrices[index] = glm::mat4(1.0f);
        }
        for (unsigned c = node->mNumChildren; c-- > 0;) stack.push_back(node->mChildren[c]);
    }
}

void DecomposeLocal(const aiMatrix4x4& t, Bone& bone) {
    const glm::mat4 m = ToGlm(t);
    bone.position = glm::vec3(m[3]);
    glm::mat3 r(m);
    for (int c = 0; c < 3; ++c) {
        bone.scale[c] = glm::length(r[c]);
        if (bone.scale[c] > 0.0f) r[c] /= bone.scale[c];
    }
    bone.rotation = QuatFromMatrix(r);
}

void ResolveBoneHierarchy(const aiNode* root, Skeleton& sk, const BoneMap& map) {
    std::vector<std::pair<const aiNode*, int32_t>> stack{{root, -1}};
    while (!stack.empty()) {
        auto [node, inherited] = stack.back();
        stack.pop_back();
        int32_t parentForChildren = inherited;
        auto it = map.find(node->mName.C_Str());
        if (it != map.end()) {
            Bone& bone = sk.bones[it->second];
            bone.parent = inherited;
            DecomposeLocal(node->mTransformation, bone);
            parentForChildren = static_cast<int32_t>(it->second);
        }
        for (unsigned c = node->mNumChildren; c-- > 0;) stack.push_back({node->mChildren[c], parentForChildren});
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

MeshData ConvertMesh(const aiMesh* mesh) {
    MeshData out;
    out.vertices.resize(mesh->mNumVertices);
    const bool tangents = mesh->mTangents && mesh->mBitangents;
    for (unsigned i = 0; i < mesh->mNumVertices; ++i) {
        Vertex& v = out.vertices[i];
        const aiVector3D& p = mesh->mVertices[i];
        v.position = glm::vec3(p.x, p.y, p.z);
        if (mesh->mNormals) v.normal = glm::vec3(mesh->mNormals[i].x, mesh->mNormals[i].y, mesh->mNormals[i].z);
        if (mesh->mTextureCoords[0]) v.texCoord = glm::vec2(mesh->mTextureCoords[0][i].x, mesh->mTextureCoords[0][i].y);
        if (tangents) v.tangent = glm::vec3(mesh->mTangents[i].x, mesh->mTangents[i].y, mesh->mTangents[i].z);
        if (mesh->mColors[0]) {
            const aiColor4D& c = mesh->mColors[0][i];
            v.color = glm::vec4(c.r, c.g, c.b, c.a);
        }
    }
    out.indices.reserve(static_cast<size_t>(mesh->mNumFaces) * 3);
    for (unsigned f = 0; f < mesh->mNumFaces; ++f) {
        const aiFace& face = mesh->mFaces[f];
        // Point and line primitives survive triangulation; the mesh keeps only whole triangles.
        if (face.mNumIndices != 3) continue;
        bool inRange = true;
        for (unsigned k = 0; k < 3; ++k) inRange = inRange && face.mIndices[k] < mesh->mNumVertices;
        if (!inRange) continue;
        out.indices.insert(out.indices.end(), {face.mIndices[0], face.mIndices[1], face.mIndices[2]});
    }
    return out;
}

void ApplyBoneWeights(const aiMesh* mesh, const BoneMap& map, MeshData& data) {
    for (unsigned b = 0; b < mesh->mNumBones; ++b) {
        const aiBone* bone = mesh->mBones[b];
        auto it = map.find(bone->mName.C_Str());
        if (it == map.end()) continue;
        for (unsigned w = 0; w < bone->mNumWeights; ++w) {
            const aiVertexWeight& vw = bone->mWeights[w];
            if (vw.mVertexId >= data.vertices.size()) continue;
            Vertex& v = data.vertices[vw.mVertexId];
            for (int k = 0; k < 4; ++k) {
                if (v.boneWeights[k] == 0.0f) {
                    v.boneIndices[k] = it->second;
                    v.boneWeights[k] = vw.mWeight;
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
    const aiScene* scene;
    ModelData& model;
    BoneMap& map;
    bool rigid;
};

void ProcessNodes(ImportState& st) {
    std::vector<std::pair<const aiNode*, glm::mat4>> stack{{st.scene->mRootNode, glm::mat4(1.0f)}};
    while (!stack.empty()) {
        auto [node, parentWorld] = stack.back();
        stack.pop_back();
        const glm::mat4 world = parentWorld * ToGlm(node->mTransformation);
        int32_t nodeBone = -1;
        if (st.rigid) {
            auto it = st.map.find(node->mName.C_Str());
            if (it != st.map.end()) nodeBone = static_cast<int32_t>(it->second);
        }
        for (unsigned k = 0; k < node->mNumMeshes; ++k) {
            if (node->mMeshes[k] >= st.scene->mNumMeshes) continue;
            const aiMesh* src = st.scene->mMeshes[node->mMeshes[k]];
            ModelMesh mm;
            mm.mesh = ConvertMesh(src);
            mm.materialIndex = src->mMaterialIndex;
            mm.name = src->mName.C_Str();
            mm.skinned = src->mNumBones > 0 || (st.rigid && nodeBone >= 0);
            if (src->mNumBones > 0) {
                ApplyBoneWeights(src, st.map, mm.mesh);
            } else {
                const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(world)));
                for (Vertex& v : mm.mesh.vertices) {
                    v.position = glm::vec3(world * glm::vec4(v.position, 1.0f));
                    v.normal = SafeNormalize(normalMatrix * v.normal);
                    v.tangent = SafeNormalize(normalMatrix * v.tangent);
                }
                if (glm::determinant(glm::mat3(world)) < 0.0f)
                    for (size_t i = 0; i + 2 < mm.mesh.indices.size(); i += 3)
                        std::swap(mm.mesh.indices[i + 1], mm.mesh.indices[i + 2]);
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
        for (unsigned c = node->mNumChildren; c-- > 0;) stack.push_back({node->mChildren[c], world});
    }
}

// One track sampled at a time: clamped at both ends, linear between keys.
template <typename Key, typename Value, typename Lerp>
Value SampleTrack(const Key* keys, unsigned count, double t, Value fallback, Lerp lerp) {
    if (count == 0) return fallback;
    if (t <= keys[0].mTime) return keys[0].mValue;
    if (t >= keys[count - 1].mTime) return keys[count - 1].mValue;
    unsigned lo = 0, hi = count - 1;
    while (hi - lo > 1) {
        const unsigned mid = (lo + hi) / 2;
        if (keys[mid].mTime <= t) lo = mid;
        else hi = mid;
    }
    const double span = keys[hi].mTime - keys[lo].mTime;
    const float f = span > 0.0 ? static_cast<float>((t - keys[lo].mTime) / span) : 0.0f;
    return lerp(keys[lo].mValue, keys[hi].mValue, f);
}

glm::quat ToGlm(const aiQuaternion& q) { return glm::quat(q.w, q.x, q.y, q.z); }

void ExtractAnimations(const aiScene* scene, ModelData& model, const BoneMap& map) {
    const Skeleton& sk = model.skeleton;
    for (unsigned a = 0; a < scene->mNumAnimations; ++a) {
        const aiAnimation* anim = scene->mAnimations[a];
        AnimationClip clip;
        clip.name = anim->mName.length > 0 ? std::string(anim->mName.C_Str()) : "Animation_" + std::to_string(a);
        const double tps = anim->mTicksPerSecond > 0.0 ? anim->mTicksPerSecond : 24.0;
        clip.duration = static_cast<float>(anim->mDuration / tps);
        for (unsigned c = 0; c < anim->mNumChannels; ++c) {
            const aiNodeAnim* ch = anim->mChannels[c];
            auto it = map.find(ch->mNodeName.C_Str());
            if (it == map.end()) continue;
            const Bone& bind = sk.bones[it->second];
            // Tracks sampled at different rates are merged at the union of their key times.
            std::vector<double> times;
            times.reserve(static_cast<size_t>(ch->mNumPositionKeys) + ch->mNumRotationKeys + ch->mNumScalingKeys);
            for (unsigned k = 0; k < ch->mNumPositionKeys; ++k) times.push_back(ch->mPositionKeys[k].mTime);
            for (unsigned k = 0; k < ch->mNumRotationKeys; ++k) times.push_back(ch->mRotationKeys[k].mTime);
            for (unsigned k = 0; k < ch->mNumScalingKeys; ++k) times.push_back(ch->mScalingKeys[k].mTime);
            std::sort(times.begin(), times.end());
            times.erase(std::unique(times.begin(), times.end()), times.end());

            auto lerp3 = [](const aiVector3D& x, const aiVector3D& y, float f) { return x + (y - x) * f; };
            auto slerp = [](const aiQuaternion& x, const aiQuaternion& y, float f) {
                const glm::quat q = ShortestArcSlerp(ToGlm(x), ToGlm(y), f);
                return aiQuaternion(q.w, q.x, q.y, q.z);
            };
            const aiVector3D bindPos(bind.position.x, bind.position.y, bind.position.z);
            const aiVector3D bindScale(bind.scale.x, bind.scale.y, bind.scale.z);
            const aiQuaternion bindRot(bind.rotation.w, bind.rotation.x, bind.rotation.y, bind.rotation.z);

            AnimationChannel out;
            out.boneIndex = it->second;
            out.keys.reserve(times.size());
            for (double t : times) {
                BoneKeyframe key;
                key.time = static_cast<float>(t / tps);
                const aiVector3D p = SampleTrack(ch->mPositionKeys, ch->mNumPositionKeys, t, bindPos, lerp3);
                const aiQuaternion r = SampleTrack(ch->mRotationKeys, ch->mNumRotationKeys, t, bindRot, slerp);
                const aiVector3D s = SampleTrack(ch->mScalingKeys, ch->mNumScalingKeys, t, bindScale, lerp3);
                key.position = glm::vec3(p.x, p.y, p.z);
                key.rotation = ToGlm(r);
                key.scale = glm::vec3(s.x, s.y, s.z);
                out.keys.push_back(key);
            }
            clip.channels.push_back(std::move(out));
        }
        core::Log<"Rendering">(core::LogLevel::Info, "  Animation '{}': {:.2f}s, {} channels", clip.name, clip.duration,
                               clip.channels.size());
        model.clips.push_back(std::move(clip));
    }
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

ModelData LoadModel(const std::string& path) {
    ModelData cooked = TryLoadCookedModel(path);
    if (cooked.loaded) return cooked;

    try {
        Assimp::Importer importer;
        importer.SetIOHandler(new VfsIOSystem());
        const aiScene* scene = importer.ReadFile(path, kImportFlags);
        if (!scene || (scene->mFlags & AI_SCENE_FLAGS_INCOMPLETE) || !scene->mRootNode) {
            core::Log<"Rendering">(core::LogLevel::Error, "Assimp failed to load '{}': {}", path,
                                   importer.GetErrorString());
            return {};
        }
        ModelData model;
        model.sourcePath = path;
        const std::string folder = GetModelFolder(path);
        model.materials.reserve(scene->mNumMaterials);
        for (unsigned m = 0; m < scene->mNumMaterials; ++m)
            model.materials.push_back(ExtractMaterial(scene, scene->mMaterials[m], path, folder));

        BoneMap map;
        bool anyBones = false;
        for (unsigned m = 0; m < scene->mNumMeshes; ++m) anyBones = anyBones || scene->mMeshes[m]->mNumBones > 0;
        bool rigid = false;
        if (anyBones) {
            BuildSkeletonFromBones(scene, model.skeleton, map);
            ResolveBoneHierarchy(scene->mRootNode, model.skeleton, map);
            core::Log<"Rendering">(core::LogLevel::Info, "  Skeleton: {} bones", model.skeleton.boneCount);
            model.hasSkeleton = true;
        } else if (scene->mNumAnimations > 0) {
            BuildNodeSkeleton(scene->mRootNode, model.skeleton, map);
            ResolveBoneHierarchy(scene->mRootNode, model.skeleton, map);
            core::Log<"Rendering">(core::LogLevel::Info, "  Node skeleton (rigid parts): {} bones",
                                   model.skeleton.boneCount);
            model.hasSkeleton = true;
            rigid = true;
        }
        if (model.hasSkeleton) ReorderBonesParentsFirst(model.skeleton, map);

        ImportState state{scene, model, map, rigid};
        ProcessNodes(state);
        if (scene->mNumAnimations > 0 && !map.empty()) ExtractAnimations(scene, model, map);

        model.loaded = true;
        core::Log<"Rendering">(core::LogLevel::Info, "Loaded model '{}': {} meshes, {} materials, {} animations", path,
                               model.meshes.size(), model.materials.size(), model.clips.size());
        return model;
    } catch (const std::exception& e) {
        core::Log<"Rendering">(core::LogLevel::Error, "Assimp failed to load '{}': {}", path, e.what());
        return {};
    }
}

}  // namespace zorv::rhi
