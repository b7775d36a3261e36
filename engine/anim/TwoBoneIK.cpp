/*
 * Rotates joints so that a limb reaches a target or a single joint faces one. SolveTwoBoneIK and
 * SolveAimIK measure world-space frames and write the result into the pose, while
 * SolveTwoBoneAnalytic works on bare positions and returns two rotations for the caller to use.
 * Both limb solvers get their angles from the law of cosines, after clamping the target distance
 * to what the two bones can span. Degenerate input, such as a bone of no length, leaves the pose
 * unchanged or the solution unsolved.
 */
#include "anim/TwoBoneIK.h"

#include <algorithm>
#include <cmath>

#include "anim/ChainIK.h"

namespace zorv::anim {

namespace {
// The axis must have unit length, or the result is not a unit quaternion.
glm::quat AxisAngle(const glm::vec3& n, float angle) {
    const glm::vec3 a = n * std::sin(angle * 0.5f);
    return glm::quat(std::cos(angle * 0.5f), a.x, a.y, a.z);
}
}  // namespace

void SolveTwoBoneIK(Pose& pose, const rhi::Skeleton& skeleton, uint32_t upper, uint32_t middle,
                    const glm::vec3& target, const glm::vec3& pole, const glm::mat4& root) {
    if (upper >= pose.count || middle >= pose.count) return;
    JointFrames frames;
    ComputeJointFrames(pose, skeleton, root, frames);
    // Without a child, end stays at middle, the lower length becomes zero and the solver returns
    // before touching the pose.
    uint32_t end = middle;
    for (uint32_t i = 0; i < std::min(pose.count, skeleton.boneCount); ++i) {
        if (skeleton.bones[i].parent == static_cast<int32_t>(middle)) {
            end = i;
            break;
        }
    }
    const glm::vec3 a(frames.world[upper][3]), b(frames.world[middle][3]), c(frames.world[end][3]);
    const float lenUpper = glm::length(b - a), lenLower = glm::length(c - b);
    if (lenUpper < 1e-5f || lenLower < 1e-5f) return;
    const glm::vec3 toTarget = target - a;
    const float dist = glm::length(toTarget);
    if (dist < 1e-5f) return;
    const float lo = std::fabs(lenUpper - lenLower) + 1e-4f, hi = lenUpper + lenLower - 1e-4f;
    // Keeps the triangle just short of flat, where the bend would vanish. Two 0.4 m bones and a
    // target 1.0 m away give a reach of 0.7999, an almost straight limb.
    const float reach = std::clamp(dist, lo, std::max(lo, hi));
    const glm::vec3 dir = toTarget / dist;
    glm::vec3 n = glm::cross(dir, pole - a);
    // A pole on the line to the target defines no bend plane, so X is tried instead, then Z in
    // case the limb points along X.
    if (glm::length(n) < 1e-5f) n = glm::cross(dir, glm::vec3(1, 0, 0));
    if (glm::length(n) < 1e-5f) n = glm::cross(dir, glm::vec3(0, 0, 1));
    n = glm::normalize(n);
    // Angle at the upper joint between bone and target line; bones of 0.4 and a reach of 0.4 give
    // 0.5, or 60 degrees.
    const float cosA = (lenUpper * lenUpper + reach * reach - lenLower * lenLower) / (2.0f * lenUpper * reach);
    const float angleA = std::acos(std::clamp(cosA, -1.0f, 1.0f));
    // A positive turn about cross(dir, pole) swings dir toward the pole.
    const glm::vec3 wantedUpper = AxisAngle(n, angleA) * dir;
    ApplyWorldTurn(pose, skeleton, frames, root, upper, RotationBetween((b - a) / lenUpper, wantedUpper));

    // The upper turn moved the middle and end joints, so the second turn has to be measured from
    // their new positions.
    ComputeJointFrames(pose, skeleton, root, frames);
    const glm::vec3 b2(frames.world[middle][3]), c2(frames.world[end][3]);
    const glm::vec3 cb = c2 - b2, tb = target - b2;
    if (glm::length(cb) > 1e-5f && glm::length(tb) > 1e-5f)
        ApplyWorldTurn(pose, skeleton, frames, root, middle,
                       RotationBetween(glm::normalize(cb), glm::normalize(tb)));
}

void SolveAimIK(Pose& pose, const rhi::Skeleton& skeleton, uint32_t joint, const glm::vec3& target,
                const glm::mat4& root, float weight) {
    if (joint >= pose.count || !(weight > 0.0f)) return;
    JointFrames frames;
    ComputeJointFrames(pose, skeleton, root, frames);
    const glm::vec3 p(frames.world[joint][3]);
    const glm::vec3 toTarget = target - p;
    if (glm::dot(toTarget, toTarget) <= 0.0f) return;  // no direction to aim along
    const glm::vec3 dir = glm::normalize(toTarget);
    const glm::vec3 axis = glm::normalize(glm::vec3(frames.world[joint][2]));
    const glm::quat delta = RotationBetween(axis, dir);
    const int32_t parent = joint < skeleton.boneCount ? skeleton.bones[joint].parent : -1;
    const glm::quat pr =
        FrameRotation(parent >= 0 && parent < static_cast<int32_t>(joint) ? frames.world[parent] : root);
    // Carries the world-space turn into the parent's space, where the joint's rotation is stored.
    // Dividing the conjugate by the squared length gives a true inverse even if pr is not quite
    // unit length.
    glm::quat dl = (glm::conjugate(pr) / glm::dot(pr, pr)) * delta * pr;
    const float c = std::clamp(weight, 0.0f, 1.0f);
    // q and -q are the same rotation; a positive w makes the blend take the shorter way.
    if (dl.w < 0.0f) dl = glm::quat(-dl.w, -dl.x, -dl.y, -dl.z);
    const glm::quat id(1.0f, 0.0f, 0.0f, 0.0f);
    glm::quat turn;
    // For tiny turns sin(theta) nears zero and the slerp below would divide by it, so a linear
    // blend is used. Otherwise weight 0.5 turns a 60 degree error by 30.
    if (dl.w > 0.9999999f) {
        turn = glm::quat((1.0f - c) + c * dl.w, c * dl.x, c * dl.y, c * dl.z);
    } else {
        const float theta = std::acos(dl.w), s = std::sin(theta);
        const float wa = std::sin((1.0f - c) * theta) / s, wb = std::sin(c * theta) / s;
        turn = glm::quat(wa * id.w + wb * dl.w, wb * dl.x, wb * dl.y, wb * dl.z);
    }
    pose.bones[joint].rotation = turn * pose.bones[joint].rotation;
}

TwoBoneSolution SolveTwoBoneAnalytic(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c,
                                     const glm::vec3& t, const glm::vec3& pole) {
    TwoBoneSolution s;
    const glm::vec3 toT = t - a;
    const float dist = glm::length(toT);
    if (dist < 1e-4f) return s;
    const float lu = glm::length(b - a), ll = glm::length(c - b);
    if (lu < 1e-4f || ll < 1e-4f) return s;
    const float lo = std::fabs(lu - ll) + 0.001f, hi = lu + ll - 0.001f;
    const float d = std::clamp(dist, lo, std::max(lo, hi));
    // Inside angle at the middle joint; r below is the one at the upper joint. With both bones and
    // d equal, each is 60 degrees.
    const float m = std::acos(std::clamp((ll * ll + lu * lu - d * d) / (2.0f * lu * ll), -1.0f, 1.0f));
    const float r = std::acos(std::clamp((d * d + lu * lu - ll * ll) / (2.0f * lu * d), -1.0f, 1.0f));
    const glm::quat q0 = RotationBetween((b - a) / lu, toT / dist);
    glm::vec3 n = glm::cross(toT / dist, glm::normalize(pole - a));
    n = glm::length(n) < 0.001f ? glm::vec3(0, 0, 1) : glm::normalize(n);
    s.upper = AxisAngle(n, -r) * q0;
    s.lower = AxisAngle(n, 3.14159265f - m);
    s.solved = true;
    return s;
}

}  // namespace zorv::anim
