#include "anim/BlueprintAnimationDriver.h"

#include <nlohmann/json.hpp>

#include "anim/AnimBlueprint.h"
#include "anim/AnimBlueprintInstance.h"

namespace zorv::anim {

namespace {

class InstanceAdapter final : public rhi::IAnimBlueprintInstance {
public:
    explicit InstanceAdapter(const AnimBlueprint* bp) { m_instance.SetBlueprint(bp); }

    void SetBoneCount(uint32_t count) override { m_instance.boneCount = count; }
    bool SetBindPose(const rhi::AnimPose& pose) override { return m_instance.SetBindPose(pose); }
    void SetClipResolver(rhi::AnimClipResolver resolver) override { m_instance.clipResolver = std::move(resolver); }
    void SetSkeleton(const rhi::Skeleton* skeleton) override { m_instance.postProcessSkeleton = skeleton; }
    void ResetParameters() override {
        if (m_instance.blueprint) m_instance.params.ResetFromBlueprint(*m_instance.blueprint);
    }
    void Reset() override { m_instance.Reset(); }
    void Update(float dt, rhi::AnimPose& out) override { m_instance.Update(dt, out); }
    void SetFloat(const std::string& name, float value) override { m_instance.params.floats[name] = value; }
    void SetBool(const std::string& name, bool value) override { m_instance.params.bools[name] = value; }
    void SetInt(const std::string& name, int32_t value) override { m_instance.params.ints[name] = value; }
    std::string GetStateName() const override { return m_instance.GetStateName(); }

private:
    AnimBlueprintInstance m_instance;
};

class BlueprintAdapter final : public rhi::IAnimBlueprint {
public:
    explicit BlueprintAdapter(AnimBlueprint bp) : m_blueprint(std::move(bp)) {}
    bool DeclaresParameter(const std::string& name) const override { return m_blueprint.FindParam(name) != nullptr; }
    std::unique_ptr<rhi::IAnimBlueprintInstance> CreateInstance() const override {
        return std::make_unique<InstanceAdapter>(&m_blueprint);
    }

private:
    AnimBlueprint m_blueprint;
};

}  // namespace

std::unique_ptr<rhi::IAnimBlueprint> BlueprintAnimationDriver::BlueprintFromJson(const nlohmann::json& document) const {
    if (!document.is_object()) return nullptr;
    bool ok = false;
    AnimBlueprint bp = AnimBlueprint::FromJson(document, &ok);
    if (!ok) return nullptr;
    return std::make_unique<BlueprintAdapter>(std::move(bp));
}

void BlueprintAnimationDriver::ComputeSkinningMatrices(const rhi::AnimPose& pose, const rhi::Skeleton& skeleton,
                                                       glm::mat4* out) const {
    anim::ComputeSkinningMatrices(pose, skeleton, out);
}

const rhi::AnimationDriver& GetBlueprintAnimationDriver() {
    static const BlueprintAnimationDriver driver;
    return driver;
}

}  // namespace zorv::anim
