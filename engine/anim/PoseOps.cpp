/*
 * Edits a finished local pose through a list of operations, working in place so that each one
 * starts from the result of the one before. Bone overrides are computed here, while aims and IK go
 * to their solvers. Bone indices are signed and default to -1, so they are checked against the
 * pose before use.
 */
#include "anim/PoseOps.h"

#include <algorithm>
#include <cmath>

#include "anim/ChainIK.h"
#include "anim/TwoBoneIK.h"

namespace zorv::anim {

void PoseOp::ApplyBoneTransform(Transform& t) const {
    const float c = std::clamp(weight, 0.0f, 1.0f);
    const bool replace = mode == static_cast<uint8_t>(PoseOpMode::Replace);
    if (affectTranslation) {
        const glm::vec3 goal = replace ? translation : translation + t.position;
        // With an additive translation of 2, a position of 10 and weight 0.5, the goal is 12 and
        // the result 11.
        t.position = goal * c + t.position * (1.0f - c);
    }
    if (affectRotation) {
        // Multiplying on the right turns the bone about its own local axes.
        const glm::quat goal = replace ? rotation : t.rotation * rotation;
        const glm::quat r = SlerpShortest(t.rotation, goal, c);
        const float len = glm::length(r);
        // A zero-length result becomes the identity, since dividing by it would spread NaN through
        // the pose.
        t.rotation = len > 0.0f ? r / len : glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    }
    if (affectScale) {
        const glm::vec3 goal = replace ? scale : scale * t.scale;
        t.scale = goal * c + t.scale * (1.0f - c);
    }
}

bool IsValidBoneIndex(const Pose& pose, int32_t index) {
    return index >= 0 && static_cast<uint32_t>(index) < pose.count;
}

uint32_t AddPoseOp(PoseOpList& ops, const PoseOp& op) {
    ops.push_back(op);
    return static_cast<uint32_t>(ops.size() - 1);
}

void ApplyPoseOps(const PoseOpList& ops, Pose& pose, const rhi::Skeleton& skeleton, const glm::mat4& root) {
    for (const PoseOp& op : ops) {
        // The negated test also skips an op whose weight is NaN.
        if (!op.enabled || !(op.weight > 0.0f)) continue;
        switch (static_cast<PoseOpKind>(op.kind)) {
            case PoseOpKind::BoneTransform:
                if (IsValidBoneIndex(pose, op.bone)) op.ApplyBoneTransform(pose.bones[op.bone]);
                break;
            case PoseOpKind::Aim:
                // The check must come before the cast, which would turn -1 into 4294967295.
                if (IsValidBoneIndex(pose, op.bone))
                    SolveAimIK(pose, skeleton, static_cast<uint32_t>(op.bone), op.aimTarget, root, op.weight);
                break;
            case PoseOpKind::TwoBoneIK:
                if (IsValidBoneIndex(pose, op.upperBone) && IsValidBoneIndex(pose, op.middleBone))
                    SolveTwoBoneIK(pose, skeleton, static_cast<uint32_t>(op.upperBone),
                                   static_cast<uint32_t>(op.middleBone), op.target, op.pole, root);
                break;
            case PoseOpKind::ChainIK:
                // The op holds at most eight joints; a larger count is refused like any invalid chain.
                if (op.chainCount <= PoseOp::kMaxChain)
                    SolveChainIK(pose, skeleton, op.chain, op.chainCount, op.target, root, op.iterations, 0.01f);
                break;
            // The kind is stored as a raw byte, so a value outside the enum can arrive here and
            // leaves the pose alone.
            default:
                break;
        }
    }
}

}  // namespace zorv::anim
