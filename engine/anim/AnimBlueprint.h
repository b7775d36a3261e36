#pragma once
// An animation blueprint document (".zorvanimbp"): typed parameters, a state
// machine of states with guarded transitions, and a flat list of blend-tree nodes.

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "anim/OverlayPlayer.h"
#include "anim/PoseOps.h"

namespace zorv::anim {

enum class AnimParamType : uint8_t { Float = 0, Bool = 1, Int = 2 };
enum class AnimRuleOp : uint8_t { Greater = 0, Less = 1, Equal = 2, NotEqual = 3, IsTrue = 4, IsFalse = 5 };
enum class AnimBTNodeType : uint8_t { ClipPlayer = 0, BlendByFloat = 1, BlendByBool = 2, Additive = 3, Layered = 4 };

struct AnimBlueprintParam {
    std::string name;
    uint8_t type = 0;
    float fdef = 0.0f;
    bool bdef = false;
    int32_t idef = 0;
};

struct AnimTransitionRule {
    std::string param;
    uint8_t op = 0;
    float fv = 0.0f;
    int32_t iv = 0;
    bool bv = false;
};

struct AnimBlueprintTransition {
    std::string target;
    float crossfade = 0.2f;
    std::vector<AnimTransitionRule> rules;
};

struct AnimBlueprintState {
    std::string name;
    uint32_t rootBT = 0;
    std::vector<AnimBlueprintTransition> transitions;
};

struct AnimBTChild {
    uint32_t id = 0;
    float t = 0.0f;
};

struct AnimBTNode {
    uint32_t id = 0;
    uint8_t type = 0;
    std::string clipPath;
    float clipSpeed = 1.0f;
    bool clipLooping = true;
    std::string blendParam;
    std::vector<AnimBTChild> children;
};

// A post-process operation as a document gives it. With groundTarget the owner
// moves the target each frame onto the ground below the chain's end (raised by
// groundOffset), so a foot stays planted on uneven ground.
struct AnimBlueprintPoseOp {
    PoseOp op;
    bool groundTarget = false;
    float groundOffset = 0.0f;
};

// An overlay over the state machine; the clip is resolved like a ClipPlayer's. It
// plays when its Bool parameter turns true (game code sets it) and blends out when
// the parameter turns false.
struct AnimBlueprintOverlay {
    std::string name;
    std::string clipPath;
    std::string param;
    float blendIn = 0.2f;
    float blendOut = 0.2f;
    float rate = 1.0f;
    bool loop = false;
    std::vector<OverlaySection> sections;
    std::vector<OverlayNotify> notifies;
};

struct AnimBlueprint {
    // Content bounds: a document past them is refused with a warning.
    static constexpr size_t kMaxPoseOps = 64;
    static constexpr uint32_t kMaxChainIterations = 64;
    static constexpr size_t kMaxOverlays = 64;
    static constexpr size_t kMaxOverlayMarkers = 256;

    std::vector<AnimBlueprintParam> params;
    std::vector<AnimBlueprintState> states;
    std::vector<AnimBTNode> btNodes;
    std::string entryState;
    uint32_t nextBTID = 1;
    // Run in order on the final pose of every instance; written only when present.
    std::vector<AnimBlueprintPoseOp> postProcessOps;
    std::vector<AnimBlueprintOverlay> overlays;

    // A document whose values have the wrong JSON type, whose blend tree has a cycle or
    // whose clip paths leave the project root is refused as a whole (with a warning for
    // the last two): `ok` (when given) becomes false, `why` (when given) names the cause
    // and the result is an empty blueprint.
    static AnimBlueprint FromJson(const nlohmann::json& document, bool* ok = nullptr, std::string* why = nullptr);
    // Every key, defaults and empty arrays included; "type" is "animBlueprint".
    nlohmann::json ToJson() const;
    // One Float "Speed", one ClipPlayer node and its state "Idle" as the entry.
    static AnimBlueprint MakeDefault();
    // The id of a node that is its own descendant, or 0 when the tree is acyclic.
    uint32_t FindCycle() const;

    uint32_t AddBTNode(AnimBTNode node);
    AnimBlueprintState& AddState(AnimBlueprintState state);
    const AnimBTNode* FindBTNode(uint32_t id) const;
    const AnimBlueprintParam* FindParam(const std::string& name) const;
    const AnimBlueprintState* FindState(const std::string& name) const;
    const AnimBlueprintOverlay* FindOverlay(const std::string& name) const;
};

}  // namespace zorv::anim
