// The effects module's scene side: a loaded scene's emitters get pools of
// their own capacity, a reload takes the same pools again emptied, the scene
// pool limit leaves the rest without a pool; a scene's decals replace the
// previous scene's; trails become camera-facing ribbons in the renderer's
// list, whole trails only.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "app/effects/EffectsDrawSubmit.h"
#include "app/effects/EffectsModule.h"
#include "app/engine/Engine.h"
#include "core/ConsoleSystem.h"
#include "effects/DecalManager.h"
#include "effects/Particle.h"
#include "effects/ParticleManager.h"
#include "effects/TrailManager.h"
#include "rhi/EffectsDrawList.h"
#include "tests/core/CapturedLog.h"
#include "tests/core/TempFolder.h"
#include "world/Components.h"
#include "world/Transform.h"
#include "world/World.h"

namespace {

using zorv::EntityID;
using zorv::ParticleEmitterComponent;
using zorv::app::Engine;

struct EffectsSceneTest : ::testing::Test {
    zorv::test::TempFolder dir{"effects_scene"};
    zorv::test::CapturedLog log;
    Engine engine;
    zorv::core::World* world = nullptr;
    void SetUp() override {
        engine.SetModeForTesting(false, false, dir.Path().string());
        auto owned = std::make_unique<zorv::core::World>();
        world = owned.get();
        engine.SetWorldForTesting(std::move(owned));
        ASSERT_TRUE(engine.Find<zorv::app::EffectsModule>()->Start(engine));
    }
    void TearDown() override {
        engine.SetWorldForTesting(nullptr);
        engine.Find<zorv::app::EffectsModule>()->Release();
    }
    EntityID Emitter(uint32_t capacity) {
        const EntityID e = world->CreateEntity();
        world->AddComponent(e, zorv::Transform{});
        ParticleEmitterComponent c;
        c.maxParticles = capacity;
        c.spawnRate = 600.0f;
        world->AddComponent(e, c);
        return e;
    }
    uint32_t PoolOf(EntityID e) { return world->GetComponent<ParticleEmitterComponent>(e).poolIndex; }
};

TEST_F(EffectsSceneTest, SceneEmittersGetPoolsThatALaterSceneTakesAgainEmptied) {
    zorv::rhi::ParticleManager& particles = *engine.Find<zorv::app::EffectsModule>()->Particles();
    particles.CreatePool(4);  // game code's pool: never handed to a scene emitter
    const EntityID a = Emitter(64), b = Emitter(32);
    engine.Find<zorv::app::EffectsModule>()->BindSceneEmitters(*world);
    EXPECT_EQ(log.Count("Scene particle emitters: 2 bound (2 new pool(s), 0 reused)"), 1u) << log.Dump();
    ASSERT_EQ(particles.PoolCount(), 3u);
    EXPECT_NE(PoolOf(a), PoolOf(b));
    EXPECT_NE(PoolOf(a), 0u);
    EXPECT_EQ(particles.GetPool(PoolOf(a)).particles.size(), 64u);
    EXPECT_EQ(particles.GetPool(PoolOf(b)).particles.size(), 32u);
    for (int i = 0; i < 10; ++i) world->RunSystems(1.0 / 60.0);
    EXPECT_GT(particles.GetPool(PoolOf(a)).aliveCount, 0u);
    EXPECT_EQ(particles.GetPool(0).aliveCount, 0u);

    // The next scene: one emitter of a known capacity, one of a new one.
    world->DestroyAllEntities();
    const EntityID c = Emitter(32), d = Emitter(16);
    engine.Find<zorv::app::EffectsModule>()->BindSceneEmitters(*world);
    EXPECT_EQ(log.Count("Scene particle emitters: 2 bound (1 new pool(s), 1 reused)"), 1u) << log.Dump();
    EXPECT_EQ(particles.PoolCount(), 4u);
    EXPECT_EQ(particles.GetPool(PoolOf(c)).particles.size(), 32u);
    EXPECT_EQ(particles.GetPool(PoolOf(d)).particles.size(), 16u);
    // The old scene's particles are gone, also from the pool no one took.
    uint32_t alive = 0;
    for (const zorv::rhi::ParticlePool& pool : particles.pools) {
        for (const zorv::rhi::Particle& p : pool.particles) alive += p.alive ? 1 : 0;
    }
    EXPECT_EQ(alive, 0u);
}

TEST_F(EffectsSceneTest, PastTheScenePoolLimitAnEmitterGetsNoPoolAndStaysStill) {
    constexpr uint32_t kBig = 65536;
    for (uint32_t i = 0; i < zorv::app::EffectsModule::kSceneParticleSlots / kBig; ++i) Emitter(kBig);
    const EntityID over = Emitter(kBig);
    engine.Find<zorv::app::EffectsModule>()->BindSceneEmitters(*world);
    EXPECT_EQ(PoolOf(over), zorv::rhi::kNoParticleSlot);
    EXPECT_EQ(log.Count("Scene particle emitters: 1 left without a pool (scene pools are limited to 4096 pools and "
                        "1048576 particles)"),
              1u)
        << log.Dump();
    world->RunSystems(1.0 / 60.0);  // the pool-less emitter is skipped
    // A scene without emitters says nothing.
    world->DestroyAllEntities();
    engine.Find<zorv::app::EffectsModule>()->BindSceneEmitters(*world);
    EXPECT_EQ(log.Count("Scene particle emitters:"), 2u);
    // Empty pools cost no particles, but their number is bounded too: the 16
    // pools above and 4080 new ones, then none.
    for (uint32_t i = 0; i < zorv::app::EffectsModule::kScenePools; ++i) Emitter(0);
    engine.Find<zorv::app::EffectsModule>()->BindSceneEmitters(*world);
    EXPECT_EQ(log.Count("Scene particle emitters: 4080 bound (4080 new pool(s), 0 reused)"), 1u) << log.Dump();
    EXPECT_EQ(log.Count("Scene particle emitters: 16 left without a pool"), 1u);
}

TEST_F(EffectsSceneTest, SceneDecalsReplaceThePreviousScenesAndKeepGameCodes) {
    zorv::rhi::DecalManager& decals = *engine.Find<zorv::app::EffectsModule>()->Decals();
    decals.AddDecal({0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {1, 1}, 0, {1, 1, 1, 1}, 0.0f);  // game code's
    auto decal = [&](const glm::vec3& at, const zorv::DecalComponent& c) {
        const EntityID e = world->CreateEntity();
        zorv::Transform t;
        t.position = at;
        world->AddComponent(e, t);
        world->AddComponent(e, c);
    };
    zorv::DecalComponent scorch;
    scorch.width = 2.0f;
    scorch.height = 0.5f;
    scorch.colour = {0.1f, 0.1f, 0.1f, 0.8f};
    decal({3, 0, 4}, scorch);
    struct Bad {
        glm::vec3 normal, tangent;
        float width;
    };
    for (const Bad& b : {Bad{{0, 0, 0}, {1, 0, 0}, 1.0f}, Bad{{0, 2, 0}, {0, -1, 0}, 1.0f}, Bad{{0, 1, 0}, {0, 0, 0}, 1.0f},
                         Bad{{0, 1, 0}, {1, 0, 0}, 0.0f}, Bad{{0, 1, 0}, {1, 0, 0}, 5000.0f}}) {
        zorv::DecalComponent c;
        c.normal = b.normal;
        c.tangent = b.tangent;
        c.width = b.width;
        decal({0, 0, 0}, c);
    }
    engine.Find<zorv::app::EffectsModule>()->SceneLoaded(*world);
    EXPECT_EQ(log.Count("Scene decals: 1 laid"), 1u) << log.Dump();
    EXPECT_EQ(log.Count("Scene decals: 5 refused"), 1u) << log.Dump();
    ASSERT_EQ(decals.decals.size(), 2u);
    EXPECT_EQ(decals.decals[1].position, glm::vec3(3, 0, 4));
    EXPECT_EQ(decals.decals[1].size, glm::vec2(2.0f, 0.5f));
    EXPECT_EQ(decals.decals[1].colour, scorch.colour);

    // The next scene's decal replaces this scene's; game code's stays, first.
    world->DestroyAllEntities();
    decal({7, 0, 7}, zorv::DecalComponent{});
    engine.Find<zorv::app::EffectsModule>()->SceneLoaded(*world);
    ASSERT_EQ(decals.decals.size(), 2u);
    EXPECT_EQ(decals.decals[0].tag, 0u);
    EXPECT_EQ(decals.decals[1].position, glm::vec3(7, 0, 7));
    world->DestroyAllEntities();
    engine.Find<zorv::app::EffectsModule>()->SceneLoaded(*world);
    EXPECT_EQ(decals.decals.size(), 1u);
}

TEST_F(EffectsSceneTest, StatsCommandCountsWhatTheEffectsHold) {
    zorv::core::ConsoleSystem& console = zorv::core::ConsoleSystem::Instance();
    Emitter(8);
    engine.Find<zorv::app::EffectsModule>()->BindSceneEmitters(*world);
    EXPECT_EQ(console.Execute("fx.trail.point 0 0 1 0"), "trail 0: 1 point(s)");
    EXPECT_EQ(console.Execute("fx.stats"), "particles: 1 pool(s), 0 alive; decals: 0; vfx: 0 instance(s), 0 alive; trails: 1");
}

// Three points: two segments of six vertices, u from the newest point (0) to the oldest (1).
TEST(EffectsTrailRibbons, TrailsBecomeWholeRibbonsInTheDrawList) {
    zorv::rhi::TrailManager trails;
    zorv::rhi::Trail& t = trails.trails.emplace_back();
    t.AddPoint({2, 0, 0}, {}, 0.5f, {1, 1, 1, 1}, 2.0f);
    t.AddPoint({1, 0, 0}, {}, 0.5f, {1, 1, 1, 1}, 2.0f);
    t.AddPoint({0, 0, 0}, {}, 0.5f, {1, 1, 1, 1}, 2.0f);
    trails.trails.emplace_back().AddPoint({0, 0, 0}, {}, 0.5f, {1, 1, 1, 1}, 2.0f);  // one point: nothing
    zorv::rhi::EffectsDrawList list;
    zorv::app::AddTrailRibbons(trails, {0, 0, 10}, list);
    ASSERT_EQ(list.ribbonVertices.size(), 12u);
    EXPECT_EQ(list.ribbonVertices[0].texCoord, glm::vec2(0.0f, 0.0f));
    EXPECT_EQ(list.ribbonVertices[1].texCoord, glm::vec2(0.0f, 1.0f));
    EXPECT_EQ(list.ribbonVertices[11].texCoord, glm::vec2(1.0f, 0.0f));
    // Camera-facing: the ribbon spans y across, twice the half-width, and stays in world space.
    EXPECT_NEAR(std::abs(list.ribbonVertices[0].center.y - list.ribbonVertices[1].center.y), 1.0f, 1e-5f);
    EXPECT_EQ(list.ribbonVertices[0].center.x, 0.0f);
    for (const zorv::rhi::SpriteVertex& v : list.ribbonVertices) {
        EXPECT_EQ(v.size, 0.0f);
        EXPECT_EQ(v.corner, glm::vec2(0.0f));
    }
    EXPECT_TRUE(list.spriteBatches.empty());
    list.Clear();
    EXPECT_TRUE(list.ribbonVertices.empty());

    // Past the frame's capacity the trail that does not fit is left out whole, once reported.
    zorv::test::CapturedLog log;
    zorv::rhi::TrailManager many;
    for (int n = 0; n < 2; ++n) {
        zorv::rhi::Trail& big = many.trails.emplace_back();
        for (int i = 0; i < 6000; ++i) big.AddPoint({float(i), 0, 0}, {}, 0.1f, {1, 1, 1, 1}, 5.0f);
    }
    zorv::app::AddTrailRibbons(many, {0, 5, 10}, list);
    EXPECT_EQ(list.ribbonVertices.size(), 6u * 5999u);
    zorv::app::AddTrailRibbons(many, {0, 5, 10}, list);
    EXPECT_EQ(log.Count("Trail ribbons: 2 trail(s) exceed the frame's 65536 ribbon vertices"), 1u) << log.Dump();
}

}  // namespace
