#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

#include "audio/AudioGraph.h"
#include "core/EventBus.h"
#include "game/demo/DemoComponents.h"
#include "gameplay/DamageSystem.h"
#include "gameplay/ProjectileSystem.h"
#include "physics/ClothSimulator.h"
#include "physics/RopeSimulator.h"
#include "tests/game/demo/DemoTestSupport.h"

namespace zorv::game::test {
namespace {

using platform::KeyCode;

bool LogsInOrder(zorv::test::CapturedLog& log, const std::vector<std::string>& expected, std::string& missing) {
    const auto lines = log.Lines();
    size_t at = 0;
    for (const std::string& text : expected) {
        while (at < lines.size() && lines[at].message.find(text) == std::string::npos) ++at;
        if (at == lines.size()) {
            missing = text;
            return false;
        }
        ++at;
    }
    return true;
}

TEST_F(DemoGameFixture, SetUpBuildsTheWorldAndLogsEachStepInOrder) {
    std::string missing;
    EXPECT_TRUE(LogsInOrder(log,
                            {"=== Setting up Demo Game ===", "  Input bindings configured (WASD + Mouse + E/F5/F9)",
                             "  Ground plane created (100x100m)",
                             "  Player created (health: 100, speed: 8, abilities: Fireball/Dash)",
                             "  20 physics boxes created (will fall under gravity)",
                             "  5 enemy cubes created (with AI perception)",
                             "  8 collectibles created (bobbing + rotating + pickupable)",
                             "  NPC created at (-6, 1, 5) with dialogue tree (4 nodes)", "  7 game systems registered",
                             "  Door created at (5, 1, 8)", "  NavMesh built (10000 polygons)", "Demo game ready! Entities: "},
                            missing))
        << missing << "\n" << log.Dump();

    const EntityID enemy0 = Named("Enemy_0"), gold0 = Named("Gold_0"), box0 = Named("Box_0"), box19 = Named("Box_19");
    ASSERT_TRUE(enemy0.IsValid() && gold0.IsValid() && box0.IsValid() && box19.IsValid());
    EXPECT_EQ(TransformOf(enemy0).position, glm::vec3(15.0f, 1.0f, 0.0f));
    EXPECT_EQ(TransformOf(gold0).position, glm::vec3(8.0f, 1.5f, 0.0f));
    EXPECT_EQ(TransformOf(box0).position, glm::vec3(-6.0f, 5.0f, -6.0f));
    EXPECT_FLOAT_EQ(world.GetComponent<RigidBodyComponent>(box0).mass, 13.5f);
    EXPECT_FLOAT_EQ(world.GetComponent<RigidBodyComponent>(box19).shape.half.x, 0.5f);
    EXPECT_TRUE(world.HasComponent<EnemyTag>(enemy0) && world.HasComponent<CrowdAgentComponent>(enemy0));
    EXPECT_EQ(world.GetComponent<CrowdAgentComponent>(enemy0).agent, 0);
    // Every box rotation is a unit quaternion, whatever its angle.
    world.Each<Transform, PhysicsBoxTag>([](EntityID, Transform& t, PhysicsBoxTag&) {
        EXPECT_NEAR(glm::length(t.rotation), 1.0f, 1e-5f);
    });
    EXPECT_EQ(game->GetPlayer(), Named("Player"));
    EXPECT_EQ(game->GetGuide(), Named("Guide_NPC"));
    EXPECT_FLOAT_EQ(game->GetMana(), 50.0f);
    EXPECT_EQ(game->GetInstalledSystems().size(), 7u);
}

TEST(DemoGameInitialize, RefusesAContextWithoutWorldOrPhysics) {
    zorv::test::CapturedLog log;
    core::World world;
    physics::PhysicsWorld physics;
    GameContext noPhysics;
    noPhysics.world = &world;
    GameContext noWorld;
    noWorld.physicsWorld = &physics;
    for (const GameContext& context : {noPhysics, noWorld, GameContext{}}) {
        DemoGame game;
        EXPECT_FALSE(game.Initialize(context));
    }
    EXPECT_EQ(log.Count("DemoGame::Initialize: world/physicsWorld missing in context"), 3u);
    EXPECT_EQ(world.GetEntityCount(), 0u);
    EXPECT_TRUE(world.GetSystems().empty());
}

// With cloth, ropes and the audio graph in the context the extras follow the
// ready line in order; Shutdown takes the banner and rope back and stops the chain playing.
TEST(DemoGameExtras, BuiltAfterTheWorldAndTakenBackInShutdown) {
    zorv::test::CapturedLog log;
    core::World world;
    physics::PhysicsWorld physics;
    physics::ClothSimulator cloth;
    physics::RopeSimulator ropes;
    audio::AudioGraph graph;
    GameContext context;
    context.world = &world;
    context.physicsWorld = &physics;
    context.cloth = &cloth;
    context.ropes = &ropes;
    context.audioGraph = &graph;
    DemoGame game;
    ASSERT_TRUE(game.Initialize(context));
    std::string missing;
    EXPECT_TRUE(LogsInOrder(log,
                            {"Demo game ready! Entities: ", "Demo cloth created (12x8 banner, pinned top)",
                             "Demo rope created (20 segments, 8m, both ends pinned)",
                             "Audio graph configured (4 nodes: oscillator->envelope->mixer->output)"},
                            missing))
        << missing;
    EXPECT_EQ(cloth.ClothCount(), 1u);
    ASSERT_EQ(ropes.RopeCount(), 1u);
    EXPECT_EQ(ropes.GetRope(0)->particles.size(), 21u);
    EXPECT_EQ(graph.outputIndex, 3);
    EXPECT_EQ(graph.GetNode(0)->Name(), "Oscillator");
    game.Shutdown();
    EXPECT_EQ(cloth.ClothCount(), 0u);
    EXPECT_EQ(ropes.RopeCount(), 0u);
    EXPECT_EQ(graph.outputIndex, -1);
}

// After Shutdown and destruction nothing can reach the module: its systems,
// its damage subscription and its input context are gone, and a second module
// starts from a clean slate.
TEST_F(DemoGameFixture, ShutdownRemovesSystemsSubscriptionAndInputContext) {
    const std::vector<std::string> names = game->GetInstalledSystems();
    game->Shutdown();
    game.reset();
    for (const core::SystemDescriptor& s : world.GetSystems())
        EXPECT_EQ(std::find(names.begin(), names.end(), s.name), names.end()) << s.name;
    for (const auto& context : platform::Input::Instance().GetMappingContexts())
        EXPECT_NE(context->GetName(), DemoGame::kInputContextName);
    log.Clear();
    world.RunSystems(1.0 / 60.0);
    gameplay::ApplyDamage(world, Named("Enemy_0"), Named("Player"), 5.0f, 0, {}, {});
    EXPECT_FALSE(log.Contains("Damage: ")) << log.Dump();

    // A project switch: the next module registers its own set once.
    game = std::make_unique<DemoGame>();
    ASSERT_TRUE(game->Initialize(context));
    size_t demoSystems = 0;
    for (const core::SystemDescriptor& s : world.GetSystems())
        demoSystems += std::count(names.begin(), names.end(), s.name);
    EXPECT_EQ(demoSystems, 7u);
    size_t gameplayContexts = 0;
    for (const auto& c : platform::Input::Instance().GetMappingContexts())
        gameplayContexts += c->GetName() == DemoGame::kInputContextName;
    EXPECT_EQ(gameplayContexts, 1u);
}

// A frame that runs several fixed steps acts on its presses in the first step only.
TEST_F(DemoGameFixture, AnActionPressedInAFrameIsHandledInItsFirstFixedStepOnly) {
    Frame({KeyCode::F5});
    Steps(3);
    EXPECT_EQ(log.Count("Quick Save: score="), 1u) << log.Dump();
    // Still held next frame: not a new press.
    Frame({KeyCode::F5});
    Steps(2);
    EXPECT_EQ(log.Count("Quick Save: score="), 1u);
    Frame({});
    Frame({KeyCode::F5});
    Steps(1);
    EXPECT_EQ(log.Count("Quick Save: score="), 2u);

    // Interact next to the guide: the dialogue starts once and is not advanced in the same frame.
    TransformOf(game->GetPlayer()).position = TransformOf(game->GetGuide()).position + glm::vec3(1.0f, 0.0f, 0.0f);
    Frame({KeyCode::E});
    Steps(3);
    EXPECT_EQ(log.Count("Dialogue started with Guide NPC"), 1u);
    EXPECT_TRUE(game->IsDialogueActive());
    EXPECT_EQ(game->GetDialogueRunner().currentNode, 0);
}

// Fireball and Dash are instant: after they commit they are idle again, so
// they fire once their cooldowns run out.
TEST_F(DemoGameFixture, FireballAndDashReturnToIdleAndFireAgainAfterTheirCooldowns) {
    const EntityID player = game->GetPlayer();
    // Movement needs the world systems; keep the player where it is and count fireballs.
    auto fireballs = [&] {
        size_t n = 0;
        world.Each<ProjectileComponent>([&](EntityID, ProjectileComponent&) { ++n; });
        return n;
    };
    Frame({}, true);
    Steps(1);
    EXPECT_EQ(log.Count("Fireball cast by entity"), 1u);
    EXPECT_EQ(game->GetAbilities().FindAbility(DemoGame::kFireballId)->state, gameplay::AbilityState::Idle);
    EXPECT_FLOAT_EQ(game->GetMana(), 40.0f);
    EXPECT_EQ(fireballs(), 1u);
    EXPECT_EQ(game->BuildStatusText(), "Fireball: 2s | Dash: Ready");
    // Pressed again while cooling down: refused.
    Frame({});
    Frame({}, true);
    Steps(1);
    EXPECT_EQ(log.Count("Fireball cast by entity"), 1u);
    // 2 s later it is ready and fires again.
    Frame({});
    Steps(125);
    EXPECT_EQ(game->BuildStatusText(), "Fireball: Ready | Dash: Ready");
    Frame({}, true);
    Steps(1);
    EXPECT_EQ(log.Count("Fireball cast by entity"), 2u);
    EXPECT_FLOAT_EQ(game->GetMana(), 30.0f);

    // Holding Shift dashes at once and again as soon as the 3 s cooldown ends.
    const float z0 = TransformOf(player).position.z;
    for (int i = 0; i < 200; ++i) {
        Frame({KeyCode::LeftShift});
        game->Update(1.0 / 60.0);
        game->DrawHud();
    }
    EXPECT_EQ(log.Count("Dash activated by entity"), 2u);
    EXPECT_EQ(game->GetAbilities().FindAbility(DemoGame::kDashId)->state, gameplay::AbilityState::Idle);
    EXPECT_FLOAT_EQ(TransformOf(player).position.z, z0 + 10.0f);
}

TEST_F(DemoGameFixture, StatusTextRoundsCooldownsUpToWholeSeconds) {
    struct Case { float fireball, dash; const char* text; };
    for (const Case& c : {Case{0.0f, 0.0f, "Fireball: Ready | Dash: Ready"}, Case{0.01f, 3.0f, "Fireball: 1s | Dash: 3s"},
                          Case{1.2f, 2.999f, "Fireball: 2s | Dash: 3s"}, Case{-0.5f, 0.5f, "Fireball: Ready | Dash: 1s"}}) {
        game->GetAbilities().FindAbility(DemoGame::kFireballId)->cooldownRemaining = c.fireball;
        game->GetAbilities().FindAbility(DemoGame::kDashId)->cooldownRemaining = c.dash;
        EXPECT_EQ(game->BuildStatusText(), c.text);
    }
}

// The guide's tree: choices lead to nodes 1 and 2, both continue to 3; choice
// keys are edges per step and the first held key wins.
TEST_F(DemoGameFixture, DialogueFollowsChoiceKeysAndInteract) {
    TransformOf(game->GetPlayer()).position = TransformOf(game->GetGuide()).position + glm::vec3(0.0f, 0.0f, 2.0f);
    Frame({KeyCode::E});
    game->Update(1.0 / 60.0);
    game->DrawHud();
    Frame({KeyCode::Num1, KeyCode::Num2});
    game->Update(1.0 / 60.0);
    game->DrawHud();
    EXPECT_EQ(game->GetDialogueRunner().currentNode, 1);
    Frame({KeyCode::E});
    game->Update(1.0 / 60.0);
    game->DrawHud();
    EXPECT_EQ(game->GetDialogueRunner().currentNode, 3);
    Frame({});
    Frame({KeyCode::E});
    game->Update(1.0 / 60.0);
    game->DrawHud();
    EXPECT_FALSE(game->IsDialogueActive());
    EXPECT_EQ(log.Count("Dialogue ended"), 1u);

    // Goodbye ends it at once.
    Frame({});
    Frame({KeyCode::E});
    game->Update(1.0 / 60.0);
    game->DrawHud();
    Frame({KeyCode::Num3});
    game->Update(1.0 / 60.0);
    game->DrawHud();
    EXPECT_FALSE(game->IsDialogueActive());
    EXPECT_EQ(log.Count("Dialogue ended (goodbye)"), 1u);

    // Too far away: nothing starts.
    TransformOf(game->GetPlayer()).position = TransformOf(game->GetGuide()).position + glm::vec3(3.0f, 0.0f, 0.0f);
    Frame({});
    Frame({KeyCode::E});
    game->Update(1.0 / 60.0);
    EXPECT_FALSE(game->IsDialogueActive());
}

}  // namespace
}  // namespace zorv::game::test
