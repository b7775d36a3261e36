/*
 * Turns a blueprint and its parameter values into one local pose per update. The state machine
 * picks one state, or two during a crossfade, and evaluates each state's blend tree recursively;
 * an overlay and then the post-process operations work on that result. The blueprint is only read,
 * while clip times, the crossfade and parameters live in the instance. Clips come from
 * clipResolver, so it must be set before a clip node can yield a sampled pose. Intermediate poses
 * share one scratch pool indexed by depth, which is why callers and callees must use different
 * depths.
 */
#include "anim/AnimBlueprintInstance.h"

#include <algorithm>
#include <cmath>

#include "anim/ClipLimits.h"

namespace zorv::anim {

namespace {
// Deeper blend trees evaluate like missing nodes.
constexpr uint32_t kMaxTreeDepth = 64;
}  // namespace

// Float, Bool and Int values sit in separate maps, so a name is only found through the getter of
// its declared type. A parameter with an unknown type byte is skipped.
void AnimParamStore::ResetFromBlueprint(const AnimBlueprint& blueprint) {
    for (const AnimBlueprintParam& p : blueprint.params) {
        switch (static_cast<AnimParamType>(p.type)) {
            case AnimParamType::Float: floats[p.name] = p.fdef; break;
            case AnimParamType::Bool: bools[p.name] = p.bdef; break;
            case AnimParamType::Int: ints[p.name] = p.idef; break;
            default: break;
        }
    }
}

// Uses find rather than operator[], so reading an unknown name yields 0 without creating an entry.
float AnimParamStore::GetFloat(const std::string& name) const {
    auto it = floats.find(name);
    return it == floats.end() ? 0.0f : it->second;
}
bool AnimParamStore::GetBool(const std::string& name) const {
    auto it = bools.find(name);
    return it != bools.end() && it->second;
}
int32_t AnimParamStore::GetInt(const std::string& name) const {
    auto it = ints.find(name);
    return it == ints.end() ? 0 : it->second;
}

AnimBlueprintInstance::AnimBlueprintInstance() { SetIdentityPose(referencePose); }
AnimBlueprintInstance::~AnimBlueprintInstance() = default;

// Keeps the bare pointer, so the blueprint must outlive its use here. It is stored before Reset,
// which reads the entry state and the defaults from it.
void AnimBlueprintInstance::SetBlueprint(const AnimBlueprint* bp) {
    blueprint = bp;
    Reset();
}

// Restarts playback but keeps the reference pose, the post-process setup and the records of
// missing names and refused clips.
void AnimBlueprintInstance::Reset() {
    clipTimes.clear();
    inCrossfade = false;
    crossfadeDuration = 0.0f;
    crossfadeElapsed = 0.0f;
    currentState.clear();
    targetState.clear();
    overlay.Clear();
    if (blueprint) {
        currentState = blueprint->entryState;
        params.ResetFromBlueprint(*blueprint);
    }
}

// An empty pose is stored but not used: the false flag makes EmptyPose fall back to identity.
bool AnimBlueprintInstance::SetBindPose(const Pose& pose) {
    referencePose = pose;
    hasReferencePose = pose.count != 0;
    return hasReferencePose;
}

// Each depth owns two slots, so depth 3 with which 1 is index 7. The slot is wiped to identity on
// every call, so never request one whose pose is still needed. References survive growth of the
// vector because the poses are held by pointer.
Pose& AnimBlueprintInstance::Scratch(uint32_t depth, int which) {
    const size_t index = static_cast<size_t>(depth) * 2 + static_cast<size_t>(which);
    while (m_scratch.size() <= index) m_scratch.push_back(std::make_unique<Pose>());
    Pose& p = *m_scratch[index];
    SetIdentityPose(p);
    return p;
}

void AnimBlueprintInstance::EmptyPose(Pose& out) const {
    if (hasReferencePose && !m_inAdditiveLayer) out = referencePose;
    else SetIdentityPose(out);
}

void AnimBlueprintInstance::ReportMissing(const char* what, const std::string& name) {
    // onMissing is tested first, so a name met before the callback is set is not recorded and can
    // still be reported later. The prefix keeps a state and a clip of the same name apart.
    if (onMissing && m_reportedMissing.insert(std::string(what) + ":" + name).second) onMissing(what, name);
}

void AnimBlueprintInstance::Update(float dt, Pose& out) {
    RunStateMachine(dt, out);
    if (out.count == 0) out.count = std::min(boneCount, rhi::kMaxBones);
    overlay.Update(dt);
    if (overlay.IsActive() && overlay.GetWeight() > 0.0f) {
        // The state machine is done with this slot by now. The overlay samples onto a copy of its
        // pose, so the blend still has the original in out.
        Pose& layer = Scratch(0, 0);
        layer = out;
        overlay.SampleInto(layer);
        BlendPoses(out, layer, overlay.GetWeight());
    }
    if (postProcessSkeleton && !postProcessOps.empty()) {
        // The hook gets the instance's own list, so its edits carry over to later frames.
        if (beforePostProcess) beforePostProcess(out, postProcessOps);
        ApplyPoseOps(postProcessOps, out, *postProcessSkeleton, postProcessRoot);
    }
}

// Greater and Less read only floats, Equal and NotEqual only ints. An unset parameter reads as 0
// or false, so IsFalse holds for it; an unknown operator never holds.
bool AnimBlueprintInstance::RuleHolds(const AnimTransitionRule& rule) const {
    switch (static_cast<AnimRuleOp>(rule.op)) {
        case AnimRuleOp::Greater: return params.GetFloat(rule.param) > rule.fv;
        case AnimRuleOp::Less: return params.GetFloat(rule.param) < rule.fv;
        case AnimRuleOp::Equal: return params.GetInt(rule.param) == rule.iv;
        case AnimRuleOp::NotEqual: return params.GetInt(rule.param) != rule.iv;
        case AnimRuleOp::IsTrue: return params.GetBool(rule.param);
        case AnimRuleOp::IsFalse: return !params.GetBool(rule.param);
        default: return false;
    }
}

void AnimBlueprintInstance::RunStateMachine(float dt, Pose& out) {
    m_inAdditiveLayer = false;
    EmptyPose(out);
    if (!blueprint) return;
    if (currentState.empty()) currentState = blueprint->entryState;
    const AnimBlueprintState* state = blueprint->FindState(currentState);
    if (!state) {
        ReportMissing("state", currentState);
        return;
    }
    // Transitions are not tested during a crossfade, so a running one always finishes first.
    // Otherwise the first match in list order wins, and a transition without rules matches at
    // once.
    if (!inCrossfade) {
        for (const AnimBlueprintTransition& tr : state->transitions) {
            bool all = true;
            for (const AnimTransitionRule& r : tr.rules) {
                if (!RuleHolds(r)) {
                    all = false;
                    break;
                }
            }
            if (all && !tr.target.empty()) {
                targetState = tr.target;
                crossfadeElapsed = 0.0f;
                inCrossfade = true;
                // The minimum keeps the division by crossfadeDuration below finite when a document
                // gives 0.
                crossfadeDuration = std::max(tr.crossfade, 0.001f);
                break;
            }
        }
    }
    if (!inCrossfade) {
        EvaluateNode(state->rootBT, dt, out, 0);
        return;
    }
    const AnimBlueprintState* target = blueprint->FindState(targetState);
    if (!target) ReportMissing("state", targetState);
    // Depth 0 holds the two crossfade poses, so both trees start at depth 1 and take their scratch
    // from depth 2 onwards.
    Pose& a = Scratch(0, 0);
    EvaluateNode(state->rootBT, dt, a, 1);
    crossfadeElapsed += dt;
    // The fade advances in the frame that starts it: with a duration of 0.2 and dt of 0.05, the
    // first alpha is 0.25.
    const float alpha = std::clamp(crossfadeElapsed / crossfadeDuration, 0.0f, 1.0f);
    out = a;
    // With an unknown target the source pose is shown alone until the fade ends.
    if (target) {
        Pose& b = Scratch(0, 1);
        EvaluateNode(target->rootBT, dt, b, 1);
        BlendPoses(out, b, alpha);
    }
    if (alpha >= 1.0f) {
        currentState = targetState;
        targetState.clear();
        inCrossfade = false;
        crossfadeDuration = crossfadeElapsed = 0.0f;
    }
}

// Nodes that pass through to one child loop with a new id, while blends recurse with a higher
// depth. Only the branches visited advance their clip times.
void AnimBlueprintInstance::EvaluateNode(uint32_t id, float dt, Pose& out, uint32_t depth) {
    // Every return trims m_active back to this mark, so siblings may share a node and only a
    // repeat on the same path counts as a cycle.
    const size_t activeMark = m_active.size();
    struct Restore {
        std::vector<uint32_t>& v;
        size_t n;
        ~Restore() { v.resize(n); }
    } restore{m_active, activeMark};

    while (id != 0) {
        const AnimBTNode* node = blueprint->FindBTNode(id);
        const bool cycle = std::find(m_active.begin(), m_active.end(), id) != m_active.end();
        // Looping does not raise depth, so there the cycle test is what guarantees an end.
        if (!node || cycle || depth > kMaxTreeDepth) {
            EmptyPose(out);
            return;
        }
        m_active.push_back(id);
        const size_t n = node->children.size();
        switch (static_cast<AnimBTNodeType>(node->type)) {
            case AnimBTNodeType::ClipPlayer: {
                const rhi::AnimationClip* clip = clipResolver ? clipResolver(node->clipPath) : nullptr;
                if (!clip) ReportMissing("clip", node->clipPath);
                if (!clip || m_refusedClips.count(clip)) {
                    EmptyPose(out);
                    return;
                }
                if (!CheckClipDuration(*clip, "Anim Blueprint clip player")) {
                    // A clip of zero duration is not remembered, so it is checked again at each
                    // evaluation.
                    if (clip->duration != 0.0f) m_refusedClips.insert(clip);
                    EmptyPose(out);
                    return;
                }
                // Time is kept per node id, starting at 0, so two nodes playing the same clip run
                // independently.
                float t = clipTimes[id] + dt * node->clipSpeed;
                if (node->clipLooping) {
                    t = std::fmod(t, clip->duration);
                    // fmod keeps the sign, so reverse playback needs this: at duration 1, a time
                    // of -0.25 becomes 0.75.
                    if (t < 0.0f) t += clip->duration;
                } else if (t > clip->duration) {
                    t = clip->duration;
                }
                clipTimes[id] = t;
                if (hasReferencePose && !m_inAdditiveLayer) out = referencePose;
                else if (m_inAdditiveLayer) EmptyPose(out);
                if (out.count == 0) out.count = std::min(boneCount, rhi::kMaxBones);
                SampleClipPose(*clip, t, out);
                return;
            }
            case AnimBTNodeType::BlendByFloat: {
                if (n == 0) {
                    EmptyPose(out);
                    return;
                }
                if (n == 1) {
                    id = node->children[0].id;
                    continue;
                }
                // Sorts a copy, since the blueprint is const and its children may be in any order.
                std::vector<AnimBTChild> sorted = node->children;
                std::sort(sorted.begin(), sorted.end(), [](const AnimBTChild& x, const AnimBTChild& y) { return x.t < y.t; });
                const float v = params.GetFloat(node->blendParam);
                if (v <= sorted.front().t) {
                    EvaluateNode(sorted.front().id, dt, out, depth + 1);
                    return;
                }
                if (v >= sorted.back().t) {
                    EvaluateNode(sorted.back().id, dt, out, depth + 1);
                    return;
                }
                // With thresholds 0, 100 and 200, a value of 150 blends the last two at 0.5. A
                // value of exactly 100 matches the first pair, at weight 1.
                for (size_t i = 0; i + 1 < sorted.size(); ++i) {
                    if (sorted[i].t <= v && v <= sorted[i + 1].t) {
                        Pose& a = Scratch(depth + 1, 0);
                        EvaluateNode(sorted[i].id, dt, a, depth + 2);
                        Pose& b = Scratch(depth + 1, 1);
                        EvaluateNode(sorted[i + 1].id, dt, b, depth + 2);
                        const float span = sorted[i + 1].t - sorted[i].t;
                        out = a;
                        BlendPoses(out, b, span > 0.0f ? (v - sorted[i].t) / span : 0.0f);
                        return;
                    }
                }
                // Reached when the parameter is NaN, as every comparison above then fails.
                EmptyPose(out);
                return;
            }
            case AnimBTNodeType::BlendByBool: {
                if (n == 0) {
                    EmptyPose(out);
                    return;
                }
                // Child 0 is the false branch and child 1 the true one; a single child is used for
                // both.
                id = n == 1 ? node->children[0].id
                            : node->children[params.GetBool(node->blendParam) ? 1 : 0].id;
                continue;
            }
            case AnimBTNodeType::Additive:
            case AnimBTNodeType::Layered: {
                if (n == 0) {
                    EmptyPose(out);
                    return;
                }
                if (n == 1) {
                    EvaluateNode(node->children[0].id, dt, out, depth + 1);
                    return;
                }
                Pose& a = Scratch(depth + 1, 0);
                EvaluateNode(node->children[0].id, dt, a, depth + 2);
                Pose& b = Scratch(depth + 1, 1);
                const bool additive = static_cast<AnimBTNodeType>(node->type) == AnimBTNodeType::Additive;
                const bool wasAdditive = m_inAdditiveLayer;
                // Missing content below the additive child must yield identity, not the bind pose,
                // which would be added on top of the base. The old value is restored so that
                // nested additive nodes keep the flag of their parent.
                if (additive) m_inAdditiveLayer = true;
                EvaluateNode(node->children[1].id, dt, b, depth + 2);
                m_inAdditiveLayer = wasAdditive;
                // Without a parameter name the second child applies fully. Only Layered clamps the
                // weight to 0..1; Additive passes it on as it is.
                const float w = node->blendParam.empty() ? 1.0f : params.GetFloat(node->blendParam);
                if (static_cast<AnimBTNodeType>(node->type) == AnimBTNodeType::Additive) {
                    AddPose(a, b, w);
                    out = a;
                } else {
                    out = a;
                    BlendPoses(out, b, std::clamp(w, 0.0f, 1.0f));
                }
                return;
            }
            default:
                return;  // unknown node types leave the pose as handed in
        }
    }
    // Reached for id 0, which stands for no node, either as a root or as a child passed through
    // to.
    EmptyPose(out);
}

}  // namespace zorv::anim
