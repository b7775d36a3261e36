/*
 * Examines a scene without changing it. GatherSceneFacts lists the texture files outside the
 * model, counts meshes, triangles and morph targets, and describes the first vertex attribute with
 * a NaN or infinite value. SceneOverBounds is independent of it and only adds up sizes, so it can
 * run first and turn away a scene that is too large.
 */
#include "rhi/private/assets/bundled/SceneFacts.h"

#include <algorithm>
#include <cmath>

#include <assimp/material.h>

#include "rhi/assets/ModelLoader.h"

namespace zorv::rhi {

namespace {

bool Finite(const aiVector3D& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// The first vertex of `values` (null: none) that is not finite; -1 when all are.
long FirstNonFinite(const aiVector3D* values, unsigned count, bool uvOnly) {
    if (!values) return -1;
    for (unsigned i = 0; i < count; ++i) {
        const aiVector3D& v = values[i];
        // Texture coordinates are stored as three-component vectors, but only x and y are used, so
        // a bad z is let through.
        if (uvOnly ? !(std::isfinite(v.x) && std::isfinite(v.y)) : !Finite(v)) return static_cast<long>(i);
    }
    return -1;
}

// Gives "mesh 'Body'" for a named mesh and "mesh 3" for the unnamed one at index 3.
std::string MeshName(const aiMesh& mesh, unsigned index) {
    return mesh.mName.length > 0 ? "mesh '" + std::string(mesh.mName.C_Str()) + "'" : "mesh " + std::to_string(index);
}

// Every texture slot's files that lie outside the model, as the reader resolved their names.
void GatherTextureFiles(const aiScene& scene, std::vector<std::string>& out) {
    for (unsigned m = 0; m < scene.mNumMaterials; ++m) {
        const aiMaterial* material = scene.mMaterials[m];
        if (!material) continue;
        for (int type = aiTextureType_NONE; type <= AI_TEXTURE_TYPE_MAX; ++type) {
            const unsigned count = material->GetTextureCount(static_cast<aiTextureType>(type));
            for (unsigned t = 0; t < count; ++t) {
                aiString path;
                if (material->GetTexture(static_cast<aiTextureType>(type), t, &path) != AI_SUCCESS || path.length == 0) continue;
                // Leaves out images inside the model, whether referred to by index, as in "*0", or
                // by a name the scene can resolve.
                if (path.data[0] == '*' || scene.GetEmbeddedTexture(path.C_Str())) continue;
                const std::string name = path.C_Str();
                // A file used by several slots or materials is listed once, at the place where it
                // was first met.
                if (std::find(out.begin(), out.end(), name) == out.end()) out.push_back(name);
            }
        }
    }
}

}  // namespace

// Adds to the counters and looks for a bad attribute only while nonFinite is empty, so `facts`
// should come in fresh.
void GatherSceneFacts(const aiScene& scene, ModelSourceFacts& facts) {
    GatherTextureFiles(scene, facts.textures);
    facts.meshes = scene.mNumMeshes;
    for (unsigned m = 0; m < scene.mNumMeshes; ++m) {
        const aiMesh* mesh = scene.mMeshes[m];
        if (!mesh) continue;
        // Points and lines have fewer than three indices and are not counted.
        for (unsigned f = 0; f < mesh->mNumFaces; ++f)
            if (mesh->mFaces[f].mNumIndices >= 3) ++facts.triangles;
        facts.morphTargets += mesh->mNumAnimMeshes;
        // One bad attribute is enough for the message; later meshes only add to the counts.
        if (!facts.nonFinite.empty()) continue;
        // The attributes the level draws with: positions, normals and the first texture coordinates.
        const struct {
            const aiVector3D* values;
            const char* what;
            bool uv;
        } attributes[] = {{mesh->mVertices, "positions", false},
                          {mesh->mNormals, "normals", false},
                          {mesh->mTextureCoords[0], "texture coordinates", true}};
        for (const auto& attribute : attributes) {
            const long vertex = FirstNonFinite(attribute.values, mesh->mNumVertices, attribute.uv);
            // Also the way out for an attribute the mesh does not have, as a null array yields -1.
            if (vertex < 0) continue;
            facts.nonFinite = MeshName(*mesh, m) + " has " + attribute.what + " that are not finite (vertex " +
                              std::to_string(vertex) + ")";
            break;
        }
    }
}

std::string SceneOverBounds(const aiScene& scene) {
    // 64-bit sums, because the 32-bit counts of many meshes could wrap around and slip under the
    // bound.
    uint64_t vertices = 0, triangles = 0;
    for (unsigned m = 0; m < scene.mNumMeshes; ++m) {
        if (!scene.mMeshes[m]) continue;
        vertices += scene.mMeshes[m]->mNumVertices;
        triangles += scene.mMeshes[m]->mNumFaces;
    }
    // Vertices are tested first, so a scene over both bounds is reported for its vertices.
    if (vertices > kMaxModelVertices)
        return "it holds " + std::to_string(vertices) + " vertices, over the bound of " + std::to_string(kMaxModelVertices) +
               " for a model";
    if (triangles > kMaxModelTriangles)
        return "it holds " + std::to_string(triangles) + " triangles, over the bound of " +
               std::to_string(kMaxModelTriangles) + " for a model";
    return {};
}

}  // namespace zorv::rhi
