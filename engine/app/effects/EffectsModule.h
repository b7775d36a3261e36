#pragma once
// Effects: the weather and time of day in every program, driving the wind and
// the renderer's sun, ambient light and fog; in windowed programs also the
// world's particle manager with its global forces and "ParticleUpdate", and the
// VFX manager with its ECS bridge, ticked once per fixed step.

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "app/engine/EngineModule.h"
#include "app/interfaces/EffectsPlayback.h"

namespace zorv::rhi {
class ParticleForceManager;
class ParticleManager;
class VFXManager;
struct VFXFrameData;
class WeatherSystem;
class DecalManager;
class Renderer;
class TrailManager;
}  // namespace zorv::rhi

namespace zorv::core {
class World;
}

namespace zorv::app {

class EffectsModule final : public EngineModule, public EffectsPlayback {
public:
    EffectsModule();
    ~EffectsModule() override;

    bool Start(Engine& engine) override;
    void SceneLoaded(Engine& engine, const std::string& path) override;
    void FixedStep(Engine& engine, double step) override;
    // Advances the weather and points the wind force along it, ages the decals and
    // hands the frame's effects to the renderer (SubmitDraws).
    void Frame(Engine& engine, double frameDelta) override;
    // After the world is gone: its systems referred to the managers.
    void Release() override;

    // The renderer's effects list rebuilt from the particle pools, the VFX instances
    // and the decals; the instances' beam and ribbon segments join its debug lines.
    void SubmitDraws(rhi::Renderer& renderer) override;
    // An instance of the system at path, played until ClearEffects; false when the
    // system does not load or there is no VFX manager (headless).
    bool PlayEffect(const std::string& path, const glm::vec3& position) override;
    // Ends every VFX instance and removes every decal.
    void ClearEffects() override;
    // After a scene load: its emitters get pools and its decals are laid.
    void SceneLoaded(core::World& world) override;
    // Gives every ParticleEmitter of a freshly loaded scene a pool of its
    // maxParticles. The previous scene's pools are emptied and taken again by
    // emitters of the same capacity, so reloading does not grow the manager;
    // past kScenePools pools or kSceneParticleSlots particles in them an
    // emitter gets no pool (and stays still).
    void BindSceneEmitters(core::World& world);
    static constexpr uint32_t kScenePools = 4096;
    static constexpr uint32_t kSceneParticleSlots = 1u << 20;
    // Replaces the previous scene's decals (those with kSceneDecalTag) by one per
    // Decal component of the world, laid at its entity's position; a degenerate
    // frame or a size outside (0, kMaxSceneDecalSize] is refused.
    void LaySceneDecals(core::World& world);
    static constexpr uint32_t kSceneDecalTag = 0x53434E45u;  // "SCNE"; game code's own decals keep theirs
    static constexpr float kMaxSceneDecalSize = 1000.0f;

    // Null when headless, without a world, before Start and after Release.
    // The particles, their forces, the VFX systems, the weather, the decals and the playback interface.
    void Publish(ModulePublisher& publisher) override;
    rhi::ParticleManager* Particles() const { return m_particles.get(); }
    rhi::ParticleForceManager* Forces() const { return m_forces.get(); }
    rhi::VFXManager* VFX() const { return m_vfx.get(); }
    // Null before Start and after Release.
    rhi::WeatherSystem* Weather() const { return m_weather.get(); }
    // The game's decals (limit 1024), aged each frame in real time; null when headless.
    rhi::DecalManager* Decals() const { return m_decals.get(); }
    // The game's ribbon trails, aged each frame in real time and drawn as
    // camera-facing ribbons; null when headless.
    rhi::TrailManager* Trails() const { return m_trails.get(); }

private:
    std::unique_ptr<rhi::WeatherSystem> m_weather;
    std::unique_ptr<rhi::ParticleForceManager> m_forces;
    std::unique_ptr<rhi::DecalManager> m_decals;
    std::unique_ptr<rhi::ParticleManager> m_particles;
    std::unique_ptr<rhi::VFXManager> m_vfx;
    std::unique_ptr<rhi::VFXFrameData> m_frame;  // kept between frames so a frame reuses its lists
    std::vector<std::pair<uint32_t, uint32_t>> m_played;  // PlayEffect's instances and their generations
    std::unique_ptr<rhi::TrailManager> m_trails;
    std::vector<uint32_t> m_scenePools;  // pools made for scene emitters, reused by later scenes
    uint64_t m_sceneSlots = 0;           // their capacities summed
};

}  // namespace zorv::app
