#pragma once
// What the editor's scene documents and the render regression test ask of the
// effects: a loaded scene's emitters and decals, one effect played at a point,
// a fixed step, the frame's draws and a clean slate. Published by the effects module.

#include <string>

#include <glm/vec3.hpp>

namespace zorv::core {
class World;
}
namespace zorv::rhi {
class Renderer;
}

namespace zorv::app {

class Engine;

class EffectsPlayback {
public:
    virtual ~EffectsPlayback() = default;

    // After a scene load: its emitters get pools and its decals are laid.
    virtual void SceneLoaded(core::World& world) = 0;
    // An instance of the system at path, played until ClearEffects; false when the
    // system does not load or there is no VFX manager (headless).
    virtual bool PlayEffect(const std::string& path, const glm::vec3& position) = 0;
    // One fixed simulation step of the effects.
    virtual void FixedStep(Engine& engine, double step) = 0;
    // The renderer's effects list rebuilt from the particle pools, the VFX instances and the decals.
    virtual void SubmitDraws(rhi::Renderer& renderer) = 0;
    // Ends every VFX instance and removes every decal.
    virtual void ClearEffects() = 0;
};

}  // namespace zorv::app
