// The engine's effects module: the particle system with its two global forces
// and the VFX manager with its ECS bridge, ticked each fixed step; none of it
// in headless runs.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "app/content/AssetFileChanges.h"
#include "app/effects/EffectsModule.h"
#include "app/engine/Engine.h"
#include "effects/DecalManager.h"
#include "effects/ParticleForce.h"
#include "effects/VFXManager.h"
#include "effects/WeatherSystem.h"
#include "rhi/Renderer.h"
#include "tests/core/CapturedLog.h"
#include "tests/core/TempFolder.h"
#include "world/Components.h"
#include "world/Transform.h"
#include "world/World.h"

namespace {

using zorv::app::Engine;

// Tests call Begin themselves instead of a SetUp, because each one chooses headless or not before
// the module starts. The log is declared ahead of the engine, so it is already capturing when the
// engine is built and outlives it.
struct EffectsModuleTest : ::testing::Test {
    zorv::test::CapturedLog log;
    zorv::test::TempFolder dir{"effects_module"};
    Engine engine;
    // The world has to be in place before Start, which registers the effects systems in it. A
    // failed ASSERT_TRUE in here leaves only Begin; the test body still goes on.
    void Begin(bool headless) {
        engine.SetModeForTesting(headless, false, dir.Path().string());
        engine.SetWorldForTesting(std::make_unique<zorv::core::World>());
        ASSERT_TRUE(engine.Find<zorv::app::EffectsModule>()->Start(engine));
    }
    // The world goes first, because its systems work on the managers that Release then gives up.
    void TearDown() override {
        engine.SetWorldForTesting(nullptr);
        engine.Find<zorv::app::EffectsModule>()->Release();
    }
    // The first system of that name decides: it must be in phase 1 and have the given priority. An
    // unknown name gives false.
    bool HasSystem(const char* name, int priority) {
        for (const zorv::core::SystemDescriptor& s : engine.GetWorld()->GetSystems())
            if (s.name == name) return s.phase == 1 && s.priority == priority;
        return false;
    }
};

TEST_F(EffectsModuleTest, HeadlessSkipsParticlesAndVFX) {
    Begin(true);
    EXPECT_TRUE(log.Contains("Headless: particle, VFX, decal, cloth and rope systems skipped"));
    EXPECT_EQ(engine.Find<zorv::app::EffectsModule>()->VFX(), nullptr);
    EXPECT_EQ(engine.Find<zorv::app::EffectsModule>()->Particles(), nullptr);
    EXPECT_EQ(engine.Find<zorv::app::EffectsModule>()->Decals(), nullptr);
    EXPECT_FALSE(HasSystem("ParticleUpdate", 50));
    // With no managers to tick, the fixed step must simply return.
    engine.Find<zorv::app::EffectsModule>()->FixedStep(engine, 1.0 / 60.0);
    // The weather runs in every mode, from a clear noon.
    zorv::rhi::WeatherSystem* weather = engine.Find<zorv::app::EffectsModule>()->Weather();
    ASSERT_NE(weather, nullptr);
    EXPECT_EQ(weather->current.windSpeed, 2.0f);
    EXPECT_EQ(weather->timeOfDay.hours, 12.0f);
    // The clock runs in real time: 36 s / 3600 = 0.01 h, so noon becomes 12.01. The long frame
    // counts in full here, unlike the ageing of decals.
    engine.Find<zorv::app::EffectsModule>()->Frame(engine, 36.0);
    EXPECT_NEAR(weather->timeOfDay.hours, 12.01f, 1e-4f);
}

TEST_F(EffectsModuleTest, TheWindForceFollowsTheWeather) {
    Begin(false);
    zorv::rhi::WeatherSystem& weather = *engine.Find<zorv::app::EffectsModule>()->Weather();
    weather.SetWeather(zorv::rhi::WeatherKind::Storm, 1.0f);
    // Written after SetWeather, so that the one-second blend ends on this direction and not on the
    // storm's own.
    weather.target.windDirection = {0.0f, 0.0f, 1.0f};
    engine.Find<zorv::app::EffectsModule>()->Frame(engine, 0.5);
    EXPECT_EQ(engine.Find<zorv::app::EffectsModule>()->Forces()->forces[0].strength, 1.0f) << "the wind changes when the blend ends";
    // The second half second completes the blend, and only now do strength and direction reach the
    // wind force, both at once. The turbulence force beside it stays at 0.5.
    engine.Find<zorv::app::EffectsModule>()->Frame(engine, 0.5);
    EXPECT_EQ(engine.Find<zorv::app::EffectsModule>()->Forces()->forces[0].strength, 7.5f);
    EXPECT_EQ(engine.Find<zorv::app::EffectsModule>()->Forces()->forces[0].direction, glm::vec3(0, 0, 1));
    EXPECT_EQ(engine.Find<zorv::app::EffectsModule>()->Forces()->forces[1].strength, 0.5f);
}

// The VFX manager's set-up hands it the engine's answer to whether play-in-editor
// runs: no editor, no play.
TEST_F(EffectsModuleTest, TheVfxManagerAsksTheEngineWhetherPlayInEditorRuns) {
    zorv::rhi::VFXManager loose;
    EXPECT_FALSE(loose.IsPlayInEditorRunning()) << "a manager nobody set up answers false";
    Begin(false);
    zorv::rhi::VFXManager* vfx = engine.Find<zorv::app::EffectsModule>()->VFX();
    ASSERT_NE(vfx, nullptr);
    EXPECT_FALSE(vfx->IsPlayInEditorRunning()) << "a program without an editor never plays in it";
    bool playing = true;
    // Replaces the engine's answer. The lambda holds the flag by reference, so flipping the flag
    // shows that the manager asks anew on each call and keeps no earlier answer.
    vfx->SetPlayStatePredicate([&playing] { return playing; });
    EXPECT_TRUE(vfx->IsPlayInEditorRunning());
    playing = false;
    EXPECT_FALSE(vfx->IsPlayInEditorRunning());
}

TEST_F(EffectsModuleTest, DecalsAgeInRealTimeClampedPerFrame) {
    Begin(false);
    zorv::rhi::DecalManager* decals = engine.Find<zorv::app::EffectsModule>()->Decals();
    ASSERT_NE(decals, nullptr);
    EXPECT_EQ(decals->maxDecals, 1024u);
    decals->AddDecal({0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {1, 1}, 0, glm::vec4(1.0f), 1.0f);
    engine.Find<zorv::app::EffectsModule>()->Frame(engine, 5.0);  // a long hitch ages it by a quarter second only
    ASSERT_EQ(decals->decals.size(), 1u);
    EXPECT_FLOAT_EQ(decals->decals[0].age, 0.25f);
    EXPECT_EQ(decals->instances.size(), 1u);
}

TEST_F(EffectsModuleTest, AnEffectComponentSpawnsAndSimulatesParticles) {
    Begin(false);
    EXPECT_TRUE(HasSystem("ParticleUpdate", 50));
    EXPECT_TRUE(HasSystem("vfx_component_system", 100));
    ASSERT_NE(engine.Find<zorv::app::EffectsModule>()->Forces(), nullptr);
    ASSERT_EQ(engine.Find<zorv::app::EffectsModule>()->Forces()->forces.size(), 2u);
    EXPECT_EQ(engine.Find<zorv::app::EffectsModule>()->Forces()->forces[0].type, zorv::rhi::ParticleForceType::Directional);
    EXPECT_EQ(engine.Find<zorv::app::EffectsModule>()->Forces()->forces[1].type, zorv::rhi::ParticleForceType::Turbulence);
    EXPECT_TRUE(log.Contains("Particle system registered with force manager (2 global forces)"));
    EXPECT_TRUE(log.Contains("VFX manager initialised + ECS bridge registered"));

    const std::string path = dir / "Sparks.zorvvfx";
    // Both vectors of the module are equal, which gives each particle the same velocity of one
    // unit per second upwards; the height check below relies on it.
    zorv::test::WriteTextFile(path, R"({"type": "vfxSystem", "emitters": [{"name": "Sparks", "spawnRate": 90,
        "modules": [{"type": 1, "vecA": [0, 1, 0], "vecB": [0, 1, 0]}]}]})");
    zorv::core::World& world = *engine.GetWorld();
    const zorv::EntityID e = world.CreateEntity();
    zorv::Transform t;
    t.position = {2, 0, 0};
    world.AddComponent<zorv::Transform>(e, t);
    zorv::VFXComponent c;
    // Copies at most one byte less than the array holds, because strncpy writes no terminator when
    // the source fills the count.
    std::strncpy(c.path, path.c_str(), sizeof(c.path) - 1);
    world.AddComponent<zorv::VFXComponent>(e, c);
    // The order matters: RunSystems lets the bridge spawn the entity's instance, and FixedStep
    // then simulates it in the same pass. The other way round the first pass would tick nothing,
    // leaving 29 steps instead of 30.
    for (int i = 0; i < 30; ++i) {
        world.RunSystems(1.0 / 60.0);
        engine.Find<zorv::app::EffectsModule>()->FixedStep(engine, 1.0 / 60.0);
    }
    zorv::rhi::VFXManager& vfx = *engine.Find<zorv::app::EffectsModule>()->VFX();
    // Read back from the world, where the bridge wrote the slot; the local component was only the
    // source for adding it.
    const uint32_t instance = world.GetComponent<zorv::VFXComponent>(e).instance;
    ASSERT_NE(vfx.GetRuntime(instance), nullptr);
    const uint32_t alive = vfx.GetRuntime(instance)->GetAliveCount();
    // 90 per second over 30 steps of 1/60 s makes 45. Each step adds 1.5, and rounding in that sum
    // may hold the last particle back, so 44 passes too.
    EXPECT_GE(alive, 44u);
    EXPECT_LE(alive, 45u);
    const zorv::rhi::Particle& first = vfx.GetParticleManager(instance)->GetPool(0).particles[0];
    // The first particle is born in the first step and already moves in it: 30 steps of 1/60 at
    // speed 1 give 0.5. Its x stays at the entity's 2.
    EXPECT_NEAR(first.position.y, 30.0f / 60.0f, 1e-4f);
    EXPECT_NEAR(first.position.x, 2.0f, 1e-6f);

    // The file is saved again: its instance goes and the entity plays the new document from the next step.
    zorv::test::WriteTextFile(path, R"({"emitters": [{"name": "Saved", "spawnRate": 0}]})");
    EXPECT_EQ(zorv::app::ApplyAssetChange(engine, path, "", zorv::app::AssetChangeSource::Save), "Effect");
    // The instance is gone as soon as the change is applied, before any system runs. The next
    // RunSystems alone brings the new one, with no fixed step needed.
    EXPECT_EQ(vfx.GetRuntime(instance), nullptr);
    world.RunSystems(1.0 / 60.0);
    // Fetched again, since the reload gives the component a new system and instance; the old slot
    // number must not be used for them.
    const zorv::VFXComponent& reloaded = world.GetComponent<zorv::VFXComponent>(e);
    ASSERT_NE(vfx.GetSystem(reloaded.system), nullptr);
    EXPECT_EQ(vfx.GetSystem(reloaded.system)->emitters[0].name, "Saved");
    EXPECT_NE(vfx.GetRuntime(reloaded.instance), nullptr);
}

// Each frame the module hands the renderer its effects: the scene emitters'
// CPU particles as one batch, every VFX instance (an entity's and one played by
// path) as a batch of its own, the decals as boxes; ClearEffects takes back
// only what PlayEffect started.
TEST_F(EffectsModuleTest, TheFramesEffectsReachTheRenderersList) {
    Begin(false);
    const std::string path = dir / "Puff.zorvvfx";
    // A single burst of 5 with no further spawning and a life of 10 seconds keeps the count at
    // exactly 5 through the ten steps below.
    zorv::test::WriteTextFile(path, R"({"emitters": [{"name": "Puff", "spawnRate": 0, "spawnBurst": 5, "defaultLifetime": 10}]})");
    zorv::core::World& world = *engine.GetWorld();
    const zorv::EntityID fx = world.CreateEntity();
    world.AddComponent<zorv::Transform>(fx, zorv::Transform{});
    zorv::VFXComponent c;
    std::strncpy(c.path, path.c_str(), sizeof(c.path) - 1);
    world.AddComponent<zorv::VFXComponent>(fx, c);
    const zorv::EntityID emitter = world.CreateEntity();
    world.AddComponent<zorv::Transform>(emitter, zorv::Transform{});
    zorv::ParticleEmitterComponent scene;
    scene.spawnRate = 60.0f;
    scene.poolIndex = engine.Find<zorv::app::EffectsModule>()->Particles()->CreatePool(64);  // as game code gives its emitters pools
    world.AddComponent<zorv::ParticleEmitterComponent>(emitter, scene);
    // Spawns at once, while the entity's instance waits for the first RunSystems; that is why the
    // played one takes the earlier slot. A path with no file returns false.
    ASSERT_TRUE(engine.Find<zorv::app::EffectsModule>()->PlayEffect(path, {3.0f, 0.0f, 0.0f}));
    EXPECT_FALSE(engine.Find<zorv::app::EffectsModule>()->PlayEffect(dir / "none.zorvvfx", {0.0f, 0.0f, 0.0f}));
    engine.Find<zorv::app::EffectsModule>()->Decals()->AddDecal({0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {2, 1}, 0, glm::vec4(1.0f), 0.0f);
    for (int i = 0; i < 10; ++i) {
        world.RunSystems(1.0 / 60.0);
        engine.Find<zorv::app::EffectsModule>()->FixedStep(engine, 1.0 / 60.0);
    }
    engine.Find<zorv::app::EffectsModule>()->Frame(engine, 1.0 / 60.0);  // ages the decals into their instances

    zorv::rhi::Renderer renderer;
    engine.Find<zorv::app::EffectsModule>()->SubmitDraws(renderer);
    // A reference to the renderer's own list, so the checks after the second SubmitDraws read the
    // refilled list without fetching it again.
    const zorv::rhi::EffectsDrawList& list = renderer.EffectDraws();
    ASSERT_EQ(list.spriteBatches.size(), 3u);
    EXPECT_EQ(list.spriteBatches[0], 10u * 6u);    // the scene emitter, one particle a step
    // Instances in slot order: the played puff (spawned first, at x = 3), then the entity's.
    EXPECT_EQ(list.spriteBatches[1], 5u * 6u);
    EXPECT_EQ(list.spriteBatches[2], 5u * 6u);
    // Vertex 60 is the first one after the scene emitter's 10 * 6, so it opens the played puff's
    // batch. The last vertex of the list belongs to the entity's batch, at the origin.
    EXPECT_NEAR(list.spriteVertices[60].center.x, 3.0f, 1e-4f);
    EXPECT_NEAR(list.spriteVertices.back().center.x, 0.0f, 1e-4f);
    ASSERT_EQ(list.decals.size(), 1u);

    // Takes the played puff and also the decal added above. The scene emitter's pool and the
    // entity's instance remain, which makes the two batches; no component stands behind the played
    // puff, so RunSystems does not bring it back.
    engine.Find<zorv::app::EffectsModule>()->ClearEffects();
    world.RunSystems(1.0 / 60.0);
    engine.Find<zorv::app::EffectsModule>()->SubmitDraws(renderer);
    ASSERT_EQ(list.spriteBatches.size(), 2u) << "the entity's instance plays on";
    EXPECT_NEAR(list.spriteVertices.back().center.x, 0.0f, 1e-4f);
    EXPECT_TRUE(list.decals.empty());
}

}  // namespace
