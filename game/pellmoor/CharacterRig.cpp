/*
 * Turns a loaded model into a character that can be animated and drawn. BuildCharacterRig runs
 * first and gathers mesh, skeleton, clips and fit into the rig; BuildLocomotionStateMachine then
 * sets up states over the rig's clips. Each step PoseCharacter advances that machine and yields a
 * pose, which goes either to SkinMatricesForGpu for a matrix palette or to SkinOnCpu for a
 * finished mesh. The rig is read but not changed after it is built.
 */
#include "game/pellmoor/CharacterRig.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

namespace zorv::game {
namespace {

std::string Lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

bool IsUpperBodyBone(std::string_view name) {
    static constexpr const char* kWords[] = {"torso", "arm", "head", "hand", "spine", "neck", "chest", "shoulder"};
    const std::string lower = Lower(name);
    for (const char* w : kWords)
        if (lower.find(w) != std::string::npos) return true;
    return false;
}

// The result points into rig.clips, so that vector must not be resized or destroyed while a state
// machine still uses the pointer.
const rhi::AnimationClip* ClipAt(const CharacterRig& rig, int32_t index) {
    return index >= 0 && static_cast<size_t>(index) < rig.clips.size() ? &rig.clips[static_cast<size_t>(index)]
                                                                        : nullptr;
}

}  // namespace

// The order of the candidates outranks the order of the clips: for clips "Run" and "Sprint", the
// list sprint, run returns 1. Clip names are lowered but candidates are not, so those must be
// written in lower case.
int32_t FindClipByNames(const std::vector<rhi::AnimationClip>& clips, std::initializer_list<const char*> candidates) {
    for (const char* candidate : candidates)
        for (size_t i = 0; i < clips.size(); ++i)
            if (Lower(clips[i].name).find(candidate) != std::string::npos) return static_cast<int32_t>(i);
    return -1;
}

// On success the clips are moved out of the model while mesh and skeleton are copied, so a second
// call with the same model fails for want of clips. On failure reason is set and the model is left
// as it was, but rig.skinnedMesh may already have been cleared.
bool BuildCharacterRig(rhi::ModelData& model, CharacterRig& rig, std::string& reason) {
    if (!model.loaded || !model.hasSkeleton || model.skeleton.boneCount == 0 || model.clips.empty()) {
        reason = "not rigged/animated";
        return false;
    }
    rig.skinnedMesh = {};
    for (const rhi::ModelMesh& m : model.meshes) {
        if (!m.skinned) continue;
        // Indices count from the start of their own mesh. If 100 vertices are already merged,
        // index 5 of the next mesh becomes 105.
        const auto base = static_cast<uint32_t>(rig.skinnedMesh.vertices.size());
        rig.skinnedMesh.vertices.insert(rig.skinnedMesh.vertices.end(), m.mesh.vertices.begin(), m.mesh.vertices.end());
        for (uint32_t index : m.mesh.indices) rig.skinnedMesh.indices.push_back(index + base);
    }
    if (rig.skinnedMesh.vertices.empty()) {
        reason = "no skinned mesh";
        return false;
    }
    rig.skeleton = model.skeleton;
    rig.clips = std::move(model.clips);
    model.clips.clear();

    // Each fallback uses a clip settled before it, so this order matters. Since clips is not
    // empty, walk ends up valid and so do the four that lean on it; the gesture has no fallback
    // and may stay -1.
    rig.walkClip = FindClipByNames(rig.clips, {"walk"});
    if (rig.walkClip < 0) rig.walkClip = 0;
    rig.idleClip = FindClipByNames(rig.clips, {"idle"});
    if (rig.idleClip < 0) rig.idleClip = rig.walkClip;
    rig.sprintClip = FindClipByNames(rig.clips, {"sprint", "run", "jog"});
    if (rig.sprintClip < 0) rig.sprintClip = rig.walkClip;
    rig.jumpClip = FindClipByNames(rig.clips, {"jump", "fall"});
    if (rig.jumpClip < 0) rig.jumpClip = rig.sprintClip;
    rig.deathClip = FindClipByNames(rig.clips, {"die", "death", "dead"});
    if (rig.deathClip < 0) rig.deathClip = rig.idleClip;
    rig.gestureClip = FindClipByNames(rig.clips, {"wave", "holding-right", "holding", "interact"});

    rig.upperBodyMask = {};
    const uint32_t bones = std::min(rig.skeleton.boneCount, rhi::kMaxBones);
    for (uint32_t i = 0; i < bones; ++i)
        if (IsUpperBodyBone(rig.skeleton.bones[i].Name())) rig.upperBodyMask.Set(i, true);

    glm::vec3 lo(1e9f), hi(-1e9f);
    for (const rhi::Vertex& v : rig.skinnedMesh.vertices) {
        lo = glm::min(lo, v.position);
        hi = glm::max(hi, v.position);
    }
    rig.meshCenter = 0.5f * (lo + hi);
    // The fit makes the character 1.9 high and centres it on the origin. A mesh from y 0 to 3.8
    // gets scale 0.5 and ends up between -0.95 and 0.95. The floor of 0.01 keeps a flat mesh from
    // dividing by zero.
    rig.meshScale = 1.9f / std::max(hi.y - lo.y, 0.01f);
    const float s = rig.meshScale;
    // The translation is already multiplied by s because it applies after the scaling: p becomes s
    // * p - s * centre, the same as s * (p - centre).
    rig.skinMatrix = glm::scale(glm::translate(glm::mat4(1.0f), -s * rig.meshCenter), glm::vec3(s));
    return true;
}

anim::ClipTransition MakeTransition(const std::string& target, float blend, const std::string& param, uint8_t op,
                                    float threshold) {
    anim::ClipTransition t;
    t.target = target;
    t.crossfade = blend;
    t.conditions.push_back({param, op, threshold});
    return t;
}

void BuildLocomotionStateMachine(const CharacterRig& rig, anim::ClipStateMachine& machine) {
    constexpr uint8_t kGreater = 0, kLess = 1;
    machine.AddState("Idle", ClipAt(rig, rig.idleClip));
    machine.AddState("Walk", ClipAt(rig, rig.walkClip));
    machine.AddState("Run", ClipAt(rig, rig.sprintClip));
    machine.AddState("Jump", ClipAt(rig, rig.jumpClip));
    // The death clip plays once, and the state gets no outgoing transition.
    machine.AddState("Die", ClipAt(rig, rig.deathClip)).loop = false;
    for (const char* name : {"Idle", "Walk", "Run"}) {
        anim::ClipState& s = machine.GetState(name);
        s.transitions.push_back(MakeTransition("Die", 0.1f, "dead", kGreater, 0.5f));
        s.transitions.push_back(MakeTransition("Jump", 0.1f, "grounded", kLess, 0.5f));
    }
    // The thresholds for going up and down differ so that a speed near the limit does not flip the
    // state each step: at 0.5 Idle stays Idle and Walk stays Walk, and at 2.9 Walk and Run
    // likewise keep their state.
    machine.GetState("Idle").transitions.push_back(MakeTransition("Walk", 0.18f, "speed", kGreater, 0.6f));
    machine.GetState("Walk").transitions.push_back(MakeTransition("Run", 0.18f, "speed", kGreater, 3.0f));
    machine.GetState("Walk").transitions.push_back(MakeTransition("Idle", 0.18f, "speed", kLess, 0.4f));
    machine.GetState("Run").transitions.push_back(MakeTransition("Walk", 0.18f, "speed", kLess, 2.8f));
    machine.GetState("Jump").transitions.push_back(MakeTransition("Idle", 0.15f, "grounded", kGreater, 0.5f));
    machine.SetState("Idle");
}

void PoseCharacter(const CharacterRig& rig, anim::ClipStateMachine& machine, anim::AnimParams& params, float dt,
                   float speed, bool grounded, bool dead, float waveWeight, float wavePhase, anim::Pose& out) {
    // The parameters must be set before Update, whose transitions test them. The two flags become
    // 0 or 1, which the 0.5 thresholds separate.
    params["speed"] = speed;
    params["grounded"] = grounded ? 1.0f : 0.0f;
    params["dead"] = dead ? 1.0f : 0.0f;
    machine.Update(dt, params);
    anim::Pose base;
    anim::SetBindPose(base, rig.skeleton);
    machine.Evaluate(base);
    const rhi::AnimationClip* gesture = ClipAt(rig, rig.gestureClip);
    // Written as a negated comparison so that a NaN weight also takes this early way out with the
    // plain locomotion pose.
    if (!(waveWeight > 0.02f) || !gesture || rig.upperBodyMask.Count() == 0) {
        out = base;
        return;
    }
    anim::Pose wave;
    anim::SetBindPose(wave, rig.skeleton);
    // The phase wraps to its fractional part, so for a clip of 2 seconds 2.25 samples at 0.5 s and
    // -0.25 at 1.5 s. A clip of zero length leaves the gesture layer in the bind pose.
    if (gesture->duration > 0.0f)
        anim::SampleClipPose(*gesture, (wavePhase - std::floor(wavePhase)) * gesture->duration, wave);
    anim::PoseLayerStack layers;
    // The layer holds the address of the local pose, so Apply has to run before this function
    // returns.
    layers.AddLayer({"wave", &wave, rig.upperBodyMask, std::clamp(waveWeight, 0.0f, 1.0f), true});
    layers.Apply(base, out);
}

void SkinMatricesForGpu(const CharacterRig& rig, const anim::Pose& pose, std::vector<glm::mat4>& out) {
    out.assign(rig.skeleton.boneCount, glm::mat4(1.0f));
    if (out.empty()) return;
    anim::ComputeSkinningMatrices(pose, rig.skeleton, out.data());
    // Multiplying on the left applies the fit after the bone has moved the vertex; the bones work
    // in the model's own units.
    for (glm::mat4& m : out) m = rig.skinMatrix * m;
}

// Centres on the same point as the matrix palette does, but takes its scale from the caller
// instead of rig.meshScale.
void SkinOnCpu(const CharacterRig& rig, const anim::Pose& pose, float scale, rhi::MeshData& out) {
    const uint32_t bones = rig.skeleton.boneCount;
    std::vector<glm::mat4> matrices(bones, glm::mat4(1.0f));
    if (bones != 0) anim::ComputeSkinningMatrices(pose, rig.skeleton, matrices.data());
    out = rig.skinnedMesh;
    for (rhi::Vertex& v : out.vertices) {
        glm::vec3 position(0.0f), normal(0.0f);
        float total = 0.0f;
        for (int k = 0; k < 4; ++k) {
            const float w = v.boneWeights[k];
            const uint32_t b = v.boneIndices[k];
            // Besides zero and NaN weights this drops bone indices beyond the skeleton, which
            // would read past the end of matrices.
            if (!(w > 0.0f) || b >= bones) continue;
            position += w * glm::vec3(matrices[b] * glm::vec4(v.position, 1.0f));
            normal += w * (glm::mat3(matrices[b]) * v.normal);
            total += w;
        }
        // A vertex without a usable weight keeps its bind position and normal and is still centred
        // and scaled, instead of collapsing to one point.
        if (total < 0.0001f) {
            v.position = (v.position - rig.meshCenter) * scale;
            continue;
        }
        v.position = (position - rig.meshCenter) * scale;
        // Blending several rotations shortens a normal, so it is brought back to unit length; if
        // the blend cancels out, the bind normal stays.
        const float length = glm::length(normal);
        if (length > 1e-8f) v.normal = normal / length;
    }
}

}  // namespace zorv::game
