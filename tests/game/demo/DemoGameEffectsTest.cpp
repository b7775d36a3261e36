// The demo's torch and campfire feed pools of their own in the context's
// particle manager, and its five ground marks go to the decal manager, in the
// set-up order around the cloth and rope; without the managers neither is built.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Log.h"
#include "effects/DecalManager.h"
#include "effects/ParticleManager.h"
#include "effects/ParticleSystem.h"
#include "physics/ClothSimulator.h"
#include "physics/RopeSimulator.h"
#include "tests/game/demo/DemoTestSupport.h"

namespace zorv::game::test {
namespace {

// Keeps the logged order, which the search for the set-up lines depends on.
std::vector<std::string> Messages(zorv::test::CapturedLog& log) {
    std::vector<std::string> out;
    for (const auto& line : log.Lines()) out.push_back(line.message);
    return out;
}

// Gives back a default, invalid entity when no name matches, which the test without managers
// relies on. With duplicate names the last one visited wins.
EntityID NamedIn(core::World& world, const std::string& name) {
    EntityID found{};
    world.Each<NameComponent>([&](EntityID e, NameComponent& n) {
        if (name == n.name) found = e;
    });
    return found;
}

TEST(DemoGameEffects, EmittersGetTheirOwnPoolsAndDecalsLieOnTheGround) {
    zorv::test::CapturedLog log;
    core::World world;
    physics::PhysicsWorld physics;
    physics::ClothSimulator cloth;
    physics::RopeSimulator ropes;
    rhi::ParticleManager particles;
    particles.CreatePool(8);  // someone else's pool first: the demo's indices follow it
    rhi::DecalManager decals;
    GameContext context;
    context.world = &world;
    context.physicsWorld = &physics;
    context.cloth = &cloth;
    context.ropes = &ropes;
    context.particles = &particles;
    context.decals = &decals;
    DemoGame game;
    ASSERT_TRUE(game.Initialize(context));

    // Taken right after Initialize, so it holds set-up lines and nothing from the steps run later.
    const std::vector<std::string> lines = Messages(log);
    const std::vector<std::string> order = {"Demo game ready! Entities: ", "Demo particle emitters created (torch, campfire)",
                                            "Demo cloth created (12x8 banner, pinned top)",
                                            "Demo rope created (20 segments, 8m, both ends pinned)",
                                            "Demo decals spawned (1 scorch + 4 dirt patches)"};
    // The cursor only moves forward. A text logged earlier than its place in the list is therefore
    // not found, and the search runs to the end as if it were missing.
    size_t at = 0;
    for (const std::string& text : order) {
        while (at < lines.size() && lines[at].find(text) == std::string::npos) ++at;
        ASSERT_LT(at, lines.size()) << "missing or out of order: " << text;
        // Steps past the match, so one log line cannot stand for two expected texts.
        ++at;
    }

    // The foreign pool plus one each for torch and campfire; the foreign one holds index 0, which
    // makes the demo's indices 1 and 2.
    ASSERT_EQ(particles.PoolCount(), 3u);
    const EntityID torch = NamedIn(world, "FireTorch"), fire = NamedIn(world, "Campfire");
    // Checked before the component lookups below, which need real entities.
    ASSERT_TRUE(torch.IsValid() && fire.IsValid());
    const ParticleEmitterComponent& t = world.GetComponent<ParticleEmitterComponent>(torch);
    const ParticleEmitterComponent& f = world.GetComponent<ParticleEmitterComponent>(fire);
    EXPECT_EQ(t.poolIndex, 1u);
    EXPECT_EQ(f.poolIndex, 2u);
    EXPECT_EQ(particles.GetPool(1).particles.size(), 256u);
    EXPECT_EQ(particles.GetPool(2).particles.size(), 512u);
    EXPECT_EQ(f.maxParticles, 256u);  // the component keeps 256 although its pool holds 512
    EXPECT_FLOAT_EQ(t.spawnRate, 40.0f);
    EXPECT_FLOAT_EQ(f.lifetime, 1.8f);
    EXPECT_EQ(world.GetComponent<Transform>(torch).position, glm::vec3(3.0f, 2.5f, 6.0f));
    // The torch is an emitter without a mesh of its own, while the campfire also carries a light.
    EXPECT_FALSE(world.HasComponent<MeshComponent>(torch));
    ASSERT_TRUE(world.HasComponent<PointLightComponent>(fire));
    EXPECT_FLOAT_EQ(world.GetComponent<PointLightComponent>(fire).radius, 8.0f);

    // The world's particle system feeds the demo's pools, not the one before them.
    rhi::particle_system::Register(world, particles, nullptr);
    // 30 steps are half a second. At 40 particles a second the torch is due about 20, and the
    // campfire's 1.8 s lifetime outlasts the run, so its particles are still alive when counted.
    for (int i = 0; i < 30; ++i) world.RunSystems(1.0 / 60.0);
    // No emitter names pool 0, so a particle here would mean that an index was ignored or shifted.
    EXPECT_EQ(particles.GetPool(0).aliveCount, 0u);
    EXPECT_GT(particles.GetPool(1).aliveCount, 0u);
    EXPECT_GT(particles.GetPool(2).aliveCount, 0u);

    // One scorch and four dirt patches. The count is asserted because entries 0 and 4 are read
    // next.
    ASSERT_EQ(decals.decals.size(), 5u);
    // Checking the first and the last entry pins the spawn order as well as the values.
    EXPECT_EQ(decals.decals[0].position, glm::vec3(1.0f, 0.01f, 1.0f));
    EXPECT_EQ(decals.decals[0].size, glm::vec2(1.5f));
    EXPECT_EQ(decals.decals[4].position, glm::vec3(5.5f, 0.01f, 1.5f));
    EXPECT_EQ(decals.decals[4].colour, glm::vec4(0.35f, 0.25f, 0.15f, 0.6f));
    // Holds for all five marks: they face straight up and do not expire.
    for (const rhi::Decal& d : decals.decals) {
        EXPECT_EQ(d.normal, glm::vec3(0.0f, 1.0f, 0.0f));
        EXPECT_LE(d.lifetime, 0.0f);  // permanent
    }
    // Ends the module while the world and the managers in its context still exist.
    game.Shutdown();
}

// The effect managers are optional: the game still sets up without them and leaves out the
// entities as well as the log lines.
TEST_F(DemoGameFixture, WithoutEffectManagersNoEmitterOrDecalIsMade) {
    EXPECT_FALSE(NamedIn(world, "FireTorch").IsValid());
    EXPECT_FALSE(NamedIn(world, "Campfire").IsValid());
    // These texts must stay the same as in the order list of the test above, since a zero count
    // for a text that is never logged would prove nothing.
    EXPECT_EQ(log.Count("Demo particle emitters created (torch, campfire)"), 0u);
    EXPECT_EQ(log.Count("Demo decals spawned (1 scorch + 4 dirt patches)"), 0u);
}

}  // namespace
}  // namespace zorv::game::test
