#pragma once
// Skeleton asset documents (".zorvskel", also ".skeleton" in the editor): a
// model's bone hierarchy in editable form with sockets attached to bones.

#include <cstdint>
#include <cstddef>
#include <string>
#include <string_view>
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

// Exact comparison (a NaN equals nothing): whether a document has unsaved edits.
bool operator==(const SkeletonBone& a, const SkeletonBone& b);
bool operator==(const SkeletonSocket& a, const SkeletonSocket& b);
bool operator==(const SkeletonAsset& a, const SkeletonAsset& b);

std::string GetSkeletonAssetPath(const std::string& modelPath);
bool ParseSkeletonAsset(const std::string& text, SkeletonAsset& out);
// The editor's reading of a document it is about to edit and save back: a
// member of the wrong type, a parent index that names no bone or more entries
// than the limits refuse the whole document, `error` saying why; `out` is
// left as it was then.
inline constexpr size_t kMaxSkeletonDocumentBones = 1024;
inline constexpr size_t kMaxSkeletonDocumentSockets = 4096;
inline constexpr uint64_t kMaxSkeletonDocumentBytes = 16ull << 20;
bool ParseSkeletonDocument(std::string_view text, SkeletonAsset& out, std::string& error);
bool ReadSkeletonDocument(const std::string& path, SkeletonAsset& out, std::string& error);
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
