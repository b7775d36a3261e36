/*
 * Builds the world frames of a pose's joints and bends a joint chain towards a target. The solver
 * works in two phases: it first finds where the joints should lie, using positions and segment
 * lengths alone, then turns the joints one by one from the chain's root so that the pose matches.
 * Those turns are made in world space and converted back to local rotations through the parent's
 * frame.
 */
#include "anim/ChainIK.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

namespace zorv::anim {

void ComputeJointFrames(const Pose& pose, const rhi::Skeleton& skeleton, const glm::mat4& root, JointFrames& out) {
    const uint32_t n = std::min(pose.count, rhi::kMaxBones);
    for (uint32_t i = 0; i < n; ++i) {
        const Transform& t = pose.bones[i];
        const glm::mat4 local = glm::translate(glm::mat4(1.0f), t.position) * glm::mat4_cast(t.rotation) *
                                glm::scale(glm::mat4(1.0f), t.scale);
        const int32_t parent = i < skeleton.boneCount ? skeleton.bones[i].parent : -1;
        // One forward pass is enough: a parent counts only when its index is lower, so its frame
        // has already been written.
        out.world[i] = (parent >= 0 && parent < static_cast<int32_t>(i) ? out.world[parent] : root) * local;
    }
}

glm::quat RotationBetween(const glm::vec3& from, const glm::vec3& to) {
    const float d = glm::dot(from, to);
    if (d >= 0.9999999f) return glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    // Opposite vectors have a zero cross product, so some perpendicular axis is picked instead:
    // from Z, or from X when `from` lies along Z. h is half of the 180 degree turn, as a
    // quaternion stores half angles.
    if (d < -0.9999999f) {
        glm::vec3 axis = glm::cross(glm::vec3(0, 0, 1), from);
        if (glm::dot(axis, axis) < 1.1920929e-7f) axis = glm::cross(glm::vec3(1, 0, 0), from);
        axis = glm::normalize(axis);
        const float h = 1.5707964f;
        const glm::vec3 a = axis * std::sin(h);
        return glm::quat(std::cos(h), a.x, a.y, a.z);
    }
    // s is twice the cosine of the half angle. For perpendicular vectors d = 0, s = 1.414, w =
    // 0.707 and the axis part has length 0.707, which is a 90 degree turn.
    const float s = std::sqrt((1.0f + d) * 2.0f);
    const glm::vec3 c = glm::cross(from, to) / s;
    return glm::quat(s * 0.5f, c.x, c.y, c.z);
}

glm::quat FrameRotation(const glm::mat4& m) { return glm::quat_cast(glm::mat3(m)); }

namespace {
// Dividing by the squared length keeps this a true inverse for quaternions that are not unit
// length.
glm::quat Inverse(const glm::quat& q) { return glm::conjugate(q) / glm::dot(q, q); }
}  // namespace

void ApplyWorldTurn(Pose& pose, const rhi::Skeleton& skeleton, const JointFrames& frames, const glm::mat4& root,
                    uint32_t joint, const glm::quat& worldTurn) {
    const glm::quat w = FrameRotation(frames.world[joint]);
    const int32_t parent = joint < skeleton.boneCount ? skeleton.bones[joint].parent : -1;
    const glm::quat p =
        FrameRotation(parent >= 0 && parent < static_cast<int32_t>(joint) ? frames.world[parent] : root);
    // World rotation is parent times local, so the wanted turn * w equals p * r, which gives r =
    // inverse(p) * turn * w.
    const glm::quat r = Inverse(p) * worldTurn * w;
    const float len = glm::length(r);
    pose.bones[joint].rotation = len > 0.0f ? r / len : glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
}

void SolveChainIK(Pose& pose, const rhi::Skeleton& skeleton, const uint32_t* chain, uint32_t count,
                  const glm::vec3& target, const glm::mat4& root, uint32_t iterations, float tolerance) {
    if (!chain || count < 2 || count > rhi::kMaxBones) return;
    // The indices are checked before anything is written, so a bad chain leaves the pose
    // untouched.
    for (uint32_t i = 0; i < count; ++i)
        if (chain[i] >= pose.count) return;
    JointFrames frames;
    ComputeJointFrames(pose, skeleton, root, frames);
    glm::vec3 pos[rhi::kMaxBones], p[rhi::kMaxBones];
    float len[rhi::kMaxBones];
    float total = 0.0f;
    for (uint32_t i = 0; i < count; ++i) pos[i] = glm::vec3(frames.world[chain[i]][3]);
    for (uint32_t i = 0; i + 1 < count; ++i) total += (len[i] = glm::length(pos[i + 1] - pos[i]));
    if (total < 1e-5f) return;
    const uint32_t last = count - 1;
    const glm::vec3 base = pos[0];
    const float dist = glm::length(target - base);
    // Out of reach, the joints are laid on a straight line: with segments 2 and 1 and a target 5
    // away, they land 2 and 3 from the base. dist can't be zero here because total is at least
    // 1e-5.
    if (dist >= total) {
        p[0] = base;
        for (uint32_t i = 0; i < last; ++i) p[i + 1] = p[i] + len[i] * (target - base) / dist;
    } else {
        for (uint32_t i = 0; i < count; ++i) p[i] = pos[i];
        for (uint32_t it = 0; it < iterations; ++it) {
            p[last] = target;
            // The backward pass pins the tip to the target and restores lengths towards the base;
            // the forward pass then pins the base again. Joints that coincide give no direction,
            // so they keep their place.
            for (uint32_t i = last; i >= 1; --i) {
                const glm::vec3 d = p[i - 1] - p[i];
                const float l = glm::length(d);
                if (l >= 1e-6f) p[i - 1] = p[i] + d / l * len[i - 1];
            }
            p[0] = base;
            for (uint32_t i = 0; i < last; ++i) {
                const glm::vec3 d = p[i + 1] - p[i];
                const float l = glm::length(d);
                if (l >= 1e-6f) p[i + 1] = p[i] + d / l * len[i];
            }
            if (glm::length(p[last] - target) < tolerance) break;
        }
    }
    for (uint32_t m = 0; m < last; ++m) {
        // Rebuilt for each joint, because turning one moves everything below it. The tip itself is
        // never turned.
        ComputeJointFrames(pose, skeleton, root, frames);
        const glm::vec3 at(frames.world[chain[m]][3]);
        const glm::vec3 current = glm::vec3(frames.world[chain[m + 1]][3]) - at;
        const glm::vec3 wanted = p[m + 1] - at;
        const float lc = glm::length(current), lw = glm::length(wanted);
        if (lc < 1e-6f || lw < 1e-6f) continue;
        ApplyWorldTurn(pose, skeleton, frames, root, chain[m], RotationBetween(current / lc, wanted / lw));
    }
}

}  // namespace zorv::anim
