/*
 * Owns the weather, particle, VFX, decal and trail managers and carries their state into the
 * renderer. Start builds only the managers the program can use, so later steps test each pointer
 * instead of asking again whether the program is headless or has a world. FixedStep ticks the VFX;
 * Frame advances the weather, steers the wind force, ages decals and trails, rebuilds the draw
 * list and then writes the sun, ambient light and fog. Scene loads hand particle pools to emitters
 * and lay tagged decals, reusing what the previous scene left. Release must unregister the console
 * commands before the trails go, because their callbacks hold references.
 */
#include "app/effects/EffectsModule.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "app/content/AssetFileChanges.h"
#include "app/effects/EffectsDrawSubmit.h"
#include "app/engine/Engine.h"
#include "app/engine/ModuleRegistry.h"
#include "app/interfaces/EditorSession.h"
#include "core/ConsoleSystem.h"
#include "core/Log.h"
#include "core/NumberParse.h"
#include "core/Profiler.h"
#include "effects/DecalManager.h"
#include "effects/ParticleForce.h"
#include "effects/ParticleManager.h"
#include "effects/ParticleSystem.h"
#include "effects/TrailManager.h"
#include "effects/VFXComponentSystem.h"
#include "effects/VFXManager.h"
#include "effects/VFXRenderData.h"
#include "effects/WeatherSystem.h"
#include "rhi/EffectsDrawList.h"
#include "rhi/Renderer.h"
#include "world/Components.h"
#include "world/Transform.h"
#include "world/World.h"

namespace zorv::app {

using core::LogLevel;

namespace {

// Writes out only when the whole text parses, so a failed argument leaves the caller's value as it
// was.
bool ToFloat(const std::string& text, float& out) {
    const std::optional<float> value = core::ParseWhole<float>(text);
    if (value) out = *value;
    return value.has_value();
}

// Release unregisters by this list, so a command added to either function below must be named here
// too, or its callback outlives the objects it refers to.
constexpr const char* kEffectsCommands[] = {"fx.trail.point", "fx.trail.remove", "fx.stats"};

// Trails from the console until game code leaves them: points added to a trail
// by index (trails up to it created), and removal.
void RegisterTrailCommands(rhi::TrailManager& trails) {
    core::ConsoleSystem& console = core::ConsoleSystem::Instance();
    console.RegisterCommand(
        "fx.trail.point", "Add a trail point: fx.trail.point <trail> <x> <y> <z> [half-width] [lifetime s].",
        [&trails](const std::vector<std::string>& args) -> std::string {
            const char* usage = "usage: fx.trail.point <trail> <x> <y> <z> [half-width] [lifetime]";
            if (args.size() < 4 || args.size() > 6) return usage;
            // The last two entries are the defaults for half-width and lifetime. Four arguments
            // overwrite only v[0] to v[3], leaving 0.25 and 2 seconds in place.
            float v[6] = {0, 0, 0, 0, 0.25f, 2.0f};
            for (size_t i = 0; i < args.size(); ++i) {
                if (!ToFloat(args[i], v[i])) return usage;
            }
            // A handful of trails from the console; more is a typing slip.
            if (v[0] < 0.0f || v[0] > 63.0f || v[0] != float(uint32_t(v[0]))) return usage;
            // The check above leaves only whole numbers from 0 to 63: "3" passes, while "3.5"
            // fails because it differs from its truncated value 3.
            const uint32_t index = uint32_t(v[0]);
            while (trails.TrailCount() <= index) trails.CreateTrail();
            // The loop above guarantees that this index exists. With two trails and index 5 it
            // creates four more, for a count of six.
            trails.GetTrail(index)->AddPoint({v[1], v[2], v[3]}, {0.0f, 0.0f, 0.0f}, v[4],
                                             glm::vec4(1.0f, 0.7f, 0.3f, 1.0f), v[5]);
            return "trail " + std::to_string(index) + ": " + std::to_string(trails.GetTrail(index)->points.size()) +
                   " point(s)";
        });
    console.RegisterCommand("fx.trail.remove", "Remove a trail: fx.trail.remove <trail> (later trails move down).",
                            [&trails](const std::vector<std::string>& args) -> std::string {
                                float v = 0.0f;
                                if (args.size() != 1 || !ToFloat(args[0], v) || v < 0.0f) {
                                    return "usage: fx.trail.remove <trail>";
                                }
                                // The cap keeps the conversion inside 32 bits: 1e20 becomes
                                // 4000000000 instead of overflowing. A fraction is cut off, so 1.7
                                // names trail 1.
                                trails.RemoveTrail(uint32_t(std::min(v, 4.0e9f)));
                                return std::to_string(trails.TrailCount()) + " trail(s), " +
                                       std::to_string(trails.TotalPointCount()) + " point(s)";
                            });
}

// What the effects hold and what they handed the renderer for the last frame.
void RegisterStatsCommand(EffectsModule& effects, Engine& engine) {
    core::ConsoleSystem::Instance().RegisterCommand(
        "fx.stats", "Show the effects: particle pools, decals, VFX instances, trails and the last frame's draws.",
        [&effects, &engine](const std::vector<std::string>&) -> std::string {
            uint32_t pools = 0, alive = 0;
            // The command is registered even when there is no world, and then the particle and VFX
            // managers are null. Each missing manager counts as zero.
            if (const rhi::ParticleManager* particles = effects.Particles()) {
                pools = particles->PoolCount();
                for (const rhi::ParticlePool& pool : particles->pools) alive += pool.aliveCount;
            }
            const size_t decals = effects.Decals() ? effects.Decals()->decals.size() : 0;
            const uint32_t instances = effects.VFX() ? effects.VFX()->GetInstanceCount() : 0;
            // VFX instances keep pools of their own, apart from the particle manager's.
            uint32_t vfxAlive = 0;
            if (const rhi::VFXManager* vfx = effects.VFX()) {
                // A slot can outlive its instance, so both the alive flag and the runtime are
                // tested before its particles are counted.
                for (const rhi::VFXManager::InstanceSlot& slot : vfx->Instances())
                    if (slot.alive && slot.runtime) vfxAlive += slot.runtime->GetAliveCount();
            }
            const uint32_t trails = effects.Trails() ? effects.Trails()->TrailCount() : 0;
            std::string text = "particles: " + std::to_string(pools) + " pool(s), " + std::to_string(alive) +
                               " alive; decals: " + std::to_string(decals) + "; vfx: " + std::to_string(instances) +
                               " instance(s), " + std::to_string(vfxAlive) + " alive; trails: " + std::to_string(trails);
            if (const rhi::Renderer* renderer = engine.GetRenderer()) {
                const rhi::EffectsDrawList& draws = renderer->EffectDraws();
                // Each sprite takes six vertices in the list, so 600 vertices are reported as 100
                // sprites.
                text += "; drawn: " + std::to_string(draws.spriteVertices.size() / 6) + " sprite(s), " +
                        std::to_string(draws.ribbonVertices.size()) + " ribbon vertices, " +
                        std::to_string(draws.decals.size()) + " decal box(es)";
            }
            return text;
        }, core::ConsoleAccess::Content);
}

}  // namespace

// The frame data exists from construction on and is not dropped by Release, which is why
// SubmitDraws uses it without a null test.
EffectsModule::EffectsModule() : m_frame(std::make_unique<rhi::VFXFrameData>()) {}
// Defined here because the header only forward-declares the managers, and unique_ptr needs their
// complete types to destroy them.
EffectsModule::~EffectsModule() = default;

// Publishes functions that read the members, not the pointers themselves: the engine calls this
// when the module joins, before Start has made any manager.
void EffectsModule::Publish(ModulePublisher& publisher) {
    publisher.Publish<rhi::ParticleManager>([this] { return m_particles.get(); });
    publisher.Publish<rhi::ParticleForceManager>([this] { return m_forces.get(); });
    publisher.Publish<rhi::VFXManager>([this] { return m_vfx.get(); });
    publisher.Publish<rhi::WeatherSystem>([this] { return m_weather.get(); });
    publisher.Publish<rhi::DecalManager>([this] { return m_decals.get(); });
    publisher.Publish<EffectsPlayback>([this] { return this; });
}

// Builds in three stages: the weather for every program, decals and trails for those that are not
// headless, and particles and VFX only when there is also a world. Stopping early is not a
// failure, so each path returns true.
bool EffectsModule::Start(Engine& engine) {
    m_weather = std::make_unique<rhi::WeatherSystem>();
    m_weather->ApplyPreset(rhi::WeatherKind::Clear);
    m_weather->timeOfDay.hours = 12.0f;
    core::Log<"App">(LogLevel::Info, "Runtime managers initialized (weather, camera{}{})",
                     engine.IsServer() ? "" : ", music, audio", engine.IsHeadless() ? "" : ", decals, cloth, rope");
    if (engine.IsHeadless()) {
        core::Log<"App">(LogLevel::Info, "Headless: particle, VFX, decal, cloth and rope systems skipped");
        return true;
    }
    m_decals = rhi::CreateDecalManager();
    m_trails = std::make_unique<rhi::TrailManager>();
    // The callbacks keep references to the trail manager and to this module, so both must stay
    // alive until Release unregisters the commands.
    RegisterTrailCommands(*m_trails);
    RegisterStatsCommand(*this, engine);
    core::World* world = engine.GetWorld();
    if (!world) return true;
    // Made before the particle system is registered, since the registration takes its pointer.
    m_forces = rhi::CreateParticleForceManager();
    m_particles = std::make_unique<rhi::ParticleManager>();
    rhi::particle_system::Register(*world, *m_particles, m_forces.get());
    rhi::ParticleForce wind;
    wind.type = rhi::ParticleForceType::Directional;
    wind.strength = 2.0f;
    wind.direction = {1.0f, 0.0f, 0.0f};
    // The wind has to be the first force added: Frame overwrites forces[0] with the weather's
    // wind. The strength and direction set here last only until then.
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
    // The editor session is looked up on each call, so one published after Start is still found.
    // Without a session, or with one that has no editor, the answer is false.
    m_vfx->SetPlayStatePredicate([&engine] {
        const EditorSession* editor = engine.Published<EditorSession>();
        return editor && editor->HasEditor() && editor->EditorIsPlaying();
    });
    rhi::vfx_component_system::Register(*world, *m_vfx);
    core::Log<"App">(LogLevel::Info, "VFX manager initialised + ECS bridge registered");
    return true;
}

void EffectsModule::FixedStep(Engine&, double step) {
    // Null when headless or without a world.
    if (!m_vfx) return;
    core::ScopedZone zone("VFXManager::Tick");
    m_vfx->Tick(static_cast<float>(step));
}

void EffectsModule::Frame(Engine& engine, double frameDelta) {
    // The weather exists from Start to Release, so this test also covers a frame outside that
    // span.
    if (!m_weather) return;
    m_weather->Update(static_cast<float>(frameDelta));
    const rhi::WeatherParams& weather = m_weather->current;
    // Steers the wind force added first in Start. A wind speed of 8 gives a strength of 4; the
    // turbulence behind it keeps its own values.
    if (m_forces && !m_forces->forces.empty()) {
        m_forces->forces[0].direction = weather.windDirection;
        m_forces->forces[0].strength = 0.5f * weather.windSpeed;
    }
    // Real time: decals age while the simulation is paused or dilated.
    if (m_decals) m_decals->Update(static_cast<float>(std::min(frameDelta, 0.25)));
    // The cap limits what one long frame can do: after a 3 second stall, trails and decals age by
    // 0.25 seconds instead of expiring all at once.
    if (m_trails) m_trails->Update(static_cast<float>(std::min(frameDelta, 0.25)));
    rhi::Renderer* renderer = engine.GetRenderer();
    // Tested after the ageing, so decals and trails still run out when there is no renderer.
    if (!renderer) return;
    // Must come before the ribbons: it clears the effects list, and ribbons added earlier would be
    // lost.
    SubmitDraws(*renderer);
    if (m_trails) AddTrailRibbons(*m_trails, renderer->CameraPosition(), renderer->EffectDraws());
    // Render tests light their scenes themselves, against fixed baselines.
    if (engine.IsRenderTest()) return;
    rhi::RendererSettings& settings = renderer->settings;
    // Pinning holds only the direction. The colour and intensity below still follow the time of
    // day and the weather.
    if (!settings.sunPinned) settings.sunDirection = m_weather->timeOfDay.SunDirection();
    settings.sunColor = m_weather->timeOfDay.SunColor() * weather.lightColor;
    settings.sunIntensity = 3.0f * weather.lightIntensity;
    renderer->SetAmbient(glm::vec3(0.4f, 0.45f, 0.6f) * weather.lightColor, 0.15f);
    settings.fogDensity = weather.fogDensity;
}

void EffectsModule::SubmitDraws(rhi::Renderer& renderer) {
    // Cleared even without a VFX manager, so the list built below never sees records from an
    // earlier frame.
    m_frame->Clear();
    if (m_vfx) rhi::ExtractVFXFrameData(*m_vfx, *m_frame);
    // These lines are appended, while the effects list is rebuilt from nothing. A second call
    // before the renderer's debug lines are emptied would add the segments twice.
    for (const rhi::VFXLineSegment& s : m_frame->segments) renderer.DebugLines().push_back({s.from, s.to, s.color});
    BuildEffectsDrawList(m_particles.get(), m_vfx.get(), m_frame.get(), m_decals.get(), renderer.EffectDraws());
}

bool EffectsModule::PlayEffect(const std::string& path, const glm::vec3& position) {
    if (!m_vfx) return false;
    const uint32_t system = m_vfx->LoadSystem(path);
    if (system == rhi::kNoVFXSlot) return false;
    const uint32_t instance = m_vfx->SpawnInstance(system, position);
    if (instance == rhi::kNoVFXSlot) return false;
    // The slot index alone does not identify an instance, because slots are reused. The generation
    // stored with it lets ClearEffects tell whether the slot still holds this one.
    m_played.push_back({instance, m_vfx->GetInstanceGeneration(instance)});
    return true;
}

void EffectsModule::ClearEffects() {
    // Only the instances played here: a slot reused since belongs to someone else.
    for (const auto& [instance, generation] : m_played) {
        // If slot 3 was played at generation 7 and now reports 8, it is left alone.
        if (m_vfx && m_vfx->GetInstanceGeneration(instance) == generation) m_vfx->DestroyInstance(instance);
    }
    m_played.clear();
    if (m_decals) m_decals->Clear();
}

void EffectsModule::SceneLoaded(core::World& world) {
    // Both calls return at once when their manager is missing, so this can run in a headless
    // program.
    BindSceneEmitters(world);
    LaySceneDecals(world);
}

void EffectsModule::LaySceneDecals(core::World& world) {
    if (!m_decals) return;
    // Runs before the new decals are laid and even if the scene has none, so nothing from the
    // previous scene remains. Decals with other tags stay.
    std::erase_if(m_decals->decals, [](const rhi::Decal& d) { return d.tag == kSceneDecalTag; });
    uint32_t laid = 0, refused = 0;
    world.Each<Transform, DecalComponent>([&](EntityID, Transform& t, DecalComponent& c) {
        const float n = glm::length(c.normal), tl = glm::length(c.tangent);
        // The length tests come first so that the divisions never meet a zero. The cross product
        // of the two unit vectors has the sine of their angle as its length: normal (0,2,0) with
        // tangent (0,5,0) gives 0 and is refused.
        const bool frame = n > 1e-4f && tl > 1e-4f && glm::length(glm::cross(c.normal / n, c.tangent / tl)) > 1e-3f;
        // NaN fails both comparisons and is refused like 0; exactly 1000 is accepted.
        const auto inRange = [](float v) { return v > 0.0f && v <= kMaxSceneDecalSize; };
        if (!frame || !inRange(c.width) || !inRange(c.height)) {
            ++refused;
            return;
        }
        m_decals->AddDecal(t.position, c.normal, c.tangent, {c.width, c.height}, kSceneDecalTag, c.colour, c.lifetime);
        ++laid;
    });
    if (laid > 0) core::Log<"App">(LogLevel::Info, "Scene decals: {} laid", laid);
    if (refused > 0) {
        core::Log<"App">(LogLevel::Warning,
                         "Scene decals: {} refused (a zero normal or tangent, a tangent along the normal, or a size "
                         "outside (0, {}] m)",
                         refused, kMaxSceneDecalSize);
    }
}

void EffectsModule::BindSceneEmitters(core::World& world) {
    if (!m_particles) return;
    // The previous scene's emitters went with it: their pools start over empty.
    std::vector<uint32_t> free = m_scenePools;
    // The list walked here is a copy. Emitters take indices out of it below, while m_scenePools
    // keeps every pool for later scenes.
    for (uint32_t index : free) {
        rhi::ParticlePool& pool = m_particles->GetPool(index);
        // Read before the refill, so the pool comes back with the same capacity and can be matched
        // by it.
        const uint32_t capacity = static_cast<uint32_t>(pool.particles.size());
        pool.particles.assign(capacity, rhi::Particle{});
        pool.spawnAccumulator = 0.0f;
        pool.Resize(capacity);
    }
    uint32_t emitters = 0, created = 0, refused = 0;
    world.Each<ParticleEmitterComponent>([&](EntityID, ParticleEmitterComponent& emitter) {
        ++emitters;
        // Only an equal capacity matches: an emitter of 500 particles does not take a free pool of
        // 1000.
        const auto same = std::find_if(free.begin(), free.end(), [&](uint32_t index) {
            return m_particles->GetPool(index).particles.size() == emitter.maxParticles;
        });
        if (same != free.end()) {
            emitter.poolIndex = *same;
            // Taken off the free list so that no second emitter gets the same pool.
            free.erase(same);
            return;
        }
        // Pools left free still count towards both limits, since they are kept until Release. With
        // 1000000 of the 1048576 slots in use, an emitter of 40000 fits and one of 50000 is
        // refused.
        if (m_scenePools.size() >= kScenePools || m_sceneSlots + emitter.maxParticles > kSceneParticleSlots) {
            emitter.poolIndex = rhi::kNoParticleSlot;  // names no pool: the system skips it
            ++refused;
            return;
        }
        emitter.poolIndex = m_particles->CreatePool(emitter.maxParticles);
        m_scenePools.push_back(emitter.poolIndex);
        m_sceneSlots += emitter.maxParticles;
        ++created;
    });
    // A scene without emitters logs nothing, but its predecessor's pools have already been
    // emptied.
    if (emitters == 0) return;
    // For ten emitters with two refused and three pools created, this reports 8 bound, 3 new and 5
    // reused.
    core::Log<"App">(LogLevel::Info, "Scene particle emitters: {} bound ({} new pool(s), {} reused)",
                     emitters - refused, created, emitters - refused - created);
    if (refused > 0) {
        core::Log<"App">(LogLevel::Warning,
                         "Scene particle emitters: {} left without a pool (scene pools are limited to {} pools and {} "
                         "particles)",
                         refused, kScenePools, kSceneParticleSlots);
    }
}

void EffectsModule::Release() {
    m_weather.reset();
    m_decals.reset();
    m_played.clear();
    if (m_trails) {
        // The trails exist exactly when Start registered the commands, so they serve as the test.
        // This has to precede their reset, because the callbacks refer to them.
        for (const char* name : kEffectsCommands) core::ConsoleSystem::Instance().UnregisterCommand(name);
    }
    m_trails.reset();
    m_vfx.reset();
    m_particles.reset();
    // These are indices into the particle manager just destroyed. Kept, they would name wrong
    // pools after another Start.
    m_scenePools.clear();
    m_sceneSlots = 0;
    m_forces.reset();
}

namespace {

// Its instances go now; the entities playing it load the new file at the next step.
bool ReloadEffect(Engine& engine, const std::string& path, AssetChangeSource) {
    // Returns false when the program has no effects module or no VFX manager, as in a headless
    // run.
    EffectsModule* effects = engine.Find<EffectsModule>();
    if (!effects || !effects->VFX()) return false;
    effects->VFX()->InvalidatePath(path);
    return true;
}
constexpr std::string_view kEffectKinds[] = {"Particle System"};
// Constructing this object registers the handler. The kinds array has static storage, so a view of
// it stays valid.
const RegisteredAssetReload kEffectReload({.name = "Effect", .kinds = kEffectKinds, .reload = &ReloadEffect});

const RegisteredModule<EffectsModule> kRegisteredEffectsModule("Effects", {});
}  // namespace

void EffectsModule::SceneLoaded(Engine& engine, const std::string&) {
    // The engine's notification leads to the overload that takes a world, and does nothing without
    // one.
    if (core::World* world = engine.GetWorld()) SceneLoaded(*world);
}

}  // namespace zorv::app
