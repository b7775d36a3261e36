#pragma once
// Skeleton asset documents (".zorvskel", also ".skeleton" in the editor): a
// model's bone hierarchy in editable form with sockets attached to bones.

#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace zorv::rhi {

struct ModelData;

struct SkeletonBone {
    std::string name;
    int32_t parent = -1;
    glm::vec3 position{0.0f};
    glm::vec3 rotation{0.0f};  // degrees about x, y, z
};

struct SkeletonSocket {
    std::string name;
    std::string bone;
    glm::vec3 position{0.0f};
    glm::vec3 rotation{0.0f};
};

struct SkeletonAsset {
    std::string source;
    std::vector<SkeletonBone> bones;
    std::vector<SkeletonSocket> sockets;

    int32_t FindBone(const std::string& name) const;
    const SkeletonSocket* FindSocket(const std::string& name) const;
    // root x ... x parent x bone of local matrices; identity for an index out of range.
    glm::mat4 GetBoneModelMatrix(int32_t boneIndex) const;
};

std::string GetSkeletonAssetPath(const std::string& modelPath);
bool ParseSkeletonAsset(const std::string& text, SkeletonAsset& out);
// False (and `out` untouched) when the file is missing or empty.
bool LoadSkeletonAsset(const std::string& path, SkeletonAsset& out);
// The model's "<path>.zorvskel", cached (also its absence) until the cache is cleared.
const SkeletonAsset* GetSkeletonAsset(const std::string& modelPath);
void ClearSkeletonAssetCache();
std::string SkeletonAssetToJson(const SkeletonAsset& asset);
bool SaveSkeletonAsset(const std::string& path, const SkeletonAsset& asset);
// `loaded`, when given, receives the model as imported (its clips, say), so a
// caller needing more of it does not import it again.
bool BuildSkeletonAssetFromModel(const std::string& modelPath, SkeletonAsset& out, std::string* error = nullptr,
                                 ModelData* loaded = nullptr);
// translation(position) x Rx x Ry x Rz of the angles (z applied first).
glm::mat4 GetSkeletonLocalMatrix(const glm::vec3& position, const glm::vec3& rotationDegrees);

}  // namespace zorv::rhi
