#pragma once
// Effects: the weather and time of day in every program, driving the wind and
// the renderer's sun, ambient light and fog; in windowed programs also the
// world's particle manager with its global forces and "ParticleUpdate", and the
// VFX manager with its ECS bridge, ticked once per fixed step.

#include <memory>

#include "app/EngineModule.h"

namespace zorv::rhi {
class ParticleForceManager;
class ParticleManager;
class VFXManager;
struct VFXFrameData;
class WeatherSystem;
class DecalManager;
class TrailManager;
}  // namespace zorv::rhi

namespace zorv::app {

class EffectsModule final : public EngineModule {
public:
    EffectsModule();
    ~EffectsModule() override;

    bool Start(Engine& engine) override;
    void FixedStep(Engine& engine, double step) override;
    // Advances the weather and points the wind force along it, ages the decals; hands the
    // instances' beam and ribbon segments to the renderer's line list.
    void Frame(Engine& engine, double frameDelta) override;
    // After the world is gone: its systems referred to the managers.
    void Release() override;

    // Null when headless, without a world, before Start and after Release.
    rhi::ParticleManager* Particles() const { return m_particles.get(); }
    rhi::ParticleForceManager* Forces() const { return m_forces.get(); }
    rhi::VFXManager* VFX() const { return m_vfx.get(); }
    // Null before Start and after Release.
    rhi::WeatherSystem* Weather() const { return m_weather.get(); }
    // The game's decals (limit 1024), aged each frame in real time; null when headless.
    rhi::DecalManager* Decals() const { return m_decals.get(); }
    // The game's ribbon trails, aged each frame in real time and outlined in the
    // renderer's line list; null when headless.
    rhi::TrailManager* Trails() const { return m_trails.get(); }

private:
    std::unique_ptr<rhi::WeatherSystem> m_weather;
    std::unique_ptr<rhi::ParticleForceManager> m_forces;
    std::unique_ptr<rhi::DecalManager> m_decals;
    std::unique_ptr<rhi::ParticleManager> m_particles;
    std::unique_ptr<rhi::VFXManager> m_vfx;
    std::unique_ptr<rhi::VFXFrameData> m_frame;  // kept between frames so a frame reuses its lists
    std::unique_ptr<rhi::TrailManager> m_trails;
};

}  // namespace zorv::app
