/*
 * Runs the physics side of the engine through the module's life cycle. Prepare may build the
 * physics world on a worker; Start waits for it, initializes it, hooks it and the collider shape
 * cache into the ECS, then sets up destruction, cloth and ropes. Cloth and ropes advance once per
 * frame, while rigid bodies are stepped by the world's fixed-step systems. Stop takes things down
 * in dependency order, and Release frees the managers it leaves behind. A reload hook also tags
 * bodies whose physical material changed so that they are rebuilt.
 */
#include "app/physics/PhysicsModule.h"

#include <cstdio>
#include <cstring>
#include <string_view>

#include <glm/vec3.hpp>

#include "app/content/AssetFileChanges.h"
#include "app/engine/Engine.h"
#include "app/physics/MeshColliderShapes.h"
#include "app/engine/ModuleRegistry.h"
#include "app/demo/PhysicsTestCommands.h"
#include "core/ConsoleSystem.h"
#include "core/Log.h"
#include "gameplay/ShatterDestructibleManager.h"
#include "physics/ClothSimulator.h"
#include "physics/FractureManager.h"
#include "physics/PhysicalMaterialRegistry.h"
#include "physics/PhysicsSystems.h"
#include "physics/PhysicsWorld.h"
#include "physics/RopeSimulator.h"
#include "rhi/assets/ModelLoadReads.h"
#include "world/Components.h"
#include "world/World.h"

namespace zorv::app {

using core::LogLevel;

// Defaulted here rather than in the header, where the types held by unique_ptr are only
// forward-declared and could not be deleted.
PhysicsModule::PhysicsModule() = default;
PhysicsModule::~PhysicsModule() = default;

namespace {

// Prepare and Start both take their settings from here, so the memory built ahead and the later
// Initialize see the same limits.
physics::PhysicsWorldSettings EngineWorldSettings() {
    physics::PhysicsWorldSettings settings;
    settings.gravity = {0.0f, -9.81f, 0.0f};
    settings.maxBodies = 10240;
    settings.maxBodyPairs = 10240;
    settings.maxContactConstraints = 10240;
    settings.fixedTimeStep = 1.0f / 60.0f;
    settings.collisionSteps = 1;
    return settings;
}

std::string StatPhysics(const physics::PhysicsWorld* physicsWorld) {
    if (!physicsWorld || !physicsWorld->IsInitialized()) return "Physics not initialized";
    const glm::vec3 g = physicsWorld->GetSettings().gravity;
    char buffer[256];
    std::snprintf(buffer, sizeof(buffer), "Physics: gravity=(%.1f, %.1f, %.1f)", g.x, g.y, g.z);
    return buffer;
}

}  // namespace

void PhysicsModule::RegisterCommands(Engine& engine, CommandBlock block, ModuleCommands& commands) {
    if (block == CommandBlock::PhysicsStats) {
        // The lambda reads m_physicsWorld when the command runs, so it follows the world through
        // Start and Stop; with no world it replies with a plain message.
        commands.Register("stat.physics", "Show physics stats",
                          [this](const std::vector<std::string>&) { return StatPhysics(m_physicsWorld.get()); },
                          core::ConsoleAccess::Content);
    } else if (block == CommandBlock::PhysicsTests) {
        commands.Take([this, &engine] {
            RegisterFractureTestCommand(engine, [this] { return GetFractureManager(); });
            RegisterShatterTestCommand(engine, [this] { return GetDestructibleManager(); });
        });
    }
}

// The collision memory is built on a worker while the main thread prepares the rest.
void PhysicsModule::Prepare(Engine&) {
    // Does nothing once a world exists or is being built, so a second call cannot replace one that
    // a worker is still using.
    if (m_physicsWorld || m_prepared) return;
    m_prepared = std::make_unique<physics::PhysicsWorld>();
    core::JobSystem& jobs = core::JobSystem::Instance();
    // The job gets a raw pointer while m_prepared keeps ownership, so the world must stay alive
    // and untouched until FinishPrepare has waited for the job.
    physics::PhysicsWorld* prepared = m_prepared.get();
    if (jobs.IsStarted()) m_preparing = jobs.Submit([prepared] { prepared->Prepare(EngineWorldSettings()); });
    else prepared->Prepare(EngineWorldSettings());
}

void PhysicsModule::FinishPrepare(Engine&) {
    if (m_preparing) core::JobSystem::Instance().Wait(m_preparing);
    m_preparing = {};
}

bool PhysicsModule::Start(Engine& engine) {
    FinishPrepare(engine);
    core::World& world = *engine.GetWorld();
    // Without an earlier Prepare a fresh world is made here. A world that fails Initialize stays
    // in m_physicsWorld, so its users test IsInitialized as well as the pointer.
    m_physicsWorld = m_prepared ? std::move(m_prepared) : std::make_unique<physics::PhysicsWorld>();
    const physics::PhysicsWorldSettings settings = EngineWorldSettings();
    if (m_physicsWorld->Initialize(settings)) {
        // Bodies for RigidBodyComponent entities, stepped inside the world's fixed-step systems.
        physics::physics_system::Register(world, *m_physicsWorld);
        m_meshShapes = std::make_unique<MeshColliderShapes>(*m_physicsWorld);
        // The provider holds a raw pointer to the cache, so Stop clears the provider before it
        // destroys m_meshShapes.
        physics::physics_system::SetColliderShapeProvider(
            [shapes = m_meshShapes.get()](core::World& w, EntityID e, RigidBodyComponent& body) {
                return shapes->Build(w, e, body);
            });
        core::Log<"Physics">(LogLevel::Info, "Physics system initialized and registered");
        // What the simulation really uses, after project and world overrides.
        core::ConsoleSystem::Instance().RegisterCommand(
            "physics.gravity", "Print the gravity the physics world simulates with.",
            [this](const std::vector<std::string>&) -> std::string {
                if (!m_physicsWorld || !m_physicsWorld->IsInitialized()) return "no physics world";
                const glm::vec3 g = m_physicsWorld->GetSettings().gravity;
                char reply[96];
                std::snprintf(reply, sizeof(reply), "physics gravity %.2f %.2f %.2f", static_cast<double>(g.x),
                              static_cast<double>(g.y), static_cast<double>(g.z));
                return std::string(reply);
            }, core::ConsoleAccess::Content);
    } else {
        core::Log<"Physics">(LogLevel::Warning, "Physics initialization failed — continuing without physics");
    }
    StartDestruction(engine);
    return true;
}

// Fracture debris and destructibles run on the ECS world even without a physics
// world (the destructible manager then refuses new objects).
void PhysicsModule::StartDestruction(Engine& engine) {
    core::World& world = *engine.GetWorld();
    m_fractureManager = std::make_unique<physics::FractureManager>();
    m_fractureManager->activeDebris = 0;
    m_fractureManager->seed = 1337;
    physics::fracture_system::Register(world, *m_fractureManager);
    m_destructibleManager = std::make_unique<gameplay::ShatterDestructibleManager>(
        &world, m_physicsWorld && m_physicsWorld->IsInitialized() ? m_physicsWorld.get() : nullptr);
    gameplay::shatter_destruction_system::Register(world, *m_destructibleManager);
    // Cloth and ropes are visual: a headless run has none.
    if (!engine.IsHeadless()) {
        m_clothSimulator = std::make_unique<physics::ClothSimulator>();
        m_ropeSimulator = std::make_unique<physics::RopeSimulator>();
    }
}

void PhysicsModule::Frame(Engine&, double frameDelta) {
    // No weather system yet, so the wind is calm.
    const glm::vec3 gravity(0.0f, -9.81f, 0.0f);
    const glm::vec3 wind(0.0f);
    // Cloth and ropes advance by the length of the frame, not by the fixed 1/60 s step of the
    // physics world.
    const float dt = static_cast<float>(frameDelta);
    if (m_clothSimulator) m_clothSimulator->Step(dt, gravity, wind);
    if (m_ropeSimulator) m_ropeSimulator->Step(dt, gravity, wind);
}

void PhysicsModule::EndFrame(Engine&, double, double) { rhi::AgeModelReadsOfLoad(); }

void PhysicsModule::Stop(Engine&) {
    // Destructible pieces own bodies in the physics world: remove them first.
    if (m_destructibleManager) m_destructibleManager->Clear();
    m_clothSimulator.reset();
    m_ropeSimulator.reset();
    // The cached shapes die with the physics world.
    physics::physics_system::SetColliderShapeProvider({});
    m_meshShapes.reset();
    core::ConsoleSystem::Instance().UnregisterCommand("physics.gravity");
    if (m_physicsWorld) {
        // The physics world logs its own "Physics world shut down".
        m_physicsWorld->Shutdown();
        m_physicsWorld.reset();
    }
}

// StartDestruction passed both managers by reference to their ECS systems; they outlive Stop,
// which only clears the destructibles.
void PhysicsModule::Release() {
    m_destructibleManager.reset();
    m_fractureManager.reset();
}

// Only gathers the entities, which lets a caller add components after the walk instead of changing
// archetypes during it.
std::vector<EntityID> CollectBodiesWithPhysicalMaterial(core::World& world, const std::string& path) {
    std::vector<EntityID> bodies;
    world.Each<RigidBodyComponent>([&](EntityID e, RigidBodyComponent& body) {
        // The name sits in a fixed-size array; strnlen stops at its end, so a name that fills it
        // without a terminator is still read within bounds.
        const std::string_view named(body.physicalMaterial, strnlen(body.physicalMaterial, sizeof(body.physicalMaterial)));
        if (named == path) bodies.push_back(e);
    });
    return bodies;
}

// Takes ownership of the world as it is: no Initialize, no system registration and no shape
// provider. A world held before is destroyed.
void PhysicsModule::SetPhysicsWorldForTesting(std::unique_ptr<physics::PhysicsWorld> physicsWorld) {
    m_physicsWorld = std::move(physicsWorld);
}

namespace {

// Read again, and a tagged body is rebuilt by the physics step, reading the material again.
bool ReloadPhysicalMaterial(Engine& engine, const std::string& path, AssetChangeSource) {
    core::World* world = engine.GetWorld();
    // ".zorvphysm" alone names no physical material.
    if (!world || path.rfind('.') == 0) return false;
    // The registry's entry is dropped before the bodies are tagged, so that their rebuild does not
    // pick up the old values.
    physics::PhysicalMaterialRegistry::Instance().Forget(path);
    for (const EntityID e : CollectBodiesWithPhysicalMaterial(*world, path)) {
        // A body that already carries the tag is left as it is.
        if (!world->HasComponent<PhysicsBodyTag>(e)) world->AddComponent(e, PhysicsBodyTag{});
    }
    // Counts as reloaded even when no body names the material.
    return true;
}
constexpr std::string_view kPhysicalMaterialKinds[] = {"Physical Material"};
// An editor's save reloads a physical material; the watch has never carried them.
const RegisteredAssetReload kPhysicalMaterialReload(
    {.name = "Physical Material", .kinds = kPhysicalMaterialKinds, .watched = false, .reload = &ReloadPhysicalMaterial});

const RegisteredModule<PhysicsModule> kRegisteredPhysicsModule("Physics", {});
}  // namespace

}  // namespace zorv::app
