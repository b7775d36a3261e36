#pragma once
// One model file in memory: meshes, materials, a fixed skeleton block and
// animation clips. Bones, keyframes and vertices have no padding: their
// memory image is also their ZMSH image.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "rhi/assets/MeshData.h"

namespace zorv::rhi {

inline constexpr uint32_t kMaxBones = 256;

struct Bone {
    char name[64] = {};
    int32_t parent = -1;
    glm::vec3 position{0.0f, 0.0f, 0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};  // stored x, y, z, w
    glm::vec3 scale{1.0f, 1.0f, 1.0f};

    // Keeps at most 63 bytes and zero-fills the rest.
    void SetName(std::string_view text);
    std::string_view Name() const;
};
static_assert(sizeof(Bone) == 108 && offsetof(Bone, parent) == 64 && offsetof(Bone, position) == 68 &&
              offsetof(Bone, rotation) == 80 && offsetof(Bone, scale) == 96);

struct Skeleton {
    Bone bones[kMaxBones];
    glm::mat4 inverseBindMatrices[kMaxBones];
    uint32_t boneCount = 0;

    Skeleton();
    // First bone below boneCount whose name equals `name` exactly; -1 when none.
    int32_t FindBone(std::string_view name) const;
};

struct BoneKeyframe {
    float time = 0.0f;
    glm::vec3 position{0.0f, 0.0f, 0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 scale{1.0f, 1.0f, 1.0f};
};
static_assert(sizeof(BoneKeyframe) == 44 && offsetof(BoneKeyframe, rotation) == 16 &&
              offsetof(BoneKeyframe, scale) == 32);

struct AnimationChannel {
    uint32_t boneIndex = 0;
    std::vector<BoneKeyframe> keys;
};

// Two 32-bit words whose meaning belongs to the animation code.
struct AnimationCurvePoint {
    uint32_t a = 0;
    uint32_t b = 0;
};
static_assert(sizeof(AnimationCurvePoint) == 8);

struct AnimationCurve {
    uint32_t id = 0;
    std::vector<AnimationCurvePoint> points;
};

struct RootMotionSample {
    float time = 0.0f;
    glm::vec3 translation{0.0f, 0.0f, 0.0f};
    float yaw = 0.0f;
};
static_assert(sizeof(RootMotionSample) == 20);

struct AnimationClip {
    std::string name;
    float duration = 0.0f;
    std::vector<AnimationChannel> channels;
    std::vector<AnimationCurve> curves;
    // Runtime fields: neither imported nor stored.
    bool looping = true;
    std::vector<std::string> tags;
    std::vector<RootMotionSample> rootMotion;
};

struct ModelMaterial {
    std::string name;
    glm::vec4 baseColor{1.0f, 1.0f, 1.0f, 1.0f};
    float metallic = 0.0f;
    float roughness = 0.5f;
    std::string albedoTexture;
    std::string normalTexture;
    std::string metallicRoughnessTexture;
};

struct ModelMesh {
    MeshData mesh;
    uint32_t materialIndex = 0;
    std::string name;
    bool skinned = false;
};

// An image inside the model file, as the importer found it: a compressed file
// when `height` is 0 (its bytes as they are), else width x height texels of
// four bytes each, B, G, R, A.
struct ModelEmbeddedImage {
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint8_t> bytes;
};

struct ModelData {
    std::vector<ModelMesh> meshes;
    std::vector<ModelMaterial> materials;
    std::string sourcePath;
    bool loaded = false;
    std::string failure;  // why it did not load, said for the user; empty when it did
    Skeleton skeleton;
    std::vector<AnimationClip> clips;
    bool hasSkeleton = false;
    // By the index the materials' embedded references name ("model.glb#*0"), so
    // they are decoded from this read instead of the file being read again.
    std::vector<ModelEmbeddedImage> embeddedImages;

    ModelData() = default;
    ModelData(const ModelData&) = default;
    ModelData& operator=(const ModelData&) = default;
    ModelData(ModelData&& other) noexcept;
    ModelData& operator=(ModelData&& other) noexcept;
};

}  // namespace zorv::rhi
