/*
 * Builds a skinned figure made of boxes, and its animations, from constants and formulas. The bone
 * table yields the skeleton and the mesh; a clip is a function from a time to a PedFrame, which
 * holds the pelvis, yaw, lean and two ankle places. Looping gaits compute those places from a
 * phase, while traversal clips read them from tables of keys and plants. PedAnimation samples a
 * clip at fixed steps, has PedSolveLeg turn ankle places into leg angles, and writes rotation
 * tracks. Bone indices double as glTF node indices, so the table, the enum and the nodes must
 * agree.
 */
#include "tools/pedmodel/PedModel.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "tools/pedmodel/GlbWriter.h"

namespace zorv::tools {
namespace {

using nlohmann::json;

constexpr float kPi = 3.14159265f;
// The leg lengths feed both the bone table and PedSolveLeg, which keeps solved angles true to the
// skeleton. The pelvis bind height of 0.95 is their sum plus kAnkle (0.42 + 0.43 + 0.10), so the
// bind pose stands with its soles at 0; change one and that literal and the leg boxes must follow.
constexpr float kThigh = 0.42f;
constexpr float kCalf = 0.43f;
constexpr float kAnkle = 0.10f;  // the ankle's height over the sole
constexpr float kHipSide = 0.10f;
constexpr float kKeysPerSecond = 30.0f;

// Bind poses carry no rotation, so a bone's bind position is the plain sum of `local` up its
// parent chain: the head sits at 0.95 + 0.10 + 0.15 + 0.15 + 0.15 + 0.10 = 1.60 m.
struct PedBone {
    const char* name;
    int parent;
    glm::vec3 local;      // bind translation from the parent
    glm::vec3 boxCentre;  // from the bone's own bind position
    glm::vec3 boxHalf;
};

// Parents first; left is +X.
const PedBone kPedBones[] = {
    {"pelvis", -1, {0, 0.95f, 0}, {0, 0, 0}, {0.15f, 0.09f, 0.10f}},
    {"spine_01", 0, {0, 0.10f, 0}, {0, 0.075f, 0}, {0.14f, 0.075f, 0.09f}},
    {"spine_02", 1, {0, 0.15f, 0}, {0, 0.075f, 0}, {0.16f, 0.075f, 0.10f}},
    {"spine_03", 2, {0, 0.15f, 0}, {0, 0.075f, 0}, {0.18f, 0.075f, 0.11f}},
    {"neck_01", 3, {0, 0.15f, 0}, {0, 0.05f, 0}, {0.05f, 0.05f, 0.05f}},
    {"head", 4, {0, 0.10f, 0}, {0, 0.11f, 0.01f}, {0.10f, 0.12f, 0.11f}},
    {"clavicle_l", 3, {0.05f, 0.10f, 0}, {0.06f, 0, 0}, {0.06f, 0.04f, 0.05f}},
    {"upperarm_l", 6, {0.14f, 0, 0}, {0, -0.14f, 0}, {0.05f, 0.14f, 0.05f}},
    {"lowerarm_l", 7, {0, -0.28f, 0}, {0, -0.125f, 0}, {0.04f, 0.125f, 0.04f}},
    {"hand_l", 8, {0, -0.25f, 0}, {0, -0.08f, 0}, {0.035f, 0.08f, 0.05f}},
    {"clavicle_r", 3, {-0.05f, 0.10f, 0}, {-0.06f, 0, 0}, {0.06f, 0.04f, 0.05f}},
    {"upperarm_r", 10, {-0.14f, 0, 0}, {0, -0.14f, 0}, {0.05f, 0.14f, 0.05f}},
    {"lowerarm_r", 11, {0, -0.28f, 0}, {0, -0.125f, 0}, {0.04f, 0.125f, 0.04f}},
    {"hand_r", 12, {0, -0.25f, 0}, {0, -0.08f, 0}, {0.035f, 0.08f, 0.05f}},
    {"thigh_l", 0, {kHipSide, 0, 0}, {0, -0.21f, 0}, {0.075f, 0.21f, 0.075f}},
    {"calf_l", 14, {0, -kThigh, 0}, {0, -0.215f, 0}, {0.06f, 0.215f, 0.06f}},
    {"foot_l", 15, {0, -kCalf, 0}, {0, -0.05f, 0.05f}, {0.055f, 0.05f, 0.10f}},
    {"ball_l", 16, {0, -0.07f, 0.12f}, {0, -0.005f, 0.05f}, {0.05f, 0.025f, 0.05f}},
    {"thigh_r", 0, {-kHipSide, 0, 0}, {0, -0.21f, 0}, {0.075f, 0.21f, 0.075f}},
    {"calf_r", 18, {0, -kThigh, 0}, {0, -0.215f, 0}, {0.06f, 0.215f, 0.06f}},
    {"foot_r", 19, {0, -kCalf, 0}, {0, -0.05f, 0.05f}, {0.055f, 0.05f, 0.10f}},
    {"ball_r", 20, {0, -0.07f, 0.12f}, {0, -0.005f, 0.05f}, {0.05f, 0.025f, 0.05f}},
};
// Also the index of the body's mesh node, which AddPedSkeleton appends right after the bones.
constexpr int kPedBoneCount = static_cast<int>(sizeof(kPedBones) / sizeof(kPedBones[0]));
// Positions in kPedBones, written by hand: inserting or moving a row there means renumbering here,
// or the animation channels drive the wrong bones.
enum : int {
    kPelvis = 0,
    kSpine01 = 1,
    kUpperArmL = 7,
    kLowerArmL = 8,
    kUpperArmR = 11,
    kLowerArmR = 12,
    kThighL = 14,
    kCalfL = 15,
    kFootL = 16,
    kThighR = 18,
    kCalfR = 19,
    kFootR = 20,
};

// One instant of a clip in the clip's own space (the start on the origin, facing +Z).
struct PedFrame {
    // In a clip this replaces the pelvis's bind translation, so it is a full position and not an
    // offset from 0.95. Heights below 0.95 leave the knees some bend.
    glm::vec3 pelvis{0, 0.86f, 0};
    float yaw = 0.0f;   // about +Y; +Z turns towards +X
    float lean = 0.0f;  // the spine's forward tilt
    // No initialiser here: a clip must set both before PedSolveLeg reads them.
    glm::vec3 feet[2];  // ankles, left then right
};

struct PedClip {
    const char* name;
    float duration;
    std::function<PedFrame(float)> at;
};

// Eases from 0 to 1 with zero slope at both ends. The clamp matters to PedSwing, which passes
// values below 0 and above 1 to hold the height still for part of a swing.
float PedSmooth(float s) {
    s = std::clamp(s, 0.0f, 1.0f);
    return s * s * (3.0f - 2.0f * s);
}

// The same turn as a glm rotation by `yaw` about +Y, so feet placed with it agree with the pelvis
// rotation written to the file: a quarter turn takes (0, 0, 1) to (1, 0, 0). Passing -yaw undoes
// it.
glm::vec3 PedYaw(float yaw, const glm::vec3& v) {
    const float c = std::cos(yaw), s = std::sin(yaw);
    return {v.x * c + v.z * s, v.y, -v.x * s + v.z * c};
}

// A foot on a looping gait, relative to its hip on the ground: (ahead, lift).
// Planted from half a stride ahead to half behind, then swung forward.
glm::vec2 PedGaitFoot(float phase, float stance, float half, float lift) {
    // Wraps to 0..1, so the other foot's half-cycle offset may run past the end: 1.5 becomes 0.5.
    // `stance` must lie strictly between 0 and 1, since both it and 1 - stance are divisors.
    phase -= std::floor(phase);
    if (phase < stance) return {half * (1.0f - 2.0f * phase / stance), 0.0f};
    const float s = (phase - stance) / (1.0f - stance);
    // Starts at -half and ends at +half, both with no lift, so the swing meets the stance without
    // a jump at either end.
    return {-half + 2.0f * half * PedSmooth(s), lift * std::sin(kPi * s)};
}

// A gait whose pelvis follows `ground` (x, z) and `yaw`; the stance covers exactly
// the ground the pelvis travels, so planted feet hold still.
struct PedGait {
    float period, speed, stance, lift, height, bob, lean;
    // Half the ground covered during one stance. For the walk that is 0.5 * 1.4 * 0.55 * 0.9 =
    // 0.3465 m.
    float half() const { return 0.5f * speed * stance * period; }
};

// Adding the foot's backward slide to the moving ground point cancels the travel. In the walk the
// left foot is planted at 0 + 0.3465; at 0.495 s, the end of its stance, the ground point is at
// 0.693 and the foot at 0.693 - 0.3465, the same place.
PedFrame PedGaitFrame(const PedGait& g, float t, const glm::vec3& ground, float yaw) {
    PedFrame f;
    // Two rises per cycle, one for each step; the value at t = period equals that at 0, so the
    // loop closes.
    f.pelvis = ground + glm::vec3(0, g.height + g.bob * std::cos(4.0f * kPi * t / g.period), 0);
    f.yaw = yaw;
    f.lean = g.lean;
    for (int side = 0; side < 2; ++side) {
        // The right foot runs half a cycle behind the left. With a stance above 0.5 the two plants
        // overlap, as in the walk; the run's 0.34 leaves spells with both feet in the air.
        const glm::vec2 foot = PedGaitFoot(t / g.period + 0.5f * static_cast<float>(side), g.stance, g.half(), g.lift);
        const float x = side == 0 ? kHipSide : -kHipSide;
        f.feet[side] = ground + PedYaw(yaw, {x, 0, foot.x}) + glm::vec3(0, kAnkle + foot.y, 0);
    }
    return f;
}

// A foot held on `at` from `from` to `to`, then swung with an arc of `lift` to the next plant.
struct PedPlant {
    float from, to;
    glm::vec3 at;
    float lift;
};

// `s` runs from 0 on leaving `a` to 1 on reaching `b`. The arc takes its height from the plant
// being left, so the last plant's lift plays no part.
glm::vec3 PedSwing(const PedPlant& a, const PedPlant& b, float s) {
    const float across = PedSmooth(s);
    // Up onto a ledge the foot rises early; down from one it leaves the edge first.
    float up = across;
    // The climb is complete at s = 2/3, before the foot has finished moving across.
    if (b.at.y > a.at.y + 0.05f) up = PedSmooth(1.5f * s);
    // The height stays at the upper level until s = 0.5, and the descent fills the second half.
    if (b.at.y < a.at.y - 0.05f) up = PedSmooth(2.0f * s - 1.0f);
    glm::vec3 p = a.at + (b.at - a.at) * across;
    p.y = a.at.y + (b.at.y - a.at.y) * up + a.lift * std::sin(kPi * s);
    return p;
}

// `plants` must be non-empty and in time order. The first plant not yet over decides: inside it
// the foot holds, before it the foot swings from the one before. In the vault at 0.35 s the left
// foot is halfway from 0.15 to 0.55, so it is at z = 0.375 and y = 0.1 + 0.1 = 0.2.
glm::vec3 PedTrack(const std::vector<PedPlant>& plants, float t) {
    for (size_t i = 0; i < plants.size(); ++i) {
        if (t > plants[i].to) continue;
        if (i == 0 || t >= plants[i].from) return plants[i].at;
        const PedPlant& a = plants[i - 1];
        // The floor on the gap avoids a division by zero when one plant starts the moment the last
        // one ends.
        return PedSwing(a, plants[i], (t - a.to) / std::max(plants[i].from - a.to, 1e-4f));
    }
    return plants.back().at;
}

// The pelvis through keyed places: along the ground at even speed, up and down eased.
struct PedKey {
    float t;
    glm::vec3 at;
};

// `keys` must be non-empty and in time order; times outside them hold the end places. In the vault
// at 1.05 s, halfway between 0.9 and 1.2, the pelvis is at z = 1.145 and y = 0.895.
glm::vec3 PedPelvis(const std::vector<PedKey>& keys, float t) {
    if (t <= keys.front().t) return keys.front().at;
    for (size_t i = 1; i < keys.size(); ++i) {
        if (t > keys[i].t) continue;
        const PedKey& a = keys[i - 1];
        const PedKey& b = keys[i];
        const float u = (t - a.t) / std::max(b.t - a.t, 1e-4f);
        glm::vec3 p = a.at + (b.at - a.at) * u;
        p.y = a.at.y + (b.at.y - a.at.y) * PedSmooth(u);
        return p;
    }
    return keys.back().at;
}

// The returned function owns its tables, moved into the capture, so the clip can outlive the call.
// Yaw and lean stay at their default of 0, which means these clips travel straight ahead with an
// upright spine.
PedClip PedStepsClip(const char* name, float duration, std::vector<PedKey> pelvis, std::vector<PedPlant> left,
                     std::vector<PedPlant> right) {
    return {name, duration, [pelvis = std::move(pelvis), left = std::move(left), right = std::move(right)](float t) {
                PedFrame f;
                f.pelvis = PedPelvis(pelvis, t);
                f.feet[0] = PedTrack(left, t);
                f.feet[1] = PedTrack(right, t);
                return f;
            }};
}

std::vector<PedClip> PedClips() {
    std::vector<PedClip> clips;
    // The sway's period is 2 s, the same as the duration, so the last key matches the first.
    clips.push_back({"idle", 2.0f, [](float t) {
                         PedFrame f;
                         f.pelvis = {0, 0.89f + 0.008f * std::cos(kPi * t), 0};
                         f.feet[0] = {kHipSide, kAnkle, 0.04f};
                         f.feet[1] = {-kHipSide, kAnkle, -0.03f};
                         return f;
                     }});
    // The values follow PedGait's field order. The clip lasts one period, so both feet end in the
    // phase they began in, 1.4 * 0.9 = 1.26 m further on.
    const PedGait walk{0.9f, 1.4f, 0.55f, 0.09f, 0.86f, 0.015f, 0.04f};
    clips.push_back({"walk", walk.period, [walk](float t) { return PedGaitFrame(walk, t, {0, 0, walk.speed * t}, 0.0f); }});
    const PedGait run{0.7f, 3.5f, 0.34f, 0.22f, 0.82f, 0.025f, 0.18f};
    clips.push_back({"run", run.period, [run](float t) { return PedGaitFrame(run, t, {0, 0, run.speed * t}, 0.0f); }});
    // A quarter turn while walking on at 1 m/s: the pelvis on a circle's arc.
    const PedGait turn{1.0f, 1.0f, 0.55f, 0.08f, 0.86f, 0.012f, 0.04f};
    for (const float sign : {1.0f, -1.0f}) {
        const float duration = 1.2f;
        // Signed turn rate, positive towards +X: a quarter turn in 1.2 s is about 1.309 rad/s.
        const float rate = sign * 0.5f * kPi / duration;
        clips.push_back({sign > 0 ? "turn_left" : "turn_right", duration, [turn, rate](float t) {
                             // The radius takes the sign of the rate, about 0.764 m either way.
                             // That mirrors x for the right turn while z stays forward, since two
                             // negatives multiply; the left turn ends near (0.764, 0, 0.764).
                             const float r = turn.speed / rate;
                             const glm::vec3 ground{r * (1.0f - std::cos(rate * t)), 0, r * std::sin(rate * t)};
                             return PedGaitFrame(turn, t, ground, rate * t);
                         }});
    }
    // Heights in the tables below count from the ground the clip starts on. After the climb,
    // ankles rest at 0.8 + 0.1 = 0.9 and the pelvis at 1.66; after the drop, at 0.1 - 1.0 = -0.9
    // and -0.14. Both leave the pelvis 0.86 above its new floor, the height the clips start from.
    const float l = kHipSide, r = -kHipSide, a = kAnkle;
    // Over a box 0.3 m high and deep whose near face is 1.3 m ahead, at 1.1 m/s.
    clips.push_back(PedStepsClip("vault", 2.2f,
                                 {{0.0f, {0, 0.86f, 0}}, {0.9f, {0, 0.86f, 0.98f}}, {1.2f, {0, 0.93f, 1.31f}},
                                  {1.6f, {0, 0.93f, 1.745f}}, {2.2f, {0, 0.86f, 2.4f}}},
                                 {{0.0f, 0.15f, {l, a, 0}, 0.1f}, {0.55f, 0.85f, {l, a, 0.75f}, 0.5f},
                                  {1.55f, 2.2f, {l, a, 2.0f}, 0}},
                                 {{0.0f, 0.3f, {r, a, 0}, 0.1f}, {0.9f, 1.2f, {r, a, 1.05f}, 0.45f},
                                  {1.85f, 2.2f, {r, a, 2.3f}, 0}}));
    // A run-up and a jump with both feet tucked over a rail about 0.6 m high.
    clips.push_back(PedStepsClip("jump_over", 2.0f,
                                 {{0.0f, {0, 0.86f, 0}}, {0.7f, {0, 0.80f, 1.27f}}, {0.8f, {0, 0.82f, 1.45f}},
                                  {1.075f, {0, 1.45f, 2.1f}}, {1.35f, {0, 0.84f, 2.75f}}, {1.5f, {0, 0.80f, 2.95f}},
                                  {2.0f, {0, 0.86f, 3.35f}}},
                                 {{0.0f, 0.1f, {l, a, 0}, 0.12f}, {0.35f, 0.55f, {l, a, 0.8f}, 0.1f},
                                  {0.7f, 0.8f, {l, a, 1.5f}, 0.7f}, {1.35f, 2.0f, {l, a, 3.0f}, 0}},
                                 {{0.0f, 0.2f, {r, a, 0}, 0.12f}, {0.6f, 0.8f, {r, a, 1.35f}, 0.7f},
                                  {1.45f, 2.0f, {r, a, 3.2f}, 0}}));
    // Up onto a ledge 0.8 m high whose face is 1.2 m ahead.
    clips.push_back(PedStepsClip("climb_up", 2.6f,
                                 {{0.0f, {0, 0.86f, 0}}, {1.0f, {0, 0.86f, 1.0f}}, {1.45f, {0, 0.95f, 1.15f}},
                                  {2.0f, {0, 1.66f, 1.45f}}, {2.6f, {0, 1.66f, 1.75f}}},
                                 {{0.0f, 0.15f, {l, a, 0}, 0.1f}, {0.45f, 0.85f, {l, a, 0.55f}, 0.25f},
                                  {1.3f, 2.6f, {l, 0.8f + a, 1.45f}, 0}},
                                 {{0.0f, 0.3f, {r, a, 0}, 0.1f}, {0.7f, 1.4f, {r, a, 0.9f}, 0.15f},
                                  {2.0f, 2.6f, {r, 0.8f + a, 1.65f}, 0}}));
    // Off the edge of a ledge 1 m high, 1.15 m ahead, onto the ground below.
    clips.push_back(PedStepsClip("drop_down", 2.4f,
                                 {{0.0f, {0, 0.86f, 0}}, {1.0f, {0, 0.86f, 0.95f}}, {1.1f, {0, 0.86f, 1.04f}},
                                  {1.55f, {0, -0.2f, 1.4f}}, {2.4f, {0, -0.14f, 1.75f}}},
                                 {{0.0f, 0.15f, {l, a, 0}, 0.1f}, {0.45f, 0.95f, {l, a, 0.6f}, 0.1f},
                                  {1.5f, 2.4f, {l, a - 1.0f, 1.5f}, 0}},
                                 {{0.0f, 0.3f, {r, a, 0}, 0.1f}, {0.75f, 1.25f, {r, a, 0.95f}, 0.1f},
                                  {1.85f, 2.4f, {r, a - 1.0f, 1.75f}, 0}}));
    return clips;
}

// Thigh, calf and foot angles about the hip's side axis (forward positive) that put
// the ankle on its place with the knee ahead and the sole level.
struct PedLeg {
    float thigh, calf, foot;
};

// Treats thigh, calf and the hip-to-ankle line as a triangle and takes two of its angles by the
// law of cosines. With the ankle 0.80 m straight below the hip, `open` is about 20 degrees and
// `knee` about 140.5, giving thigh 20, calf -39.5 and foot 19.5.
PedLeg PedSolveLeg(const PedFrame& f, int side) {
    const glm::vec3 hip = f.pelvis + PedYaw(f.yaw, {side == 0 ? kHipSide : -kHipSide, 0, 0});
    // Back in the body's own frame, where the leg bends in the y-z plane; the sideways part of the
    // offset is left out.
    const glm::vec3 d = PedYaw(-f.yaw, f.feet[side] - hip);
    // Stops short of the full 0.85 m, so the knee keeps a slight bend, and above 0.05 m, which
    // avoids dividing by zero. An ankle out of range is aimed at but not reached.
    const float reach = std::clamp(std::sqrt(d.y * d.y + d.z * d.z), 0.05f, 0.995f * (kThigh + kCalf));
    const float towards = std::atan2(d.z, -d.y);
    const float open = std::acos(std::clamp((kThigh * kThigh + reach * reach - kCalf * kCalf) / (2 * kThigh * reach), -1.0f, 1.0f));
    const float knee = std::acos(std::clamp((kThigh * kThigh + kCalf * kCalf - reach * reach) / (2 * kThigh * kCalf), -1.0f, 1.0f));
    PedLeg leg;
    leg.thigh = towards + open;
    leg.calf = -(kPi - knee);
    // Cancels the two rotations above it in the chain, which keeps the sole level.
    leg.foot = -(leg.thigh + leg.calf);
    return leg;
}

// A positive turn about +X carries a hanging limb backwards, hence the minus sign.
glm::quat PedSwingQuat(float forward) { return glm::angleAxis(-forward, glm::vec3(1, 0, 0)); }

// glTF stores the scalar part last, while glm's constructor takes it first, so the parts are
// written out by name.
void PushPedQuat(std::vector<float>& out, const glm::quat& q) { out.insert(out.end(), {q.x, q.y, q.z, q.w}); }

// Fills `global` with bind positions, which AddPedMesh needs to place its boxes.
void AddPedSkeleton(GlbWriter& glb, std::vector<glm::vec3>& global) {
    json& doc = glb.Document();
    json nodes = json::array();
    global.assign(kPedBoneCount, glm::vec3(0));
    for (int i = 0; i < kPedBoneCount; ++i) {
        const PedBone& b = kPedBones[i];
        global[i] = b.local + (b.parent >= 0 ? global[b.parent] : glm::vec3(0));
        nodes.push_back({{"name", b.name}, {"translation", {b.local.x, b.local.y, b.local.z}}});
        // Works because parents precede children, so the parent's node already exists. Leaf bones
        // get no "children" key, as glTF forbids an empty list.
        if (b.parent >= 0) nodes[b.parent]["children"].push_back(i);
    }
    nodes.push_back({{"name", "ped_body"}, {"mesh", 0}, {"skin", 0}});
    doc["nodes"] = nodes;
    // Two roots: the pelvis and the mesh node behind the last bone.
    doc["scenes"] = json::array({{{"nodes", {0, kPedBoneCount}}}});
    doc["scene"] = 0;
    std::vector<float> inverseBind;
    json joints = json::array();
    for (int i = 0; i < kPedBoneCount; ++i) {
        const glm::vec3& g = global[i];
        // With no bind rotation the inverse is a plain move by -g. glTF matrices are column-major,
        // so the move sits in the last four values.
        inverseBind.insert(inverseBind.end(), {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -g.x, -g.y, -g.z, 1});
        joints.push_back(i);
    }
    doc["skins"] = json::array({{{"joints", joints}, {"inverseBindMatrices", glb.Floats(inverseBind, "MAT4", 16)}}});
}

// One box per bone, weighted to it alone, faces wound outwards.
void AddPedMesh(GlbWriter& glb, const std::vector<glm::vec3>& global) {
    struct Face {
        glm::vec3 n, u, v;  // u x v = n
    };
    static const Face kFaces[] = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}},  {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
                                  {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}},  {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
                                  {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},  {{0, 0, -1}, {0, 1, 0}, {1, 0, 0}}};
    std::vector<float> points, normals, weights;
    std::vector<std::uint16_t> joints, corners;
    glm::vec3 lo(1e9f), hi(-1e9f);
    for (int b = 0; b < kPedBoneCount; ++b) {
        const glm::vec3 centre = global[b] + kPedBones[b].boxCentre;
        const glm::vec3& h = kPedBones[b].boxHalf;
        for (const Face& face : kFaces) {
            // Every face has four vertices of its own, so normals stay flat at the edges. That
            // makes 22 * 6 * 4 = 528 vertices, well within 16-bit indices.
            const auto base = static_cast<std::uint16_t>(points.size() / 3);
            const float corner[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
            for (const auto& c : corner) {
                // In bind-pose model space. The product with `h` is per component, stretching the
                // unit cube into the bone's box.
                const glm::vec3 p = centre + (face.n + face.u * c[0] + face.v * c[1]) * h;
                lo = glm::min(lo, p);
                hi = glm::max(hi, p);
                points.insert(points.end(), {p.x, p.y, p.z});
                normals.insert(normals.end(), {face.n.x, face.n.y, face.n.z});
                joints.insert(joints.end(), {static_cast<std::uint16_t>(b), 0, 0, 0});
                weights.insert(weights.end(), {1, 0, 0, 0});
            }
            // Two triangles, counter-clockwise seen from outside because u x v = n; swapping u and
            // v in a face would turn it inside out.
            for (const int k : {0, 1, 2, 0, 2, 3}) corners.push_back(static_cast<std::uint16_t>(base + k));
        }
    }
    const int position = glb.Floats(points, "VEC3", 3);
    // glTF requires bounds on the position accessor.
    glb.Document()["accessors"][position]["min"] = {lo.x, lo.y, lo.z};
    glb.Document()["accessors"][position]["max"] = {hi.x, hi.y, hi.z};
    const int normal = glb.Floats(normals, "VEC3", 3);
    const int joint = glb.Shorts(joints, "VEC4", 4);
    const int weight = glb.Floats(weights, "VEC4", 4);
    const int index = glb.Shorts(corners, "SCALAR", 1);
    glb.Document()["meshes"] = json::array(
        {{{"name", "ped_body"},
          {"primitives", json::array({{{"attributes", {{"POSITION", position}, {"NORMAL", normal}, {"JOINTS_0", joint},
                                                       {"WEIGHTS_0", weight}}},
                                       {"indices", index}}})}}});
}

json PedAnimation(GlbWriter& glb, const PedClip& clip) {
    // The small subtraction absorbs float rounding, which could otherwise add a duplicate key at
    // the end. The walk gives ceil(26.999) + 1 = 28 keys, at 0 to 0.9 s.
    const int count = static_cast<int>(std::ceil(clip.duration * kKeysPerSecond - 1e-3f)) + 1;
    std::vector<float> times;
    std::vector<float> pelvis;
    const int rotated[] = {kPelvis, kSpine01, kThighL, kCalfL, kFootL, kThighR, kCalfR, kFootR,
                           kUpperArmL, kLowerArmL, kUpperArmR, kLowerArmR};
    std::vector<std::vector<float>> rotations(std::size(rotated));
    for (int i = 0; i < count; ++i) {
        // A duration that is no multiple of the step still gets its last key exactly at the end.
        const float t = std::min(static_cast<float>(i) / kKeysPerSecond, clip.duration);
        times.push_back(t);
        const PedFrame f = clip.at(t);
        pelvis.insert(pelvis.end(), {f.pelvis.x, f.pelvis.y, f.pelvis.z});
        const PedLeg left = PedSolveLeg(f, 0), right = PedSolveLeg(f, 1);
        // Each arm swings against the leg on its side.
        const float armLeft = -0.5f * left.thigh, armRight = -0.5f * right.thigh;
        // Must list rotations in the order of `rotated`, as the two are paired by index. The lean
        // needs no minus, since +X tips an upright spine forward. Elbows keep a bend of 0.3 rad
        // and add the arm's forward swing: a thigh at -0.4 gives an arm at 0.2 and an elbow at
        // 0.5.
        const glm::quat q[] = {glm::angleAxis(f.yaw, glm::vec3(0, 1, 0)),
                               glm::angleAxis(f.lean, glm::vec3(1, 0, 0)),
                               PedSwingQuat(left.thigh),
                               PedSwingQuat(left.calf),
                               PedSwingQuat(left.foot),
                               PedSwingQuat(right.thigh),
                               PedSwingQuat(right.calf),
                               PedSwingQuat(right.foot),
                               PedSwingQuat(armLeft),
                               PedSwingQuat(0.3f + std::max(armLeft, 0.0f)),
                               PedSwingQuat(armRight),
                               PedSwingQuat(0.3f + std::max(armRight, 0.0f))};
        for (size_t k = 0; k < std::size(rotated); ++k) PushPedQuat(rotations[k], q[k]);
    }
    const int input = glb.Floats(times, "SCALAR", 1);
    // Bounds are required on key times too; all the clip's samplers share this one accessor.
    glb.Document()["accessors"][input]["min"] = {times.front()};
    glb.Document()["accessors"][input]["max"] = {times.back()};
    json samplers = json::array({{{"input", input}, {"output", glb.Floats(pelvis, "VEC3", 3)}}});
    json channels = json::array({{{"sampler", 0}, {"target", {{"node", kPelvis}, {"path", "translation"}}}}});
    for (size_t k = 0; k < std::size(rotated); ++k) {
        samplers.push_back({{"input", input}, {"output", glb.Floats(rotations[k], "VEC4", 4)}});
        // Sampler 0 is the pelvis translation, so rotation k uses sampler k + 1.
        channels.push_back({{"sampler", samplers.size() - 1}, {"target", {{"node", rotated[k]}, {"path", "rotation"}}}});
    }
    return {{"name", clip.name}, {"samplers", samplers}, {"channels", channels}};
}

}  // namespace

// The skeleton comes first because the mesh needs its `global`; its body node already points at
// mesh 0 and skin 0. Bytes comes last, once the animations are in the document.
std::string BuildPedModelGlb() {
    GlbWriter glb;
    std::vector<glm::vec3> global;
    AddPedSkeleton(glb, global);
    AddPedMesh(glb, global);
    json animations = json::array();
    for (const PedClip& clip : PedClips()) animations.push_back(PedAnimation(glb, clip));
    glb.Document()["animations"] = animations;
    return glb.Bytes();
}

}  // namespace zorv::tools
