#pragma once
// The animation library's side of the animated-mesh runtime's driver interface:
// blueprints from JSON, their instances, and skinning matrices.

#include "rhi/assets/AnimationDriver.h"

namespace zorv::anim {

class BlueprintAnimationDriver final : public rhi::AnimationDriver {
public:
    std::unique_ptr<rhi::IAnimBlueprint> BlueprintFromJson(const nlohmann::json& document) const override;
    void ComputeSkinningMatrices(const rhi::AnimPose& pose, const rhi::Skeleton& skeleton, glm::mat4* out) const override;
};

// The process-wide driver the application hands to the runtime.
const rhi::AnimationDriver& GetBlueprintAnimationDriver();

}  // namespace zorv::anim
