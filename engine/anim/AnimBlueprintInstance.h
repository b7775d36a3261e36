#pragma once
// One running animation blueprint: parameters, the current state, crossfades
// and per-node clip times; Update writes a local pose.

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <glm/glm.hpp>

#include "anim/AnimBlueprint.h"
#include "anim/OverlayPlayer.h"
#include "anim/Pose.h"
#include "anim/PoseOps.h"

namespace zorv::anim {

struct AnimParamStore {
    std::unordered_map<std::string, float> floats;
    std::unordered_map<std::string, bool> bools;
    std::unordered_map<std::string, int32_t> ints;

    void ResetFromBlueprint(const AnimBlueprint& blueprint);
    float GetFloat(const std::string& name) const;
    bool GetBool(const std::string& name) const;
    int32_t GetInt(const std::string& name) const;
};

class AnimBlueprintInstance {
public:
    using ClipResolver = std::function<const rhi::AnimationClip*(const std::string&)>;

    AnimBlueprintInstance();
    ~AnimBlueprintInstance();

    void SetBlueprint(const AnimBlueprint* blueprint);
    void Reset();
    bool SetBindPose(const Pose& pose);
    // State machine, then the overlay, then the post-process operations.
    void Update(float dt, Pose& out);
    const std::string& GetStateName() const { return currentState; }
    bool PlayOverlay(const OverlayAsset* asset, float startTime) { return overlay.Play(asset, startTime); }
    void StopOverlay() { overlay.Stop(); }
    // Tells onMissing about a state or clip name, once per name.
    void ReportMissing(const char* what, const std::string& name);

    Pose referencePose;
    bool hasReferencePose = false;
    const AnimBlueprint* blueprint = nullptr;
    ClipResolver clipResolver;
    AnimParamStore params;
    std::string currentState;
    std::string targetState;
    float crossfadeDuration = 0.0f;
    float crossfadeElapsed = 0.0f;
    bool inCrossfade = false;
    uint32_t boneCount = 0;
    OverlayPlayer overlay;
    PoseOpList postProcessOps;
    const rhi::Skeleton* postProcessSkeleton = nullptr;
    glm::mat4 postProcessRoot{1.0f};
    std::unordered_map<uint32_t, float> clipTimes;
    // Called once per state or clip name this instance cannot find ("state" or "clip").
    std::function<void(const char* what, const std::string& name)> onMissing;
    // The owner's last word on the op list before it runs (targets that follow the world).
    std::function<void(const Pose& pose, PoseOpList& ops)> beforePostProcess;

private:
    void RunStateMachine(float dt, Pose& out);
    void EvaluateNode(uint32_t id, float dt, Pose& out, uint32_t depth);
    bool RuleHolds(const AnimTransitionRule& rule) const;
    Pose& Scratch(uint32_t depth, int which);
    // What a missing state, node or clip yields: the reference pose when there is one, so the
    // mesh keeps its bind shape instead of collapsing; an additive layer gets no offset.
    void EmptyPose(Pose& out) const;

    // Temporary poses live on the heap, two per nesting level, so deep trees do not exhaust the stack.
    std::vector<std::unique_ptr<Pose>> m_scratch;
    // Node ids on the current evaluation path: a node met again evaluates like a missing one.
    std::vector<uint32_t> m_active;
    // Inside the additive child of an Additive node, where an empty pose must add nothing.
    bool m_inAdditiveLayer = false;
    // Clips already refused for their duration, so the warning is not repeated every frame.
    std::unordered_set<const rhi::AnimationClip*> m_refusedClips;
    // "state:" or "clip:" and the name, for names already reported.
    std::unordered_set<std::string> m_reportedMissing;
};

}  // namespace zorv::anim
