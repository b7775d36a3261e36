#pragma once
// Post-process operations a blueprint instance runs on its final local pose:
// bone overrides or offsets, aims, two-bone and chain IK.

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "anim/Pose.h"

namespace zorv::anim {

enum class PoseOpKind : uint8_t { BoneTransform = 0, Aim = 1, TwoBoneIK = 2, ChainIK = 3 };
enum class PoseOpMode : uint8_t { Additive = 0, Replace = 1 };

struct PoseOp {
    static constexpr uint32_t kMaxChain = 8;
    uint8_t kind = 0;
    int32_t bone = -1;
    float weight = 1.0f;
    bool enabled = true;
    uint8_t mode = 0;
    bool affectTranslation = false;
    bool affectRotation = false;
    bool affectScale = false;
    glm::vec3 translation{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 scale{1.0f};
    glm::vec3 aimTarget{0.0f};
    int32_t upperBone = -1;
    int32_t middleBone = -1;
    glm::vec3 target{0.0f};
    glm::vec3 pole{0.0f};
    uint32_t chain[kMaxChain] = {};
    uint32_t chainCount = 0;
    uint32_t iterations = 10;

    // The BoneTransform effect on one local transform, blended by the clamped weight.
    void ApplyBoneTransform(Transform& t) const;
};

using PoseOpList = std::vector<PoseOp>;

bool IsValidBoneIndex(const Pose& pose, int32_t index);
uint32_t AddPoseOp(PoseOpList& ops, const PoseOp& op);
// Runs the list in order; each op sees the pose the previous ones left.
void ApplyPoseOps(const PoseOpList& ops, Pose& pose, const rhi::Skeleton& skeleton, const glm::mat4& root);

}  // namespace zorv::anim
