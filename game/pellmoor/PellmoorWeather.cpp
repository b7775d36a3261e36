// The city's weather: the five states and their automatic changes, the
// engine's sky and fog, the smoothed rain and snowfall levels with the
// lightning, wet and white streets, the ground's grip, the particle pools and
// the traffic-light lamps.

#include <algorithm>
#include <cmath>

#include "core/ConsoleSystem.h"
#include "core/Log.h"
#include "effects/WeatherSystem.h"
#include "game/pellmoor/PellmoorAudioMix.h"
#include "game/pellmoor/NamedCube.h"
#include "game/pellmoor/PellmoorSlice.h"
#include "game/pellmoor/WeatherRules.h"
#include "physics/PhysicsWorld.h"
#include "platform/Input.h"
#include "screens/HUDScreen.h"
#include "screens/ScreenManager.h"
#include "world/Components.h"
#include "world/Transform.h"
#include "world/World.h"

namespace zorv::game {
namespace {

using core::Log;
using core::LogLevel;

constexpr float kTwoPi = 6.2831855f;

// The result of Execute is thrown away, so a console line that fails goes unnoticed by the
// callers.
void RunConsoleLine(const char* line) { (void)core::ConsoleSystem::Instance().Execute(line); }

// Validity is tested first, so the world is not asked about an invalid id.
bool Alive(const core::World& world, EntityID e) { return e.IsValid() && world.IsAlive(e); }

// A hidden unit cube with the pools' plain material.
EntityID MakePoolEntity(core::World& world, const glm::vec3& position, const glm::vec3& scale, const glm::vec4& color,
                        const glm::vec3& emissive, float roughness, const char* name) {
    Transform t;
    t.position = position;
    t.scale = scale;
    MaterialParamsComponent look;
    look.baseColor = color;
    look.emissive = emissive;
    look.roughness = roughness;
    return MakeNamedCube(world, name, t, look, false);
}

}  // namespace

// Appends to the pool rather than refilling it, so a second call with the same pool adds another
// full set of entities. Every cube starts hidden.
void PellmoorSlice::SpawnParticlePool(std::vector<FallingParticle>& pool, size_t count, const glm::vec3& scale,
                                      const glm::vec4& color, const glm::vec3& emissive, float slowest,
                                      float fastest, const char* name) {
    core::World& world = *m_context.world;
    pool.reserve(pool.size() + count);
    for (size_t i = 0; i < count; ++i) {
        // Each draw is a separate statement, which fixes the order in which random numbers are
        // used. The draws centre x and z on the origin: a draw of 0.5 gives 0 and a draw of 0.9
        // gives 20.
        const float r1 = Random01(), r2 = Random01(), r3 = Random01();
        const glm::vec3 at{(r3 - 0.5f) * 50.0f, r2 * 25.0f, (r1 - 0.5f) * 50.0f};
        const EntityID e = MakePoolEntity(world, at, scale, color, emissive, 0.5f, name);
        const float r4 = Random01(), r5 = Random01();
        // The second value is interpolated between the two limits: for snow, a draw of 0.25 gives
        // 4 + 0.25 * (8 - 4) = 5. The third is an angle within one full turn.
        pool.push_back({e, slowest + r4 * (fastest - slowest), r5 * kTwoPi});
    }
}

void PellmoorSlice::CreateSnowPool() {
    SpawnParticlePool(m_snowPool, 320, glm::vec3(0.09f), {1.0f, 1.0f, 1.0f, 1.0f}, glm::vec3(0.4f), 4.0f, 8.0f,
                      "Snow");
    Log<"App">(LogLevel::Info, "  {} snow particles pooled", m_snowPool.size());
}

void PellmoorSlice::CreateRainPool() {
    SpawnParticlePool(m_rainPool, 420, {0.025f, 0.55f, 0.025f}, {0.6f, 0.7f, 0.85f, 1.0f}, glm::vec3(0.12f), 16.0f,
                      24.0f, "Rain");
    Log<"App">(LogLevel::Info, "  {} rain particles pooled", m_rainPool.size());
}

void PellmoorSlice::CreateRipplePool() {
    core::World& world = *m_context.world;
    constexpr size_t kRipples = 72;
    m_ripplePool.reserve(kRipples);
    for (size_t i = 0; i < kRipples; ++i) {
        const EntityID e = MakePoolEntity(world, {0.0f, 0.11f, 0.0f}, {0.05f, 0.02f, 0.05f},
                                          {0.55f, 0.65f, 0.8f, 1.0f}, glm::vec3(0.0f), 0.5f, "Ripple");
        m_ripplePool.push_back({e, 1.0f, 1.0f});
    }
    Log<"App">(LogLevel::Info, "  {} puddle ripples pooled", m_ripplePool.size());
}

// The cast gives null when the screen is absent or of another type, and the banner is then
// silently dropped.
void PellmoorSlice::ShowHudBanner(const char* text, float seconds) {
    if (!m_context.screens) return;
    if (auto* hud = dynamic_cast<screens::HUDScreen*>(m_context.screens->GetScreen(screens::kHudScreenId)))
        hud->SetBanner(text, seconds);
}

// An out-of-range state is refused before anything is stored, so the current weather stays as it
// was. Without a weather system the state and banner still change, but the sky and fog commands
// are skipped.
void PellmoorSlice::ApplyWeather(int32_t state) {
    if (state < 0 || state >= kWeatherStateCount) {
        Log<"App">(LogLevel::Warning, "PellmoorSlice::ApplyWeather: state {} is not one of the {} weathers", state,
                   kWeatherStateCount);
        return;
    }
    m_weatherState = state;
    const WeatherStateInfo& info = WeatherState(state);
    if (m_context.weather) {
        m_context.weather->SetWeather(info.engineKind, 5.0f);
        // State 4 alone turns fog on. Every other state switches it off explicitly, otherwise the
        // fog would outlast the change of weather.
        if (state == 4) {
            RunConsoleLine("r.fog 1");
            RunConsoleLine("r.fog.density 0.06");
        } else {
            RunConsoleLine("r.fog 0");
        }
    }
    ShowHudBanner(info.hudName, 1.8f);
}

void PellmoorSlice::UpdateWeatherCycle(float dt) {
    // A key press steps to the next state, the last wrapping to 0, and restarts the timer so that
    // an automatic change does not follow at once. A draw of 0.5 gives 70 + 20 = 90 seconds.
    if (Pressed(Press::Weather)) {
        ApplyWeather((m_weatherState + 1) % kWeatherStateCount);
        m_weatherTimer = 70.0f + 40.0f * Random01();
        return;
    }
    m_weatherTimer -= dt;
    if (m_weatherTimer > 0.0f) return;
    // The timer is reset before the draw, so drawing the current state again still waits a whole
    // new period. In that case ApplyWeather is skipped, and neither the transition nor the banner
    // is repeated.
    m_weatherTimer = 60.0f + 60.0f * Random01();
    const int32_t drawn = DrawWeatherState(Random01(), m_timeOfDay);
    if (drawn != m_weatherState) ApplyWeather(drawn);
}

void PellmoorSlice::UpdateWeatherLevels(float dt) {
    const uint8_t kind = m_context.weather ? m_context.weather->current.kind : rhi::WeatherKind::Clear;
    const float precipitation = m_context.weather ? m_context.weather->current.precipitation : 0.0f;
    const bool snowing = kind == rhi::WeatherKind::Snow;
    // At most one of the two targets is above zero, so when rain turns to snow the rain level
    // heads for 0 while snowfall heads for the precipitation. With no weather system both targets
    // are 0.
    m_rainLevel = SmoothWeatherLevel(m_rainLevel, snowing ? 0.0f : precipitation, dt);
    roads.snowfall = SmoothWeatherLevel(roads.snowfall, snowing ? precipitation : 0.0f, dt);

    // Snow or light rain holds the timer at 2, so the first flash comes about two seconds after
    // the rain level passes 0.15. The negative delay drops any thunder still waiting.
    if (snowing || m_rainLevel <= 0.15f) {
        m_lightningTimer = 2.0f;
        m_thunderDelay = -1.0f;
    } else {
        m_lightningTimer -= dt;
        if (m_lightningTimer <= 0.0f) {
            m_lightningFlash = 1.0f;
            // The thunder's wait; the weather audio runs it down and plays the clap.
            m_thunderDelay = 0.25f + 0.7f * Random01();
            // State 2 flashes more often: a draw of 0.5 gives 8 seconds there and 17 in the other
            // states.
            m_lightningTimer = m_weatherState == 2 ? 5.0f + 6.0f * Random01() : 11.0f + 12.0f * Random01();
        }
    }
    // Called in dry weather too, so a flash begun just before the rain stopped is still updated.
    ApplyLightningFlash(dt);
}

// Uses the smoothed m_rainLevel and roads.snowfall, so run it after UpdateWeatherLevels to work
// from the same step's values.
void PellmoorSlice::UpdateWeatherSurfaces(float dt) {
    core::World& world = *m_context.world;
    roads.wetness = StepRoadWetness(roads.wetness, m_rainLevel, dt);
    roads.snowCover = StepSnowCover(roads.snowCover, roads.snowfall, dt);

    const SurfaceLook road = RoadLook(roads.wetness, roads.snowCover);
    for (EntityID e : m_roadEntities) {
        if (!Alive(world, e) || !world.HasComponent<MaterialParamsComponent>(e)) continue;
        MaterialParamsComponent& look = world.GetComponent<MaterialParamsComponent>(e);
        look.baseColor = road.baseColor;
        look.metallic = road.metallic;
        look.roughness = road.roughness;
    }
    if (Alive(world, m_ground) && world.HasComponent<MaterialParamsComponent>(m_ground))
        world.GetComponent<MaterialParamsComponent>(m_ground).baseColor = GroundColor(roads.snowCover);

    const bool capsShown = roads.snowCover > 0.12f;
    for (EntityID cap : m_snowCaps)
        if (Alive(world, cap) && world.HasComponent<MeshComponent>(cap))
            world.GetComponent<MeshComponent>(cap).visible = capsShown;

    const bool reflections = roads.wetness > 0.08f;
    // The console command is sent only when wetness crosses the threshold, not on every update;
    // m_reflectionsOn remembers the last setting sent.
    if (reflections != m_reflectionsOn) {
        RunConsoleLine(reflections ? "r.ssr 1" : "r.ssr 0");
        m_reflectionsOn = reflections;
    }

    if (m_context.physicsWorld && Alive(world, m_ground) && world.HasComponent<RigidBodyComponent>(m_ground)) {
        const uint32_t body = world.GetComponent<RigidBodyComponent>(m_ground).bodyId;
        // kNoHandle32 marks a ground without a physics body, for which there is no friction to
        // set.
        if (body != kNoHandle32)
            m_context.physicsWorld->SetBodyFriction(body,
                                                    GroundFriction(roads.wetness, roads.snowfall, roads.snowCover));
    }
}

// One clock drives all the lamps, so they stay in step; alongX selects which direction's phase a
// lamp shows.
void PellmoorSlice::UpdateTrafficLightLamps(float dt) {
    core::World& world = *m_context.world;
    m_trafficLightClock += dt;
    // fmod rather than one subtraction: a long step still lands inside the cycle.
    if (m_trafficLightClock >= kTrafficLightCycle)
        m_trafficLightClock = std::fmod(m_trafficLightClock, kTrafficLightCycle);
    // The negated comparison is true for NaN as well as for negatives. NaN fails the cycle test
    // above and would otherwise survive every later addition, leaving the clock stuck.
    if (!(m_trafficLightClock >= 0.0f)) m_trafficLightClock = 0.0f;  // NaN from a bad step
    for (const TrafficLightRef& ref : m_trafficLights) {
        if (!Alive(world, ref.light) || !world.HasComponent<MaterialParamsComponent>(ref.light)) continue;
        const glm::vec3 color = LampColor(TrafficLampAt(m_trafficLightClock, ref.alongX));
        MaterialParamsComponent& look = world.GetComponent<MaterialParamsComponent>(ref.light);
        look.baseColor = glm::vec4(color, 1.0f);
        // Emission scales with the lamp colour, so a channel at 0.5 emits 0.8 and a channel at 0
        // stays dark.
        look.emissive = 1.6f * color;
    }
}

}  // namespace zorv::game
