#pragma once
// Plays animation blueprints on skinned models: every entity with both an
// AnimBlueprintComponent and a MeshAssetComponent gets its own runtime mesh
// slot and blueprint instance; each rendered frame poses it and hands the
// bone matrices to the renderer (GPU skinning) or skins the vertices itself.

#include <functional>
#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "rhi/assets/AnimationDriver.h"
#include "rhi/assets/RenderAssetHost.h"
#include "world/EntityID.h"

namespace zorv::core {
class World;
}

namespace zorv::rhi {

class AnimatedMeshRuntime {
public:
    // The driver (the animation library's blueprints) must outlive the runtime.
    // A straight ray through the world from `from` to `to`: true with the first hit point.
    using GroundRay = std::function<bool(const glm::vec3& from, const glm::vec3& to, glm::vec3& hit)>;

    explicit AnimatedMeshRuntime(const AnimationDriver& driver);
    ~AnimatedMeshRuntime();
    AnimatedMeshRuntime(const AnimatedMeshRuntime&) = delete;
    AnimatedMeshRuntime& operator=(const AnimatedMeshRuntime&) = delete;

    // Once per rendered frame after the mesh-asset and material steps; dt is 0
    // when the simulation did not advance.
    void Update(core::World& world, RenderAssetHost& renderer, float dt);

    std::string GetStateName(EntityID entity) const;
    bool SetFloatParam(EntityID entity, const std::string& name, float value);
    bool SetBoolParam(EntityID entity, const std::string& name, bool value);
    bool SetIntParam(EntityID entity, const std::string& name, int32_t value);
    // How blueprint targets that follow the ground find it (the physics world's ray);
    // without one those targets sit out.
    void SetGroundRay(GroundRay ray);
    // Model-space transform of a bone in the pose of the last Update.
    bool GetBoneTransform(EntityID entity, const std::string& boneName, glm::mat4& out) const;
    // The blueprint file changed: the entities of it are unbound, it is read again and
    // they are bound anew at the next Update (also those that failed on the old file,
    // which a file still refused fails again, with its log line); an empty path means all.
    void InvalidateBlueprint(core::World& world, const std::string& path);
    // The model file changed: its skeleton, clips and merged mesh are read again and
    // the entities showing it are bound anew at the next Update (also those that
    // failed on the old file). Clips other models took from it are dropped too.
    void InvalidateModel(core::World& world, const std::string& path);

    // Skins on the CPU even when the renderer offers GPU skinning; takes effect for
    // entities bound afterwards (so both paths can be compared).
    void SetForceCpuSkinning(bool force);

    struct Impl;

private:
    std::unique_ptr<Impl> m_impl;
};

}  // namespace zorv::rhi
