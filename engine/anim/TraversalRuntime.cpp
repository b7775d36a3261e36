/*
 * Turns ray-cast measurements of what lies ahead into a traversal move and bends a recorded clip
 * to fit it. ProbeTraversalObstacle classifies a wall or a ledge, TraversalState::Select forces
 * the closest clip on the controller, and WarpRootMotion then corrects the root motion frame by
 * frame. The probe keeps no state; the other two share TraversalState, where Select writes the
 * targets that the warp reads. Select refuses to start while a move is active, and the warp ends
 * the move and returns the controller to matching.
 */
#include "anim/TraversalRuntime.h"

#include <algorithm>
#include <cmath>

#include "anim/HipFrame.h"
#include "core/Log.h"

namespace zorv::anim {

namespace {

float Smooth(float x) {
    x = std::clamp(x, 0.0f, 1.0f);
    return x * x * (3.0f - 2.0f * x);
}

glm::vec3 Flat(glm::vec3 v) {
    v.y = 0.0f;
    return v;
}

glm::vec3 Rotate(const glm::vec3& v, float yaw) { return YawRotation(yaw) * v; }

// Wraps an angle into [-pi, pi), so 3.5 becomes about -2.78. fmod keeps the sign of its input,
// hence the extra turn for negative remainders.
float WrapPi(float a) {
    const float pi = 3.14159265358979f;
    float r = std::fmod(a + pi, 2.0f * pi);
    if (r < 0.0f) r += 2.0f * pi;
    return r - pi;
}

bool IsOver(TraversalKind k) { return k == TraversalKind::StepOver || k == TraversalKind::JumpOver; }

}  // namespace

float TraversalWindow(float t, float start, float end, float ramp) {
    if (t <= start || t >= end || start >= end) return 0.0f;
    // Half the span caps the ramp, so the two ramps meet in the middle at most. Over (0, 1) with
    // ramp 0.15, t = 0.075 gives 0.5 and t = 0.5 gives 1.
    const float r = std::min((end - start) / 2.0f, ramp);
    if (!(r > 0.0f)) return 0.0f;
    return std::min(Smooth((end - t) / r), Smooth((t - start) / r));
}

// Looks for a wall first and for a drop only if no wall was found. A wall that fits no move still
// returns its measurements, with kind None, so callers must test kind. Heights are relative to
// p.y, and yaw 0 looks along +Z.
TraversalObstacle ProbeTraversalObstacle(const TraversalRayCast& rayCast, const glm::vec3& p, float yaw,
                                         const TraversalProbeSettings& s) {
    TraversalObstacle none;
    if (!rayCast) return none;
    const glm::vec3 dir(std::sin(yaw), 0.0f, std::cos(yaw));
    const glm::vec3 down(0.0f, -1.0f, 0.0f);
    auto downRay = [&](float d) { return rayCast(p + dir * d + glm::vec3(0.0f, 3.0f, 0.0f), down, 8.0f); };

    RayHit wall;
    for (float h : {0.15f, 0.35f, 0.6f, 0.9f}) {
        const RayHit r = rayCast(p + glm::vec3(0.0f, h, 0.0f), dir, s.probeDistance);
        if (!r.hit || glm::dot(-dir, Flat(r.normal)) < 0.5f) continue;
        // The lower ray wins unless a higher one is over 5 cm nearer: after a hit at 1.00 m, 0.97
        // m is ignored and 0.90 m replaces it.
        if (!wall.hit || r.distance < wall.distance - 0.05f) wall = r;
    }

    if (wall.hit) {
        const float t = glm::length(Flat(wall.position - p));
        glm::vec3 n = Flat(wall.normal);
        const float nl = glm::length(n);
        n = nl > 0.0f ? n / nl : -dir;
        const RayHit first = downRay(t + 0.05f);
        if (!first.hit) return none;
        const float top = first.position.y;
        TraversalObstacle o;
        o.height = top - p.y;
        o.depth = 2.0f;
        o.landing = o.height;
        // Scan the top in 5 cm steps for its far edge.
        float last = t + 0.05f;
        int i = 1;
        for (float D = t + 0.05f; D < t + 2.0f; D = t + 0.05f * static_cast<float>(++i)) {
            const RayHit r = downRay(D);
            if (!r.hit || r.position.y < top - 0.15f) {
                // last is the farthest sample still on top. With the face at 1.00 m and the first
                // low sample at 1.35 m, last is 1.30, the depth 0.35 and the landing is probed at
                // 1.65 m.
                const float J = D == t + 0.05f ? t + 0.05f : last;
                o.depth = J - t + 0.05f;
                const RayHit land = downRay(J + 0.35f);
                o.landing = land.hit ? land.position.y - p.y : o.height;
                break;
            }
            last = D;
        }
        const bool inClimb = s.climbMinHeight <= o.height && o.height <= s.climbMaxHeight;
        if (o.depth <= s.maxOverDepth) {
            if (std::fabs(o.landing) <= s.maxLandingDelta) {
                o.kind = o.height <= s.stepOverMaxHeight   ? TraversalKind::StepOver
                         : o.height <= s.jumpOverMaxHeight ? TraversalKind::JumpOver
                                                           : TraversalKind::None;
            } else {
                // Thin, but the ground behind is not level with the start. It can still be climbed
                // if that ground lies no more than 15 cm below the top.
                o.kind = inClimb && o.landing > o.height - 0.15f ? TraversalKind::ClimbUp : TraversalKind::None;
            }
        } else {
            o.kind = inClimb ? TraversalKind::ClimbUp : TraversalKind::None;
        }
        o.position = glm::vec3(wall.position.x, p.y, wall.position.z);
        o.normal = n;
        o.distance = t;
        return o;
    }

    if (s.probeDistance > 0.3f) {
        int i = 0;
        for (float d = 0.3f; d < s.probeDistance; d = 0.3f + 0.05f * static_cast<float>(++i)) {
            const RayHit r = downRay(d);
            if (!r.hit) return none;
            const float drop = p.y - r.position.y;
            // Rises and dips under 15 cm count as walkable and the scan goes on. The first deeper
            // sample decides the result, and the edge is placed one 5 cm step before it.
            if (drop < 0.15f) continue;
            if (drop < s.dropMinDepth || drop > s.dropMaxDepth) return none;
            TraversalObstacle o;
            o.kind = TraversalKind::DropDown;
            o.distance = d - 0.05f;
            o.position = p + dir * (d - 0.05f);
            o.normal = -dir;
            o.height = drop;
            o.depth = 0.0f;
            o.landing = -drop;
            return o;
        }
    }
    return none;
}

bool TraversalState::Select(const TraversalObstacle& o, MotionMatchingController& controller,
                            const glm::vec3& position, float speed) {
    // Every refusal comes before the first write to the state, so a false return leaves the state
    // and the controller as they were.
    if (active || o.kind == TraversalKind::None || !controller.database || controller.database->entries.empty())
        return false;
    const float c = IsOver(o.kind) ? o.distance + o.depth / 2.0f : o.distance;
    const TraversalClip* best = nullptr;
    float bestCost = 0.0f;
    for (const TraversalClip& r : clips) {
        if (r.kind != o.kind) continue;
        // A speed error of 1.5 weighs as much as a height error of 0.3 m; 0.75 and 0.15 together
        // cost 1.0.
        const float cost = std::fabs(r.approachSpeed - speed) / 1.5f + std::fabs(r.height - o.height) / 0.3f;
        if (!best || cost < bestCost) {
            best = &r;
            bestCost = cost;
        }
    }
    if (!best) return false;
    const auto& dbClips = controller.database->clips;
    if (best->clipIndex >= dbClips.size() || !dbClips[best->clipIndex]) return false;
    const AnimClip& ac = *dbClips[best->clipIndex];
    // Approach distance the clip has to spare. A clip made for 2.0 m with the obstacle 1.6 m ahead
    // has 0.4 m too much, so it starts at the first 1/60 s step where its root has moved 0.4 m.
    // More than 5 cm short means the obstacle is still too far away.
    const float surplus = best->obstacleDistance - c;
    if (surplus < -0.05f) return false;

    const float limit = std::max(best->takeoff - 0.2f, 0.0f);
    glm::vec3 dir = Flat(RootMotionBetween(ac.rootMotion, 0.0f, best->cross).position);
    dir = glm::length(dir) > 0.001f ? glm::normalize(dir) : glm::vec3(0.0f, 0.0f, 1.0f);
    float start = 0.0f;
    for (float g = 0.0f; g <= limit; g += 1.0f / 60.0f) {
        start = g;
        if (glm::dot(dir, Flat(RootMotionBetween(ac.rootMotion, 0.0f, g).position)) >= surplus) break;
    }

    active = true;
    clip = *best;
    obstacle = o;
    prevTime = start;
    locomotionWeight = 1.0f;
    const glm::vec3 n = o.normal;
    targetYaw = std::atan2(-n.x, -n.z);
    if (o.kind == TraversalKind::ClimbUp || o.kind == TraversalKind::DropDown) {
        // Climbs and drops scale the clip's vertical motion: 1.2 m against a 1.0 m clip gives 1.2.
        // The floor of 0.05 keeps the division finite for flat clips.
        verticalScale = o.height / std::max(best->height, 0.05f);
        extraLift = 0.0f;
        keyTime = o.kind == TraversalKind::ClimbUp ? best->land : best->takeoff;
    } else {
        verticalScale = 1.0f;
        // Only a clip too low for the obstacle is lifted, with 6 cm to spare: 0.5 m against a 0.4
        // m clip adds 0.16 m.
        extraLift = std::max(o.height + 0.06f - best->height, 0.0f);
        keyTime = best->cross;
    }
    // The normal faces the character, so subtracting it moves the target beyond the face, to the
    // middle of the obstacle when crossing over it.
    const float back = best->crossOffset + (IsOver(o.kind) ? o.depth / 2.0f : 0.0f);
    targetPosition = glm::vec3(o.position.x, position.y, o.position.z) - n * back;

    controller.SetPlaybackRate(1.0f);
    controller.ForceClip(best->clipIndex, start);
    core::Log<"Animation">(core::LogLevel::Info, "Traversal: {} {:.2f} m with '{}' from {:.2f} s (obstacle {:.2f} m ahead)",
                           TraversalKindName(o.kind), o.height, ac.name, start, c);
    return true;
}

RootDelta TraversalState::WarpRootMotion(const RootDelta& delta, float dt, MotionMatchingController& controller,
                                         const glm::vec3& p, float a) {
    if (!active) return delta;
    RootDelta d = delta;
    const float g = controller.currentTime;
    const AnimClip* ac = nullptr;
    if (controller.database && clip.clipIndex < controller.database->clips.size())
        ac = controller.database->clips[clip.clipIndex];

    if (clip.kind == TraversalKind::ClimbUp || clip.kind == TraversalKind::DropDown) {
        d.position.y *= verticalScale;
    } else if (extraLift > 0.0f) {
        // Adds only the change in the window since the last call, so the steps sum to the current
        // lift and fade out again by land. prevTime must therefore be updated after this.
        d.position.y += (TraversalWindow(g, clip.takeoff - 0.1f, clip.land, 0.15f) -
                         TraversalWindow(prevTime, clip.takeoff - 0.1f, clip.land, 0.15f)) *
                        extraLift;
    }

    if (ac) {
        if (g < keyTime) {
            const glm::vec3 R = Flat(RootMotionBetween(ac->rootMotion, g, keyTime).position);
            const glm::vec3 predicted = p + Rotate(Flat(d.position), a) + Rotate(R, a + d.yaw);
            const glm::vec3 e = Flat(targetPosition - predicted);
            // The share of the error corrected grows as keyTime nears: at 60 frames per second it
            // is 1/7 with 0.1 s left and 1/2 with one frame left.
            const float k = std::min(dt / (keyTime - g + dt), 1.0f);
            // The error is in world space while the delta is relative to the character's yaw, so
            // it is turned back by a.
            d.position += Rotate(e * k, -a);
        }
        const float b = std::max(keyTime, clip.land);
        if (g < b) {
            const float Y = RootMotionBetween(ac->rootMotion, g, b).yaw;
            const float err = WrapPi(targetYaw - (a + d.yaw + Y));
            d.yaw += err * std::min(dt / (b - g + dt), 1.0f);
        }
    }

    const float s = clip.takeoff - 0.15f, e = clip.land + 0.1f;
    // Locomotion fades out over 0.1 s before s and back in after e. With takeoff at 1.0 s it
    // weighs 1 until 0.75 s, 0.5 at 0.80 s and 0 from 0.85 s.
    if (g < s - 0.1f || g > e + 0.1f) locomotionWeight = 1.0f;
    else if (g < s) locomotionWeight = (s - g) / 0.1f;
    else if (g > e) locomotionWeight = (g - e) / 0.1f;
    else locomotionWeight = 0.0f;
    prevTime = g;

    if (!ac || g >= clip.end - 0.001f) {
        active = false;
        locomotionWeight = 1.0f;
        controller.ResumeMatching();
    }
    return d;
}

}  // namespace zorv::anim
