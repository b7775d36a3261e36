/*
 * Builds ground-plane hip frames, bind transforms in model space and sampled model poses. A hip
 * frame takes its position from the posed hip and its yaw from how far the hip has turned since
 * the bind pose, which is why ComputeHipFrame relies on ComputeBindModelTransform. ToHipFrame then
 * expresses points relative to such a frame.
 */
#include "anim/HipFrame.h"

#include <cmath>

#include "anim/ClipLimits.h"

namespace zorv::anim {

Transform HipFrame::ToTransform() const {
    Transform t;
    t.position = {x, y, z};
    t.rotation = Rotation();
    return t;
}

Transform ComputeBindModelTransform(const rhi::Skeleton& skeleton, int bone) {
    // The cast comes after the sign test, since a negative index would turn into a huge unsigned
    // one.
    if (bone < 0 || static_cast<uint32_t>(bone) >= skeleton.boneCount) return Transform{};
    int chain[rhi::kMaxBones];
    int n = 0;
    // Walks from the bone to its root and stores the path. kMaxBones bounds the walk, so a parent
    // loop cannot overrun chain.
    for (int b = bone; b >= 0 && n < static_cast<int>(rhi::kMaxBones); b = skeleton.bones[b].parent) {
        chain[n++] = b;
        if (static_cast<uint32_t>(skeleton.bones[b].parent) >= skeleton.boneCount) break;
    }
    auto bindLocal = [&](int b) {
        Transform t;
        t.position = skeleton.bones[b].position;
        t.rotation = skeleton.bones[b].rotation;
        t.scale = skeleton.bones[b].scale;
        return t;
    };
    Transform acc = bindLocal(chain[n - 1]);
    // The path runs child to root, so composing goes backwards through it, parents first.
    for (int i = n - 2; i >= 0; --i) acc = ComposeTransforms(acc, bindLocal(chain[i]));
    return acc;
}

HipFrame ComputeHipFrame(const rhi::Skeleton& skeleton, int hipBone, const Transform& hipModel, const glm::vec3& forward) {
    HipFrame f;
    f.x = hipModel.position.x;
    f.z = hipModel.position.z;
    glm::quat b(1.0f, 0.0f, 0.0f, 0.0f);
    if (skeleton.boneCount > 0 && hipBone >= 0) b = ComputeBindModelTransform(skeleton, hipBone).rotation;
    // Dividing the conjugate by the squared length gives a true inverse even when b is not unit
    // length.
    const glm::quat d = hipModel.rotation * (glm::conjugate(b) / glm::dot(b, b));
    const glm::vec3 fw = d * forward;
    // A forward vector turned nearly vertical has no usable heading, so yaw stays 0. f.y also
    // stays 0, which keeps the frame on the ground plane.
    if (fw.x * fw.x + fw.z * fw.z > 1e-8f) f.yaw = std::atan2(fw.x, fw.z) - std::atan2(forward.x, forward.z);
    return f;
}

glm::vec3 ToHipFrame(const HipFrame& frame, const glm::vec3& point) {
    // Undoes the frame's placement in reverse order: translation first, then yaw.
    return YawRotation(-frame.yaw) * (point - glm::vec3(frame.x, frame.y, frame.z));
}

std::vector<float> BuildSampleTimes(float duration, float rate) {
    if (!std::isfinite(duration) || duration < 0.0f || duration > kMaxClipDuration) return {0.0f};
    const float r = rate > 1.0f && std::isfinite(rate) ? std::min(rate, 1000.0f) : 60.0f;
    // The small bias stops rounding from adding an extra interval. A duration of 0.51 at rate 30
    // gives 16 intervals and 17 times, the last cut from 0.533 to 0.51.
    const long n = static_cast<long>(std::ceil(duration * r - 1e-4f));
    const long c = n <= 1 ? 1 : n;
    std::vector<float> times(static_cast<size_t>(c) + 1);
    for (long i = 0; i <= c; ++i) times[static_cast<size_t>(i)] = std::min(static_cast<float>(i) / r, duration);
    return times;
}

void SampleModelPose(const AnimClip& clip, const rhi::Skeleton& skeleton, float time, Pose& localScratch, Pose& modelOut) {
    SetBindPose(localScratch, skeleton);
    SampleClipPose(clip, time, localScratch);
    LocalToModel(localScratch, skeleton, modelOut);
    modelOut.count = localScratch.count;  // callers check bone indices against the model pose
}

}  // namespace zorv::anim
