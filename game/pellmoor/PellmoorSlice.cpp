// PellmoorSlice's life in the engine: the start-up order, the per-step order,
// the title-screen camera, the settings, the car mesh switch and Shutdown.

#include "game/pellmoor/PellmoorSlice.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "audio/AudioEngine.h"
#include "core/ConsoleSystem.h"
#include "core/Log.h"
#include "core/NumberParse.h"
#include "effects/WeatherSystem.h"
#include "game/pellmoor/PellmoorComponents.h"
#include "gameplay/CameraManager.h"
#include "physics/PhysicsWorld.h"
#include "platform/Window.h"
#include "rhi/Renderer.h"
#include "world/Components.h"
#include "world/Transform.h"
#include "world/World.h"

namespace zorv::game {
namespace {

using core::Log;
using core::LogLevel;

// Builds the whole game once, then advances it in fixed steps, and finally takes out what it left
// in systems that outlive it. Start-up runs from the ground and roads to the cars, crowd and
// effects, since later builders use what earlier ones made, and it ends on the title screen. Each
// step either holds the cars still, on the title or in a menu, or runs the full game chain with
// the camera last. The engine systems are reached through one stored context, and clearing it at
// shutdown turns later steps and saves into no-ops.
constexpr const char* kEarlyConsoleLines[] = {"r.radiant.indirect 0", "r.radiant.probes 0", "r.rt.ao 0",
                                              "r.rt.gi 0",            "r.ddgi 0",           "r.rt.reflections 0",
                                              "r.ssr 0",              "r.clouds 0",         "r.aerial 0",
                                              "r.fog 0"};
constexpr const char* kLateConsoleLines[] = {"r.radiant.global 0", "r.radiant.probes 0", "r.radiant.indirect 0"};

constexpr glm::vec4 kTrafficColors[5] = {{0.85f, 0.8f, 0.2f, 1.0f},
                                         {0.2f, 0.7f, 0.3f, 1.0f},
                                         {0.75f, 0.75f, 0.78f, 1.0f},
                                         {0.1f, 0.1f, 0.12f, 1.0f},
                                         {0.8f, 0.45f, 0.1f, 1.0f}};

// The result is dropped on purpose, so a console line that fails does not stop start-up.
void RunConsoleLine(const char* line) { (void)core::ConsoleSystem::Instance().Execute(line); }

bool Alive(const core::World* world, EntityID e) { return world && e.IsValid() && world->IsAlive(e); }

}  // namespace

PellmoorSlice::PellmoorSlice() = default;
PellmoorSlice::~PellmoorSlice() = default;

float PellmoorSlice::Random01() {
    // Relies on unsigned wrap-around, so the same seed gives the same sequence; an extra or
    // missing draw shifts every later one.
    m_randomSeed = m_randomSeed * 1664525u + 1013904223u;
    // The low 8 bits are dropped because a float holds 24 bits exactly. The result is therefore at
    // least 0 and never rounds up to 1. From seed 0 the first draw is about 0.236.
    return static_cast<float>(m_randomSeed >> 8) * (1.0f / 16777216.0f);
}

// Tiers outside 0 to 2, negative ones included, get the full crowd.
int32_t PellmoorSlice::CrowdSizeForTier(int32_t tier) {
    switch (tier) {
        case 0: return 120;
        case 1: return 200;
        case 2: return 350;
        default: return kMaxCrowd;
    }
}

std::optional<int32_t> PellmoorSlice::ParseCrowdOverride(std::string_view text) {
    // Only a whole number within the crowd the slice can hold counts.
    return core::ParseWhole<int32_t>(text, 0, kMaxCrowd);
}

// Returns false before anything is stored or built when the world or physics is missing. The other
// context members checked here are optional, and their steps are skipped when they are null.
bool PellmoorSlice::Initialize(const GameContext& context) {
    if (!context.world || !context.physicsWorld) {
        Log<"App">(LogLevel::Error, "PellmoorSlice::Initialize: world/physicsWorld missing");
        return false;
    }
    m_context = context;
    if (m_context.window) m_context.window->SetTitle("Pellmoor Slice");
    Log<"App">(LogLevel::Info, "=== PellmoorSlice (Phase 1: on-foot + 3rd-person cam) ===");
    // Needs the context for its path, and must come before ApplySettings so that the saved volume
    // and exposure are the ones applied.
    LoadProfile();
    for (const char* line : kEarlyConsoleLines) RunConsoleLine(line);
    InstallInputBindings();
    TakePresses();  // what was pressed before the game is not its

    BuildGround();
    BuildRoadNetwork();
    BuildRoads();
    BuildTrafficLights();
    CreatePlayer();
    CreateBuildingMesh();
    BuildBuildings();
    BuildNavGrid();

    CreateCarMesh();
    // A quaternion holds half the angle, so these 45-degree values make quarter turns: minus 90
    // degrees about Y for the red car and plus 90 for the blue.
    const float s = std::sin(-0.7854f), c = std::cos(-0.7854f);
    const glm::vec4 red{0.85f, 0.15f, 0.12f, 1.0f}, blue{0.15f, 0.35f, 0.8f, 1.0f};
    const glm::vec3 redAt{8.0f, 1.1f, 2.0f}, blueAt{-8.0f, 1.1f, -2.0f};
    const glm::quat redTurn(c, 0.0f, s, 0.0f), blueTurn(c, 0.0f, -s, 0.0f);  // w first
    const EntityID redCar = SpawnCar(redAt, redTurn, red);
    const EntityID blueCar = SpawnCar(blueAt, blueTurn, blue);
    // These four lists run in parallel: index 0 is the red car and index 1 the blue in each, so
    // they must be changed together.
    m_initialCars = {redCar, blueCar};
    m_initialCarColors = {red, blue};
    m_initialCarPositions = {redAt, blueAt};
    m_initialCarRotations = {redTurn, blueTurn};
    if (m_proceduralCarMesh != 0 || m_modelCarMesh != 0) {
        core::World& world = *m_context.world;
        for (EntityID car : m_initialCars)
            if (Alive(&world, car) && world.HasComponent<Transform>(car))
                world.GetComponent<Transform>(car).scale = glm::vec3(1.0f);
        // Comes after the first cars are spawned because it repaints existing cars, and it also
        // records the active mesh. The model is preferred when one was loaded.
        ApplyCarMesh(m_modelCarMesh != 0);
    }
    // Stepping by 7 spreads the cars over the lanes: with 10 lanes they start on 0, 7, 4, 1, 8 and
    // 5. The empty check also prevents a modulo by zero. The sixth car repeats the first colour.
    for (uint32_t i = 0; i < 6 && !m_lanes.empty(); ++i)
        SpawnTrafficCar((7 * i) % static_cast<uint32_t>(m_lanes.size()), kTrafficColors[i % 5]);
    // The handler captures this object, so Shutdown must unregister the command before the object
    // goes away.
    core::ConsoleSystem::Instance().RegisterCommand(
        "g.traffic",
        "Report the traffic cars on the roads and the pedestrians on the pavements; g.traffic run starts the "
        "street life where no title menu can (a run without screens).",
        [this](const std::vector<std::string>& args) { return TrafficCommandLine(args); });

    // Creates the chase camera, which UpdateTitleOrbit needs further down; without it that call
    // returns at once.
    SetupSunAndCamera();
    if (m_context.weather) {
        m_context.weather->ApplyPreset(rhi::WeatherKind::Clear);
        m_context.weather->timeOfDay.hours = 13.0f;
    }
    m_walkMesh.BuildGrid(glm::vec3(-48.0f, 0.0f, -48.0f), glm::vec3(48.0f, 0.0f, 48.0f), 2.0f);
    CreatePedMesh();
    SetupCrowd();

    m_crowdSize = CrowdSizeForTier(m_context.mobileTier);
    // An override replaces the tier's size only when it parses within range. Zero is accepted and
    // gives empty pavements; a refused value is logged and the tier's size stays.
    if (const std::optional<std::string>& peds = m_context.crowdOverride) {
        if (const std::optional<int32_t> crowd = ParseCrowdOverride(*peds)) {
            m_crowdSize = *crowd;
            Log<"App">(LogLevel::Info, "PellmoorSlice: --peds={} overrides the crowd size", m_crowdSize);
        } else {
            Log<"App">(LogLevel::Warning, "--peds={} out of range (0..{}); using default ({} pedestrians)", *peds,
                       kMaxCrowd, m_crowdSize);
        }
    }
    SpawnPedestrians(m_crowdSize);
    PlacePickups();
    PlaceMissionGiver();
    PlaceGunShop();
    PlaceStreetLights();

    CreateSnowPool();
    CreateRainPool();
    CreateRipplePool();
    CreateTireTrackPool();
    CreateLightning();

    ApplySettings();
    for (const char* line : kLateConsoleLines) RunConsoleLine(line);
    if (m_context.renderer) m_context.renderer->settings.ssaoEnabled = false;
    // A zero step puts the camera on its orbit without advancing it, so the first frame does not
    // show the starting pose from SetupSunAndCamera.
    UpdateTitleOrbit(0.0f);
    SetupMenus();
    Log<"App">(LogLevel::Info,
               "PellmoorSlice ready. WASD move, mouse look, Space jump, Shift sprint, F enter/exit car, LMB shoot. {} "
               "pedestrians.",
               m_crowdSize);
    return true;
}

void PellmoorSlice::CreateLightning() {
    core::World& world = *m_context.world;
    m_lightning = world.CreateEntity();
    Transform t;
    t.position = {0.0f, 60.0f, 0.0f};
    world.AddComponent(m_lightning, t);
    PointLightComponent light;
    light.color = {0.85f, 0.9f, 1.0f};
    // The light exists from the start but gives nothing until its intensity is raised.
    light.intensity = 0.0f;
    light.radius = 320.0f;
    light.constantAttenuation = 1.0f;
    light.linearAttenuation = 0.09f;
    light.quadraticAttenuation = 0.032f;
    world.AddComponent(m_lightning, light);
    NameComponent name;
    std::snprintf(name.name, sizeof(name.name), "Lightning");
    world.AddComponent(m_lightning, name);
}

void PellmoorSlice::SetupSunAndCamera() {
    core::World& world = *m_context.world;
    m_sun = world.CreateEntity();
    Transform t;
    t.position = {0.0f, 60.0f, 0.0f};
    world.AddComponent(m_sun, t);
    DirectionalLightComponent sun;
    sun.direction = glm::normalize(glm::vec3(0.35f, 0.85f, 0.4f));
    sun.color = {1.0f, 0.97f, 0.9f};
    sun.intensity = 3.5f;
    sun.castShadows = true;
    world.AddComponent(m_sun, sun);
    NameComponent name;
    std::snprintf(name.name, sizeof(name.name), "Sun");
    world.AddComponent(m_sun, name);

    // Leaving here keeps m_chaseCamera unset, and the camera steps check for that. The sun is
    // already in place by then.
    if (!m_context.cameras) {
        Log<"App">(LogLevel::Warning, "PellmoorSlice: no CameraManager in context; using fly camera");
        return;
    }
    gameplay::CameraEntry chase;
    chase.name = "PellmoorChaseCam";
    chase.priority = 100;
    chase.active = true;
    chase.position = {0.0f, 3.0f, -6.0f};
    chase.rotation = glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    chase.fov = 65.0f;
    m_chaseCamera = static_cast<int32_t>(m_context.cameras->AddCamera(chase));
}

void PellmoorSlice::Update(double fixedDt) {
    if (!m_context.world) return;
    // On the title or under a menu the presses are the menus': taken, not acted on.
    TakePresses();
    // Time runs on the title and in menus too, so anything driven by m_totalTime moves on across a
    // pause instead of resuming where it stood.
    m_totalTime += fixedDt;
    const float dt = static_cast<float>(fixedDt);
    if (m_gamePhase == GamePhase::Title) {
        UpdateTitleOrbit(dt);
        HoldCarsStill(dt);
        return;
    }
    if (m_gamePhase == GamePhase::InMenu) {
        HoldCarsStill(dt);
        return;
    }
    // Settled first, so that a change between car and foot decides which of the two is driven in
    // this same step.
    HandleEnterExit();
    UpdateTrafficLightLamps(dt);
    UpdateCars(dt);
    // In a car the walking step is skipped, so the physics character is not moved by it.
    if (!m_inCar) UpdatePlayerOnFoot(dt);
    UpdatePlayerModel(dt);
    UpdatePedestrians(dt);
    UpdatePolicePresence(dt);
    UpdatePickups(dt);
    UpdateDayNight(dt);
    UpdateWeapons(dt);
    UpdatePuffs(dt);
    UpdateCarAudio(dt);
    UpdateCrowdAudio(dt);
    UpdateSirenAudio(dt);
    UpdateAmbienceAudio(dt);
    UpdateWeatherCycle(dt);
    UpdateWeatherLevels(dt);
    UpdateWeatherAudio(dt);
    UpdateSnowParticles(dt);
    UpdateRainParticles(dt);
    UpdateRipples(dt);
    UpdateWeatherSurfaces(dt);
    // Runs after UpdatePolicePresence, so arrest and ramming use this step's stars and list of
    // police cars.
    UpdatePlayerHealth(dt);
    UpdateMissionProgress(dt);
    // Last, so the camera follows the position reached in this step, including a respawn, instead
    // of trailing one step behind.
    UpdateFollowCamera(dt);
}

// The order matters: saving, removing cars and retiring the camera all reach through the context,
// so it is cleared at the very end.
void PellmoorSlice::Shutdown() {
    core::ConsoleSystem& console = core::ConsoleSystem::Instance();
    for (const char* command : kCommands) console.UnregisterCommand(command);
    console.UnregisterCommand("g.traffic");
    StopMotionPlayer();
    ReleaseMenus();
    if (m_context.window) m_context.window->SetRelativeMouseMode(false);
    // Must come while the context still has its world, because SaveProfile returns without writing
    // when there is none.
    SaveProfile();
    StopAllLoops();
    // The physics world outlives the game: the cars' vehicles and bodies go with it.
    for (const EntityID car : std::vector<EntityID>(m_cars)) RemoveCar(car);
    // Cleared after the cars are removed, so no id of a destroyed car is left as the current one.
    m_inCar = false;
    m_currentCar = {};
    // The input system outlives the game: a later session must not find this context twice.
    RemoveInputBindings();
    // The index is checked against the list before use. The entry is switched off and given a
    // priority of -1, so that it no longer competes with other cameras.
    if (m_context.cameras && m_chaseCamera >= 0 &&
        static_cast<size_t>(m_chaseCamera) < m_context.cameras->cameras.size()) {
        gameplay::CameraEntry& entry = m_context.cameras->cameras[static_cast<size_t>(m_chaseCamera)];
        entry.active = false;
        entry.priority = -1;
    }
    // The physics world outlives the game: a later session would meet this capsule at the spawn point.
    if (m_context.physicsWorld && m_playerCharacter >= 0)
        m_context.physicsWorld->RemoveCharacter(static_cast<uint32_t>(m_playerCharacter));
    m_playerCharacter = -1;
    // The chase camera's entry stays in the manager: the index no longer names ours.
    m_chaseCamera = -1;
    // With the world gone from the context, a late Update returns at once and a second Shutdown
    // saves nothing.
    m_context = GameContext{};
}

void PellmoorSlice::ApplySettings() {
    if (m_context.audio) m_context.audio->SetMasterVolume(volume);
    char line[64];
    // Exposure reaches the renderer as text with two decimals, so 1.256 is applied as 1.26. The
    // stored setting keeps its full precision.
    std::snprintf(line, sizeof(line), "r.exposure %.2f", static_cast<double>(exposure));
    RunConsoleLine(line);
}

void PellmoorSlice::UpdateTitleOrbit(float dt) {
    if (m_chaseCamera < 0 || !m_context.cameras) return;
    // At 0.11 radians a second one lap takes about 57 seconds.
    m_titleOrbitAngle += 0.11f * dt;
    const glm::vec3 p{42.0f * std::sin(m_titleOrbitAngle), 22.0f, 42.0f * std::cos(m_titleOrbitAngle)};
    // The camera looks at a point 2 units above the origin. Radius 42 and a height difference of
    // 20 keep this distance at about 46.5, so it cannot be zero when used as a divisor.
    const float d = glm::length(p - glm::vec3(0.0f, 2.0f, 0.0f));
    const float yaw = std::atan2(-p.x / d, -p.z / d);
    // The downward tilt towards that point: 20 over 46.5 gives about 25 degrees.
    const float pitch = std::asin(std::clamp(20.0f / d, -1.0f, 1.0f));
    // The tilt is applied before the turn about the vertical, which keeps the horizon level all
    // the way round.
    const glm::quat rotation =
        glm::angleAxis(yaw, glm::vec3(0.0f, 1.0f, 0.0f)) * glm::angleAxis(pitch, glm::vec3(1.0f, 0.0f, 0.0f));
    gameplay::CameraEntry* entry = m_context.cameras->GetCamera(static_cast<uint32_t>(m_chaseCamera));
    if (!entry) return;
    entry->position = p;
    entry->priority = 100;
    entry->active = true;
    entry->rotation = rotation;
}

void PellmoorSlice::ApplyCarMesh(bool useModel) {
    core::World* world = m_context.world;
    if (!world) return;
    // Asking for the model when none was loaded falls back to the procedural mesh.
    const bool model = useModel && m_modelCarMesh != 0;
    const uint32_t mesh = model ? m_modelCarMesh : m_proceduralCarMesh;
    const uint32_t texture = model ? m_carPaletteTexture : 0u;
    // With no mesh to switch to, the cars, the active mesh and the flag all stay as they were.
    if (mesh == 0) return;
    m_activeCarMesh = mesh;
    for (EntityID car : m_cars) {
        if (!Alive(world, car)) continue;
        if (world->HasComponent<MeshComponent>(car)) world->GetComponent<MeshComponent>(car).meshID = mesh;
        // The paint is taken from the damage component so that switching meshes keeps each car's
        // own colour; a car without one turns white.
        const glm::vec4 paint = world->HasComponent<CarDamageComponent>(car)
                                    ? world->GetComponent<CarDamageComponent>(car).paintColor
                                    : glm::vec4(1.0f);
        if (world->HasComponent<MaterialParamsComponent>(car)) {
            MaterialParamsComponent& look = world->GetComponent<MaterialParamsComponent>(car);
            look.baseColorTexture = texture;
            look.baseColor = paint;
        }
    }
    // Records what was applied, not what was asked for, so a fallback reads as procedural.
    m_carMeshIsModel = model;
}

}  // namespace zorv::game
