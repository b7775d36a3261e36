/*
 * Bends a matched pose towards the requested motion and the ground. Init fixes the skeleton, bone
 * map and settings; after that Warp updates the smoothed rate, stride and angle, which ApplyWarp
 * and Adjust read, so Warp belongs before them in an update. Adjust turns the hips, picks foot
 * targets, lowers the pelvis, solves the legs and finally turns the head. Its steps share
 * modelPose, the model-space copy of the pose, which has to be refreshed after local edits before
 * the next step reads it.
 */
#include "anim/LocomotionAdjuster.h"

#include <algorithm>
#include <cmath>

#include "anim/HipFrame.h"

namespace zorv::anim {

namespace {

const glm::quat kIdentity(1.0f, 0.0f, 0.0f, 0.0f);

glm::vec3 Flat(glm::vec3 v) {
    v.y = 0.0f;
    return v;
}

// Signed angle about +Y that turns u towards v, in the ground plane.
float SignedYaw(const glm::vec3& u, const glm::vec3& v) {
    // The lengths cancel inside atan2, so neither vector has to be normalised. Turning +Z towards
    // +X gives +pi/2, the same sign YawRotation uses.
    return std::atan2(u.z * v.x - u.x * v.z, u.x * v.x + u.z * v.z);
}

glm::quat NormaliseOrIdentity(const glm::quat& q) {
    const float l = glm::length(q);
    // Repeated products drift from unit length, and a zero quaternion has no direction to keep, so
    // it becomes the identity.
    return l > 0.0f ? q / l : kIdentity;
}

// Rounding can push a cosine slightly past 1, where acos would return NaN.
float SafeAcos(float x) { return std::acos(std::clamp(x, -1.0f, 1.0f)); }

float AngleBetween(const glm::vec3& u, const glm::vec3& v) {
    const float l = glm::length(u) * glm::length(v);
    return l > 0.0f ? SafeAcos(glm::dot(u, v) / l) : 0.0f;
}

}  // namespace

void LocomotionAdjuster::Init(const rhi::Skeleton& sk, const BipedBoneMap& map, const LocomotionSettings& s) {
    skeleton = sk;
    bones = map;
    settings = s;
    // A bone index outside the skeleton counts as missing, so no pass reads past the pose.
    for (int32_t* b : {&bones.pelvis, &bones.spine_01, &bones.spine_02, &bones.spine_03, &bones.neck_01, &bones.head,
                       &bones.thigh_l, &bones.calf_l, &bones.foot_l, &bones.ball_l, &bones.thigh_r, &bones.calf_r,
                       &bones.foot_r, &bones.ball_r})
        if (*b >= static_cast<int32_t>(std::min(sk.boneCount, rhi::kMaxBones))) *b = -1;
    const BipedBoneMap& m = bones;
    // The pelvis and both thigh, calf and foot chains are required, and Adjust does nothing
    // without them. Spine, neck and head are optional and tested where they are used.
    valid = m.pelvis >= 0 && m.thigh_l >= 0 && m.calf_l >= 0 && m.foot_l >= 0 && m.thigh_r >= 0 && m.calf_r >= 0 &&
            m.foot_r >= 0;
    // The foot bone's height in the bind pose serves as the height of a planted ankle, against
    // which lifts are measured.
    legs[0].ankleHeight = valid ? ComputeBindModelTransform(skeleton, m.foot_l).position.y : 0.0f;
    legs[1].ankleHeight = valid ? ComputeBindModelTransform(skeleton, m.foot_r).position.y : 0.0f;
    Reset();
}

// Returns the springs and foot locks to neutral but keeps the skeleton, settings and ankle
// heights, which come from Init. With warpedDirection at zero, Adjust shifts no foot for stride
// until Warp has run.
void LocomotionAdjuster::Reset() {
    rate = stride = rateTarget = strideTarget = outRate = outStride = 1.0f;
    rateVel = strideVel = angle = angleVel = angleTarget = outAngle = 0.0f;
    warpedDirection = glm::vec3(0.0f);
    warpedSpeed = 0.0f;
    pelvisOffset = pelvisOffsetVel = lookWeight = lookWeightVel = 0.0f;
    for (LocomotionLeg& leg : legs) {
        const float ankle = leg.ankleHeight;
        leg = LocomotionLeg{};
        leg.ankleHeight = ankle;
    }
}

// Interpolates linearly between the map's points, starting from an implied (0, 0). With points (2,
// 1.5) and (6, 5), a speed of 4 gives 1.5 + 3.5 * 2 / 4 = 3.25. An empty map or a speed of zero or
// less returns the input.
float LocomotionAdjuster::MapSpeed(float x) const {
    const auto& map = settings.speedMap;
    if (map.empty() || x <= 0.0f) return x;
    float prevGame = 0.0f, prevData = 0.0f;
    for (const auto& [game, data] : map) {
        if (game >= x) {
            if (prevGame >= game) return data;
            return prevData + (data - prevData) * (x - prevGame) / (game - prevGame);
        }
        prevGame = game;
        prevData = data;
    }
    // Past the last point its data/game ratio carries on: 12 with a last point of (6, 5) gives 10.
    return x * (map.back().second / std::max(1e-4f, map.back().first));
}

// Treats each future position as an average speed over its horizon and rescales the position to
// the mapped speed. With the map (2, 1.5), (6, 5), a point 2 away at horizon 0.5 means speed 4,
// mapped to 3.25, so it moves to 1.625. The rest of the query is copied unchanged.
TrajectoryQuery LocomotionAdjuster::MapTrajectorySpeeds(const TrajectoryQuery& query) const {
    static constexpr float kHorizons[3] = {0.2f, 0.5f, 1.0f};
    TrajectoryQuery out = query;
    for (int i = 0; i < 3; ++i) {
        const float s = glm::length(Flat(query.positions[i])) / kHorizons[i];
        // A near-zero speed is left alone, which avoids dividing by it.
        if (s > 0.001f) out.positions[i] = query.positions[i] * (MapSpeed(s) / s);
    }
    return out;
}

// Evaluates the closed-form solution of a critically damped spring instead of integrating it, so a
// long step stays stable. j0 is the starting offset from the target and j1 the combined velocity
// term. A dt of 0 changes nothing.
float LocomotionAdjuster::Spring(float& value, float& velocity, float target, float halflife, float dt) {
    const float y = HalflifeToDamping(halflife) / 2.0f;
    const float j0 = value - target;
    const float j1 = velocity + j0 * y;
    const float e = std::exp(-y * dt);
    value = e * (j0 + j1 * dt) + target;
    // Uses j1 from before the step, so value and velocity describe the same moment.
    velocity = e * (velocity - j1 * y * dt);
    return e;
}

float LocomotionAdjuster::Warp(float dt, const glm::vec3& requested, const glm::vec3& animation) {
    const glm::vec3 req = Flat(requested), anim = Flat(animation);
    const float d = glm::length(req), l = glm::length(anim);
    rateTarget = 1.0f;
    strideTarget = 1.0f;
    angleTarget = 0.0f;
    // When either speed is too small for a meaningful ratio or heading, the targets stay neutral
    // and the springs ease back to them.
    if (d > 0.05f && l > 0.1f) {
        const float r = d / l;
        // Playback rate takes the square root of the speed ratio and stride takes what remains. A
        // ratio of 2.25 gives 1.5 for both; with maxRate at 1.25, stride is asked for 1.8 before
        // its own clamp.
        rateTarget = std::clamp(std::sqrt(r), settings.minRate, settings.maxRate);
        strideTarget = std::clamp(r / rateTarget, settings.minStride, settings.maxStride);
        const float a = SignedYaw(anim, req);
        // A turn of 2 radians or more gets no heading warp, since the clip then moves largely
        // against the request.
        if (std::fabs(a) < 2.0f) angleTarget = std::clamp(a, -settings.maxWarpAngle, settings.maxWarpAngle);
    }
    Spring(rate, rateVel, rateTarget, settings.warpHalflife, dt);
    Spring(stride, strideVel, strideTarget, settings.warpHalflife, dt);
    Spring(angle, angleVel, angleTarget, settings.warpHalflife, dt);
    // Built from the smoothed angle, so the direction matches the turn that ApplyWarp and Adjust
    // apply. It is unit length, with +Z standing in when the clip barely moves.
    warpedDirection = l > 0.1f ? YawRotation(angle) * (anim / l) : glm::vec3(0.0f, 0.0f, 1.0f);
    warpedSpeed = rate * l * stride;
    outRate = rate;
    outStride = stride;
    outAngle = angle;
    return angle;
}

RootDelta LocomotionAdjuster::ApplyWarp(const RootDelta& delta) const {
    // Only stride and angle act on the delta. The rate is not applied here, and the delta's own
    // yaw passes through.
    return {YawRotation(angle) * (delta.position * stride), delta.yaw};
}

// Expects unit vectors, since the dot product is used directly as a cosine.
glm::quat LocomotionAdjuster::ShortestArc(const glm::vec3& from, const glm::vec3& to) {
    const float d = glm::dot(from, to);
    if (d > 0.99999f) return kIdentity;
    glm::vec3 axis = glm::cross(from, to);
    // Opposite vectors have no unique axis, so a perpendicular one is built from X, or from Y when
    // from lies mostly along X. Turning +Y to -Y gives a half turn about -Z.
    if (glm::length(axis) < 1e-6f)
        axis = std::fabs(from.x) < 0.9f ? glm::cross(from, glm::vec3(1, 0, 0)) : glm::cross(from, glm::vec3(0, 1, 0));
    return glm::angleAxis(SafeAcos(d), glm::normalize(axis));
}

// Applies q on the model-space side of the bone. modelPose must match pose on entry and does again
// on return, so calls can be chained down a hierarchy.
void LocomotionAdjuster::RotateBoneInModelSpace(Pose& pose, int32_t bone, const glm::quat& q) {
    if (bone < 0 || static_cast<uint32_t>(bone) >= pose.count) return;
    const glm::quat m = modelPose.bones[bone].rotation;
    glm::quat& local = pose.bones[bone].rotation;
    // local * inverse(m) equals the inverse of the parent's model rotation, so the product places
    // q * m back in the parent's space without looking up the parent.
    local = NormaliseOrIdentity(local * glm::inverse(m) * q * m);
    LocalToModel(pose, skeleton, modelPose);
}

// Bends a thigh, calf and foot chain so that the foot reaches t. Interior angles come from the law
// of cosines: with both bones 0.5 long and the target 0.7071 away, the hip angle is 45 degrees and
// the knee angle 90. modelPose must be current on entry.
void LocomotionAdjuster::SolveTwoBone(Pose& pose, int32_t ia, int32_t ib, int32_t ic, const glm::vec3& t,
                                      const glm::quat* footRotation) {
    const glm::vec3 a = modelPose.bones[ia].position, b = modelPose.bones[ib].position, c = modelPose.bones[ic].position;
    const float lab = glm::length(b - a), lcb = glm::length(c - b);
    // A bone with almost no length has no direction to solve with, so the leg is left as it is.
    if (lab < 1e-4f || lcb < 1e-4f) return;
    // Short of 0.999 of the leg's length, so a far target stretches it straight and no further.
    const float lat = std::clamp(glm::length(t - a), 0.001f, 0.999f * (lab + lcb));
    // Suffix 0 marks the current angles and 1 the wanted ones; their differences drive the bend,
    // and g0 swings the hip-to-foot line onto the target.
    const float a0 = AngleBetween(c - a, b - a), b0 = AngleBetween(a - b, c - b), g0 = AngleBetween(c - a, t - a);
    const float a1 = SafeAcos((lcb * lcb - lab * lab - lat * lat) / (-2.0f * lab * lat));
    const float b1 = SafeAcos((lat * lat - lab * lab - lcb * lcb) / (-2.0f * lab * lcb));

    glm::vec3 bend = glm::cross(c - a, b - a);
    // A straight leg defines no bending plane. The plane is then taken from the character's
    // forward vector, carried along by the pelvis's turn since the bind pose.
    if (glm::length(bend) < 1e-4f) {
        const glm::quat pelvisTurn = modelPose.bones[bones.pelvis].rotation *
                                     glm::inverse(ComputeBindModelTransform(skeleton, bones.pelvis).rotation);
        bend = glm::cross(c - a, pelvisTurn * bones.forward);
    }
    const float bendLength = glm::length(bend);
    bend = bendLength > 0.0f ? bend / bendLength : glm::vec3(1, 0, 0);
    glm::vec3 targetAxis = glm::cross(c - a, t - a);
    const float targetLength = glm::length(targetAxis);
    const glm::quat r0 = glm::angleAxis(a1 - a0, bend), r1 = glm::angleAxis(b1 - b0, bend);
    const glm::quat r2 = targetLength > 1e-6f ? glm::angleAxis(g0, targetAxis / targetLength) : kIdentity;

    const glm::quat mThigh = modelPose.bones[ia].rotation, mCalf = modelPose.bones[ib].rotation;
    // Without a given rotation the foot keeps its present model rotation, so bending the leg does
    // not tip it.
    const glm::quat wantedFoot = footRotation ? *footRotation : modelPose.bones[ic].rotation;
    // Both edits use the model rotations saved before the solve. The calf inherits the thigh's
    // turn through the hierarchy, so it needs only r1 itself.
    pose.bones[ia].rotation = NormaliseOrIdentity(pose.bones[ia].rotation * glm::inverse(mThigh) * (r2 * r0) * mThigh);
    pose.bones[ib].rotation = NormaliseOrIdentity(pose.bones[ib].rotation * glm::inverse(mCalf) * r1 * mCalf);
    LocalToModel(pose, skeleton, modelPose);
    // Needs the refreshed calf rotation from the line above; the old one would leave the foot
    // turned by the leg's change.
    pose.bones[ic].rotation = NormaliseOrIdentity(glm::inverse(modelPose.bones[ib].rotation) * wantedFoot);
    LocalToModel(pose, skeleton, modelPose);
}

void LocomotionAdjuster::Adjust(Pose& pose, const LocomotionInput& in) {
    if (!valid || pose.count < skeleton.boneCount) return;
    // The floor keeps the foot speed division below finite when the step is zero.
    const float dt = std::max(1e-4f, in.dt);
    Transform world;
    world.position = in.position;
    world.rotation = YawRotation(in.yaw);
    world.scale = glm::vec3(1.0f);
    const Transform toModel = InverseTransform(world);
    const glm::quat toModelRotation = glm::inverse(world.rotation);

    LocalToModel(pose, skeleton, modelPose);
    // The pelvis takes the whole heading turn and the spine bones present share the opposite one,
    // so the legs follow the path while the chest keeps its facing. An angle of 0.6 gives three
    // spine bones -0.2 each, or two bones -0.3 each.
    if (std::fabs(angle) > 1e-4f) {
        RotateBoneInModelSpace(pose, bones.pelvis, YawRotation(angle));
        const int32_t spine[3] = {bones.spine_01, bones.spine_02, bones.spine_03};
        const int n = static_cast<int>(std::count_if(spine, spine + 3, [](int32_t b) { return b >= 0; }));
        for (int32_t b : spine)
            if (b >= 0) RotateBoneInModelSpace(pose, b, YawRotation(-angle / static_cast<float>(n)));
    }

    const int32_t feet[2] = {bones.foot_l, bones.foot_r};
    glm::vec3 targets[2];
    glm::quat footRotations[2];
    const float w = std::clamp(in.legWeight, 0.0f, 1.0f);
    auto probe = [&](const glm::vec3& p, GroundHit& hit) {
        if (!in.ground) return false;
        hit = in.ground->Probe(p);
        return hit.hit;
    };
    for (int i = 0; i < 2; ++i) {
        LocomotionLeg& leg = legs[i];
        const Transform& foot = modelPose.bones[feet[i]];
        const glm::vec3 o = Flat(foot.position - modelPose.bones[bones.pelvis].position);
        // Lengthens the step by moving the foot along the travel direction in proportion to its
        // distance from the pelvis. At stride 1.2, a foot 0.3 ahead moves 0.06 further ahead and
        // one 0.3 behind moves 0.06 further back.
        const glm::vec3 moved = foot.position + warpedDirection * (glm::dot(warpedDirection, o) * (stride - 1.0f));
        const glm::vec3 f = TransformPoint(world, moved);

        GroundHit hit;
        const bool hitGround = probe(f, hit);
        // With no hit the ground is taken at the character's own height, which makes the offset
        // zero.
        const float g = hitGround ? hit.height : in.position.y;
        const glm::vec3 n = in.ground ? hit.normal : glm::vec3(0.0f, 1.0f, 0.0f);
        leg.groundOffset = (g - in.position.y) * w;
        const glm::vec3 F = f + glm::vec3(0.0f, leg.groundOffset, 0.0f);

        // Without a previous position the speed is set huge, so a foot cannot lock on its first
        // update. It is measured on f, before the ground offset, so a change in probed height does
        // not count as foot motion.
        const float s = leg.hasLast ? glm::length(f - leg.lastFoot) / dt : 1e9f;
        leg.lastFoot = f;
        leg.hasLast = true;

        const float h = foot.position.y - leg.ankleHeight;
        // Locking needs a height below lockHeight, but release waits for 0.025 more, so a foot
        // near the limit does not flicker between states. Sliding too far from the lock point or a
        // leg weight under 0.5 also releases it.
        if (leg.locked) {
            if (h > settings.lockHeight + 0.025f || glm::length(Flat(F - leg.lockedPosition)) > settings.maxSlide ||
                w < 0.5f)
                leg.locked = false;
        } else if (h < settings.lockHeight &&
                   s < glm::length(warpedDirection) * warpedSpeed * 0.3f + settings.lockSpeed && w > 0.5f) {
            leg.locked = true;
            leg.lockedPosition = F;
        }
        // The weight eases in and out, so a released foot blends back to the animated path. The
        // clamp after it removes any overshoot.
        Spring(leg.lockWeight, leg.lockWeightVel, leg.locked ? 1.0f : 0.0f, settings.lockHalflife, dt);
        leg.lockWeight = std::clamp(leg.lockWeight, 0.0f, 1.0f);

        GroundHit lockedHit;
        // F.y - g is the foot's present height relative to its own ground; adding it to the ground
        // under the lock point keeps that lift while x and z stay held.
        if (probe(leg.lockedPosition, lockedHit)) leg.lockedPosition.y = F.y - g + lockedHit.height;

        glm::vec3 T = leg.lockedPosition * leg.lockWeight + F * (1.0f - leg.lockWeight);
        GroundHit targetHit;
        // Keeps the ankle from sinking: with ground at 0.2 and an ankle height of 0.09, the target
        // stays at 0.28 or higher.
        if (probe(T, targetHit)) T.y = std::max(T.y, targetHit.height + leg.ankleHeight - 0.01f);
        leg.footTarget = T;
        targets[i] = TransformPoint(toModel, T);

        glm::vec3 nm = toModelRotation * n;
        const float nl = glm::length(nm);
        nm = nl > 0.0f ? nm / nl : glm::vec3(0.0f, 1.0f, 0.0f);
        // Tilt to the ground fades as the foot lifts: full at or below planted height, half at
        // 0.06 above it and none from 0.12.
        const float k = w * settings.footAlign * std::clamp(1.0f - h / 0.12f, 0.0f, 1.0f);
        footRotations[i] =
            NormaliseOrIdentity(SlerpShortest(kIdentity, ShortestArc(glm::vec3(0, 1, 0), nm), k) * foot.rotation);
    }

    const int32_t thighs[2] = {bones.thigh_l, bones.thigh_r}, calves[2] = {bones.calf_l, bones.calf_r};
    float need = 0.0f;
    for (int i = 0; i < 2; ++i) {
        const glm::vec3 a = modelPose.bones[thighs[i]].position, b = modelPose.bones[calves[i]].position;
        const glm::vec3 c = modelPose.bones[feet[i]].position;
        // Uses 0.98 of the leg's length, so the knee keeps a slight bend after the pelvis drops.
        const float reach = 0.98f * (glm::length(b - a) + glm::length(c - b));
        const float horizontal = glm::length(Flat(targets[i] - a));
        // The vertical reach left at this horizontal distance, or 0 when the target is too far
        // out. With reach 0.882, the hip at 0.95 and a target directly below at 0.03, the pelvis
        // must drop 0.038.
        const float v = std::sqrt(std::max(0.0f, reach * reach - horizontal * horizontal));
        // Takes the larger need of the two legs, since one pelvis serves both.
        need = std::max(need, std::max(0.0f, a.y - targets[i].y - v));
    }
    Spring(pelvisOffset, pelvisOffsetVel, -std::min(settings.maxPelvisDrop, need), settings.pelvisHalflife, dt);
    if (std::fabs(pelvisOffset) > 1e-5f) {
        const glm::vec3 moved = modelPose.bones[bones.pelvis].position + glm::vec3(0.0f, pelvisOffset, 0.0f);
        const int32_t parent = skeleton.bones[bones.pelvis].parent;
        // Local positions are relative to the parent, so the model-space point is taken back
        // through the parent's inverse; a root pelvis uses it directly.
        pose.bones[bones.pelvis].position =
            parent >= 0 && parent < bones.pelvis ? TransformPoint(InverseTransform(modelPose.bones[parent]), moved) : moved;
        // The leg solve reads hip positions from modelPose, so the drop has to reach it first. The
        // foot targets stay where they were.
        LocalToModel(pose, skeleton, modelPose);
    }

    for (int i = 0; i < 2; ++i) SolveTwoBone(pose, thighs[i], calves[i], feet[i], targets[i], &footRotations[i]);

    float yaw = 0.0f, pitch = 0.0f, targetWeight = 0.0f;
    if (in.lookAt && bones.head >= 0) {
        const glm::vec3 v = TransformPoint(toModel, in.lookTarget) - modelPose.bones[bones.head].position;
        const float vl = glm::length(v);
        // A target this close to the head gives an unstable direction and is ignored.
        if (vl > 0.2f) {
            const glm::vec3 dir = v / vl;
            const float rawYaw = SignedYaw(bones.forward, dir);
            yaw = std::clamp(rawYaw, -settings.maxLookYaw, settings.maxLookYaw);
            pitch = std::clamp(std::asin(std::clamp(dir.y, -1.0f, 1.0f)), -settings.maxLookPitch, settings.maxLookPitch);
            // Uses the yaw before clamping. With maxLookYaw at 1.0, a target at 1.2 is followed at
            // the 1.0 limit, while one at 1.5 is given up.
            targetWeight = std::fabs(rawYaw) < 1.4f * settings.maxLookYaw ? 1.0f : 0.0f;
        }
    }
    Spring(lookWeight, lookWeightVel, targetWeight, settings.lookHalflife, dt);
    lookWeight = std::clamp(lookWeight, 0.0f, 1.0f);
    if (lookWeight > 0.001f && targetWeight > 0.0f) {
        // The horizontal axis beside the yawed view direction; for forward +Z and no yaw it is +X.
        // A negative turn about it raises the gaze, hence -pitch below.
        const glm::vec3 side = YawRotation(yaw) * glm::vec3(bones.forward.z, 0.0f, -bones.forward.x);
        const float sideLength = glm::length(side);
        const glm::quat pitchTurn = sideLength > 0.0f ? glm::angleAxis(-pitch, side / sideLength) : kIdentity;
        const glm::quat r = pitchTurn * YawRotation(yaw);
        const glm::quat rw = SlerpShortest(kIdentity, r, lookWeight);
        // The neck goes first with 0.4 of the turn. A head below it in the hierarchy inherits that
        // and adds 0.6, reaching the full turn; without a neck the head takes it all.
        if (bones.neck_01 >= 0) RotateBoneInModelSpace(pose, bones.neck_01, SlerpShortest(kIdentity, rw, 0.4f));
        RotateBoneInModelSpace(pose, bones.head, SlerpShortest(kIdentity, rw, bones.neck_01 >= 0 ? 0.6f : 1.0f));
    }
}

}  // namespace zorv::anim
