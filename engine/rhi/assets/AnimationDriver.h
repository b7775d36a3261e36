#pragma once
// The animated-mesh runtime plays animation blueprints, which belong to the
// animation library above this one. It reaches them through this interface;
// the animation library implements it and the application hands it over.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include <glm/glm.hpp>
#include <nlohmann/json_fwd.hpp>

#include "rhi/assets/ModelData.h"
#include "world/Transform.h"

namespace zorv::rhi {

// Local bone transforms of one skeleton; slots at and above `count` are ignored.
struct AnimPose {
    Transform bones[kMaxBones];
    uint32_t count = 0;
};

using AnimClipResolver = std::function<const AnimationClip*(const std::string& clipReference)>;
// The ground below a model-space point: true with the hit, raised by `raise` along
// the world's up axis, in model space again.
using AnimGroundProbe = std::function<bool(const glm::vec3& modelPoint, float raise, glm::vec3& modelHit)>;
// A state or clip the blueprint names but the instance cannot find ("state" or "clip", the name).
using AnimMissingReporter = std::function<void(const char* what, const std::string& name)>;

class IAnimBlueprintInstance {
public:
    virtual ~IAnimBlueprintInstance() = default;
    virtual void SetBoneCount(uint32_t count) = 0;
    // Every clip evaluation starts from this pose; false for an empty pose.
    virtual bool SetBindPose(const AnimPose& pose) = 0;
    virtual void SetClipResolver(AnimClipResolver resolver) = 0;
    // The skeleton post-process operations (IK, bone overrides) work on; it must outlive the instance.
    virtual void SetSkeleton(const Skeleton* skeleton) = 0;
    // Parameters back to the blueprint's defaults.
    virtual void ResetParameters() = 0;
    // Timing and blend state cleared, the entry state entered.
    virtual void Reset() = 0;
    // Advances the state machine by dt and writes the local pose (count 0 gets the bone count).
    virtual void Update(float dt, AnimPose& out) = 0;
    virtual void SetFloat(const std::string& name, float value) = 0;
    virtual void SetBool(const std::string& name, bool value) = 0;
    virtual void SetInt(const std::string& name, int32_t value) = 0;
    virtual std::string GetStateName() const = 0;
    // Where post-process targets that follow the ground look for it; empty leaves them unsolved.
    virtual void SetGroundProbe(AnimGroundProbe probe) = 0;
    // Told once per instance and missing name, when the pose falls back to the reference pose for it.
    virtual void SetMissingReporter(AnimMissingReporter reporter) = 0;
};

class IAnimBlueprint {
public:
    virtual ~IAnimBlueprint() = default;
    // A parameter declared under exactly this name, of any type.
    virtual bool DeclaresParameter(const std::string& name) const = 0;
    // A new instance bound to this blueprint (which must outlive it).
    virtual std::unique_ptr<IAnimBlueprintInstance> CreateInstance() const = 0;
};

class AnimationDriver {
public:
    virtual ~AnimationDriver() = default;
    // Null when the JSON object is not a usable animation blueprint.
    virtual std::unique_ptr<IAnimBlueprint> BlueprintFromJson(const nlohmann::json& document) const = 0;
    // model[i] = model[parent] * local (local = T R S); out[i] = model[i] * inverse bind.
    virtual void ComputeSkinningMatrices(const AnimPose& pose, const Skeleton& skeleton, glm::mat4* out) const = 0;
};

}  // namespace zorv::rhi
