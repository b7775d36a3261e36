/*
 * Runs weather, particles, effects and decals and passes their results to the renderer. Start
 * builds as much as the program can use: weather in each case, decals when not headless, the rest
 * when there is a world too; later steps test the pointers instead of the mode. FixedStep advances
 * the effects, while Frame advances the weather and decals, collects the draws and sets the
 * lighting. PlayEffect and ClearEffects share the list of played instances.
 */
#include "app/EffectsModule.h"

#include <algorithm>

#include "app/EffectsDrawSubmit.h"
#include "app/Engine.h"
#include "core/Log.h"
#include "core/Profiler.h"
#include "effects/DecalManager.h"
#include "effects/ParticleForce.h"
#include "effects/ParticleManager.h"
#include "effects/ParticleSystem.h"
#include "effects/VFXComponentSystem.h"
#include "effects/VFXManager.h"
#include "effects/VFXRenderData.h"
#include "effects/WeatherSystem.h"
#include "rhi/Renderer.h"
#include "world/Components.h"

namespace zorv::app {

using core::LogLevel;

// Defined here, where VFXFrameData is a complete type; the header just declares the types its
// unique_ptr members hold.
EffectsModule::EffectsModule() : m_frame(std::make_unique<rhi::VFXFrameData>()) {}
EffectsModule::~EffectsModule() = default;

bool EffectsModule::Start(Engine& engine) {
    m_weather = std::make_unique<rhi::WeatherSystem>();
    m_weather->ApplyPreset(rhi::WeatherKind::Clear);
    m_weather->timeOfDay.hours = 12.0f;
    if (engine.IsHeadless()) {
        core::Log<"App">(LogLevel::Info, "Headless: particle, VFX, decal, cloth and rope systems skipped");
        return true;
    }
    m_decals = std::make_unique<rhi::DecalManager>(1024);
    core::World* world = engine.GetWorld();
    if (!world) return true;
    m_forces = std::make_unique<rhi::ParticleForceManager>();
    m_particles = std::make_unique<rhi::ParticleManager>();
    // From here the world's systems refer to these managers, so they must outlive the world.
    rhi::particle_system::Register(*world, *m_particles, m_forces.get());
    rhi::ParticleForce wind;
    wind.type = rhi::ParticleForceType::Directional;
    wind.strength = 2.0f;
    wind.direction = {1.0f, 0.0f, 0.0f};
    // The wind has to be the first force added: Frame writes the weather's wind into forces[0].
    m_forces->AddForce(wind);
    rhi::ParticleForce turbulence;
    turbulence.type = rhi::ParticleForceType::Turbulence;
    turbulence.strength = 0.5f;
    turbulence.frequency = 2.0f;
    turbulence.octaves = 2;
    m_forces->AddForce(turbulence);
    core::Log<"App">(LogLevel::Info, "Particle system registered with force manager ({} global forces)",
                     m_forces->forces.size());
    m_vfx = std::make_unique<rhi::VFXManager>();
    rhi::vfx_component_system::Register(*world, *m_vfx);
    core::Log<"App">(LogLevel::Info, "VFX manager initialised + ECS bridge registered");
    return true;
}

void EffectsModule::FixedStep(Engine&, double step) {
    if (!m_vfx) return;
    core::ScopedZone zone("VFXManager::Tick");
    m_vfx->Tick(static_cast<float>(step));
}

// Weather takes the whole frame time, but decals take at most 0.25 s: after a two second stall
// they age by a quarter of a second.
void EffectsModule::Frame(Engine& engine, double frameDelta) {
    if (!m_weather) return;
    m_weather->Update(static_cast<float>(frameDelta));
    const rhi::WeatherParams& weather = m_weather->current;
    if (m_forces && !m_forces->forces.empty()) {
        m_forces->forces[0].direction = weather.windDirection;
        // A wind speed of 10 gives a strength of 5.
        m_forces->forces[0].strength = 0.5f * weather.windSpeed;
    }
    // Real time: decals age while the simulation is paused or dilated.
    if (m_decals) m_decals->Update(static_cast<float>(std::min(frameDelta, 0.25)));
    rhi::Renderer* renderer = engine.GetRenderer();
    if (!renderer) return;
    SubmitDraws(*renderer);
    // Render tests light their scenes themselves, against fixed baselines.
    if (engine.IsRenderTest()) return;
    rhi::RendererSettings& settings = renderer->settings;
    // A pinned sun keeps its direction; its colour and intensity are still set below.
    if (!settings.sunPinned) settings.sunDirection = m_weather->timeOfDay.SunDirection();
    settings.sunColor = m_weather->timeOfDay.SunColor() * weather.lightColor;
    settings.sunIntensity = 3.0f * weather.lightIntensity;
    renderer->SetAmbient(glm::vec3(0.4f, 0.45f, 0.6f) * weather.lightColor, 0.15f);
    settings.fogDensity = weather.fogDensity;
}

void EffectsModule::SubmitDraws(rhi::Renderer& renderer) {
    // The frame data is reused, so last frame's segments must go before new ones are extracted.
    m_frame->Clear();
    if (m_vfx) rhi::ExtractVFXFrameData(*m_vfx, *m_frame);
    for (const rhi::VFXLineSegment& s : m_frame->segments) renderer.debugLines.push_back({s.from, s.to, s.color});
    BuildEffectsDrawList(m_particles.get(), m_vfx.get(), m_frame.get(), m_decals.get(), renderer.effectDraws);
}

bool EffectsModule::PlayEffect(const std::string& path, const glm::vec3& position) {
    if (!m_vfx) return false;
    const uint32_t system = m_vfx->LoadSystem(path);
    if (system == rhi::kNoVFXSlot) return false;
    const uint32_t instance = m_vfx->SpawnInstance(system, position);
    if (instance == rhi::kNoVFXSlot) return false;
    // The generation is stored with the slot, as the slot number alone may later name another
    // instance.
    m_played.push_back({instance, m_vfx->GetInstanceGeneration(instance)});
    return true;
}

void EffectsModule::ClearEffects() {
    // Only the instances played here: a slot reused since belongs to someone else.
    for (const auto& [instance, generation] : m_played) {
        // If slot 7 was played at generation 3 and now reads 4, it is left alone.
        if (m_vfx && m_vfx->GetInstanceGeneration(instance) == generation) m_vfx->DestroyInstance(instance);
    }
    m_played.clear();
    if (m_decals) m_decals->Clear();
}

void EffectsModule::Release() {
    m_weather.reset();
    m_decals.reset();
    m_played.clear();
    m_vfx.reset();
    m_particles.reset();
    // Dropped after the particle manager, whose update was registered with a pointer to these
    // forces.
    m_forces.reset();
}

}  // namespace zorv::app
