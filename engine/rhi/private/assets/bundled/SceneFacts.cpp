#include "rhi/private/assets/bundled/SceneFacts.h"

#include <cmath>

namespace zorv::rhi {

namespace {

bool Finite(const aiVector3D& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// The first vertex of `values` (null: none) that is not finite; -1 when all are.
long FirstNonFinite(const aiVector3D* values, unsigned count, bool uvOnly) {
    if (!values) return -1;
    for (unsigned i = 0; i < count; ++i) {
        const aiVector3D& v = values[i];
        if (uvOnly ? !(std::isfinite(v.x) && std::isfinite(v.y)) : !Finite(v)) return static_cast<long>(i);
    }
    return -1;
}

std::string MeshName(const aiMesh& mesh, unsigned index) {
    return mesh.mName.length > 0 ? "mesh '" + std::string(mesh.mName.C_Str()) + "'" : "mesh " + std::to_string(index);
}

}  // namespace

void GatherSceneFacts(const aiScene& scene, ModelSourceFacts& facts) {
    facts.meshes = scene.mNumMeshes;
    for (unsigned m = 0; m < scene.mNumMeshes; ++m) {
        const aiMesh* mesh = scene.mMeshes[m];
        if (!mesh) continue;
        for (unsigned f = 0; f < mesh->mNumFaces; ++f)
            if (mesh->mFaces[f].mNumIndices >= 3) ++facts.triangles;
        facts.morphTargets += mesh->mNumAnimMeshes;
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
            if (vertex < 0) continue;
            facts.nonFinite = MeshName(*mesh, m) + " has " + attribute.what + " that are not finite (vertex " +
                              std::to_string(vertex) + ")";
            break;
        }
    }
}

}  // namespace zorv::rhi
