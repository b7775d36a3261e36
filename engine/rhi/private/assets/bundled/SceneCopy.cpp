/*
 * Copies an Assimp scene into the engine's own containers, so that the result no longer depends on
 * the importer that owns the scene. CopyScene handles materials, meshes, nodes, animations and
 * embedded images in turn and keeps the order of each array, because meshes refer to materials,
 * nodes to meshes and textures to images by index. Attributes a mesh lacks are left as empty
 * vectors.
 */
#include "rhi/private/assets/bundled/SceneCopy.h"

#include <assimp/material.h>
#include <glm/gtc/type_ptr.hpp>

namespace zorv::rhi {

namespace {

// Assimp stores matrices row-major; glm is column-major.
glm::mat4 ToGlm(const aiMatrix4x4& m) { return glm::transpose(glm::make_mat4(&m.a1)); }
// Assimp's vectors and quaternions are converted member by member, so nothing depends on how
// either library lays them out.
glm::vec3 ToGlm(const aiVector3D& v) { return glm::vec3(v.x, v.y, v.z); }
// The glm constructor takes w first, whatever order the members have in memory.
glm::quat ToGlm(const aiQuaternion& q) { return glm::quat(q.w, q.x, q.y, q.z); }

// Looks at the first texture of the given type only. Without one, the result keeps its defaults,
// so an empty path means the slot is unused.
ImportedTextureRef CopyTexture(const aiScene& scene, const aiMaterial* mat, aiTextureType type) {
    ImportedTextureRef out;
    aiString path;
    if (aiGetMaterialTexture(mat, type, 0, &path) != AI_SUCCESS || path.length == 0) return out;
    out.path = path.C_Str();
    // Images inside the model file ("*0" in GLB, named blobs in FBX) are decoded from it later.
    std::pair<const aiTexture*, int> embedded = scene.GetEmbeddedTextureAndIndex(path.C_Str());
    // The path is kept for embedded images too; embeddedIndex is the position in the scene's
    // texture array and so matches the slot in ImportedScene::images.
    if (embedded.first && embedded.second >= 0) out.embeddedIndex = embedded.second;
    return out;
}

// A property the material does not have leaves the default of ImportedMaterial in place.
ImportedMaterial CopyMaterial(const aiScene& scene, const aiMaterial* mat) {
    ImportedMaterial out;
    aiString name;
    if (aiGetMaterialString(mat, "?mat.name", 0, 0, &name) == AI_SUCCESS) out.name = name.C_Str();
    aiColor4D c;
    // The base colour wins; the diffuse colour is asked for only when there is none.
    if (aiGetMaterialColor(mat, "$clr.base", 0, 0, &c) == AI_SUCCESS ||
        aiGetMaterialColor(mat, "$clr.diffuse", 0, 0, &c) == AI_SUCCESS)
        out.baseColor = glm::vec4(c.r, c.g, c.b, c.a);
    ai_real f = 0;
    unsigned int max = 1;
    if (aiGetMaterialFloatArray(mat, "$mat.metallicFactor", 0, 0, &f, &max) == AI_SUCCESS) out.metallic = f;
    // `max` goes in as the room in `f` and comes back as the number of values written, so it is
    // set again before the next call.
    max = 1;
    if (aiGetMaterialFloatArray(mat, "$mat.roughnessFactor", 0, 0, &f, &max) == AI_SUCCESS) out.roughness = f;
    out.baseColorTexture = CopyTexture(scene, mat, aiTextureType_BASE_COLOR);
    out.diffuseTexture = CopyTexture(scene, mat, aiTextureType_DIFFUSE);
    out.normalTexture = CopyTexture(scene, mat, aiTextureType_NORMALS);
    out.metalnessTexture = CopyTexture(scene, mat, aiTextureType_METALNESS);
    return out;
}

// Vertex attributes keep Assimp's vertex order, so one index addresses all of them. Of the texture
// coordinates and colours only the first set is taken.
ImportedMesh CopyMesh(const aiMesh& mesh) {
    ImportedMesh out;
    out.name = mesh.mName.C_Str();
    out.materialIndex = mesh.mMaterialIndex;
    const unsigned n = mesh.mNumVertices;
    out.positions.resize(n);
    for (unsigned i = 0; i < n; ++i) out.positions[i] = ToGlm(mesh.mVertices[i]);
    if (mesh.mNormals) {
        out.normals.resize(n);
        for (unsigned i = 0; i < n; ++i) out.normals[i] = ToGlm(mesh.mNormals[i]);
    }
    // Tangents are taken only when bitangents are there as well, though the bitangents themselves
    // are not copied.
    if (mesh.mTangents && mesh.mBitangents) {
        out.tangents.resize(n);
        for (unsigned i = 0; i < n; ++i) out.tangents[i] = ToGlm(mesh.mTangents[i]);
    }
    if (mesh.mTextureCoords[0]) {
        out.texCoords.resize(n);
        for (unsigned i = 0; i < n; ++i) out.texCoords[i] = glm::vec2(mesh.mTextureCoords[0][i].x, mesh.mTextureCoords[0][i].y);
    }
    if (mesh.mColors[0]) {
        out.colors.resize(n);
        for (unsigned i = 0; i < n; ++i) {
            const aiColor4D& c = mesh.mColors[0][i];
            out.colors[i] = glm::vec4(c.r, c.g, c.b, c.a);
        }
    }
    // Room for every face as a triangle; skipped points and lines only leave some of it unused.
    out.triangles.reserve(static_cast<size_t>(mesh.mNumFaces) * 3);
    for (unsigned f = 0; f < mesh.mNumFaces; ++f) {
        const aiFace& face = mesh.mFaces[f];
        // Point and line primitives survive triangulation; only whole triangles are kept.
        if (face.mNumIndices != 3) continue;
        out.triangles.insert(out.triangles.end(), {face.mIndices[0], face.mIndices[1], face.mIndices[2]});
    }
    // Weights stay grouped by bone, as Assimp has them: each entry pairs a vertex index of this
    // mesh with its weight.
    out.bones.resize(mesh.mNumBones);
    for (unsigned b = 0; b < mesh.mNumBones; ++b) {
        const aiBone& bone = *mesh.mBones[b];
        ImportedBone& dst = out.bones[b];
        dst.name = bone.mName.C_Str();
        dst.offset = ToGlm(bone.mOffsetMatrix);
        dst.weights.resize(bone.mNumWeights);
        for (unsigned w = 0; w < bone.mNumWeights; ++w)
            dst.weights[w] = {bone.mWeights[w].mVertexId, static_cast<float>(bone.mWeights[w].mWeight)};
    }
    return out;
}

// Flattened without recursion, so a deep hierarchy cannot exhaust the stack.
void CopyNodes(const aiNode* root, std::vector<ImportedNode>& out) {
    // Each entry pairs a node with the slot in `out` reserved for it. The root takes slot 0, so
    // `out` has to be empty on entry.
    std::vector<std::pair<const aiNode*, uint32_t>> stack{{root, 0}};
    out.emplace_back();
    while (!stack.empty()) {
        auto [node, index] = stack.back();
        stack.pop_back();
        ImportedNode& dst = out[index];
        dst.name = node->mName.C_Str();
        dst.transform = ToGlm(node->mTransformation);
        dst.meshes.assign(node->mMeshes, node->mMeshes + node->mNumMeshes);
        // Children take the next indices in order; `dst` is not used once `out` grows.
        const uint32_t first = static_cast<uint32_t>(out.size());
        for (unsigned c = 0; c < node->mNumChildren; ++c) {
            dst.children.push_back(first + c);
            stack.push_back({node->mChildren[c], first + c});
        }
        // Makes the slots promised above; without it the next popped index would lie past the end.
        // It may move the elements, which ends the life of `dst`.
        out.resize(out.size() + node->mNumChildren);
    }
}

// Key times are copied unchanged; ToGlm picks the conversion from the type of the key's value.
template <typename Key, typename Value>
std::vector<ImportedKey<Value>> CopyKeys(const Key* keys, unsigned count) {
    std::vector<ImportedKey<Value>> out(count);
    for (unsigned k = 0; k < count; ++k) out[k] = {keys[k].mTime, ToGlm(keys[k].mValue)};
    return out;
}

ImportedAnimation CopyAnimation(const aiAnimation& anim) {
    ImportedAnimation out;
    if (anim.mName.length > 0) out.name = anim.mName.C_Str();
    // Duration and key times stay in the file's ticks, so whoever reads them needs this rate to
    // get seconds.
    out.ticksPerSecond = anim.mTicksPerSecond;
    out.duration = anim.mDuration;
    out.channels.resize(anim.mNumChannels);
    for (unsigned c = 0; c < anim.mNumChannels; ++c) {
        // Channels name their node by string, not by index, so the name must match the one
        // CopyNodes stored.
        const aiNodeAnim& ch = *anim.mChannels[c];
        ImportedChannel& dst = out.channels[c];
        dst.nodeName = ch.mNodeName.C_Str();
        dst.positions = CopyKeys<aiVectorKey, glm::vec3>(ch.mPositionKeys, ch.mNumPositionKeys);
        dst.rotations = CopyKeys<aiQuatKey, glm::quat>(ch.mRotationKeys, ch.mNumRotationKeys);
        dst.scalings = CopyKeys<aiVectorKey, glm::vec3>(ch.mScalingKeys, ch.mNumScalingKeys);
    }
    return out;
}

}  // namespace

// Appends to the lists in `out`, which should start empty: the indices copied from the scene count
// from 0.
void CopyScene(const aiScene& scene, ImportedScene& out) {
    out.materials.reserve(scene.mNumMaterials);
    for (unsigned m = 0; m < scene.mNumMaterials; ++m) out.materials.push_back(CopyMaterial(scene, scene.mMaterials[m]));
    out.meshes.reserve(scene.mNumMeshes);
    for (unsigned m = 0; m < scene.mNumMeshes; ++m) out.meshes.push_back(CopyMesh(*scene.mMeshes[m]));
    CopyNodes(scene.mRootNode, out.nodes);
    out.animations.reserve(scene.mNumAnimations);
    for (unsigned a = 0; a < scene.mNumAnimations; ++a) out.animations.push_back(CopyAnimation(*scene.mAnimations[a]));
    // One slot for each texture, even if nothing can be copied into it, so that embeddedIndex
    // keeps pointing at the right image.
    out.images.resize(scene.mNumTextures);
    for (unsigned t = 0; t < scene.mNumTextures; ++t) (void)CopyEmbeddedImage(scene, t, out.images[t]);
}

bool CopyEmbeddedImage(const aiScene& scene, uint32_t index, ImportedImage& out) {
    if (index >= scene.mNumTextures || !scene.mTextures[index]) return false;
    const aiTexture& tex = *scene.mTextures[index];
    // Height 0 is passed on as it is, since it tells the reader of `bytes` that they are a
    // compressed file. With width 5000 and height 0, 5000 bytes are copied; a raw 4 by 2 image
    // gives 32.
    out.width = tex.mWidth;
    out.height = tex.mHeight;
    const auto* bytes = reinterpret_cast<const uint8_t*>(tex.pcData);
    // A compressed image is mWidth bytes long; raw texels are four bytes each.
    const size_t size = tex.mHeight == 0 ? tex.mWidth : static_cast<size_t>(tex.mWidth) * tex.mHeight * sizeof(aiTexel);
    out.bytes.assign(bytes, bytes + size);
    return true;
}

}  // namespace zorv::rhi
