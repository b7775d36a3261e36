/*
 * Plays a DemoGame up to a quick save, plays on, loads again and compares the world and the game's
 * counters with values captured at the save. A second test hands the loader a missing file and
 * several bad bodies and checks that the running world stays as it was. The last one covers the
 * path helper and a write that has no Saved folder to go to. The fixture gives each test its own
 * folder, world and captured log, so the log counts cover that test alone.
 */
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "game/demo/DemoComponents.h"
#include "game/demo/DemoQuickSave.h"
#include "tests/game/demo/DemoTestSupport.h"

namespace zorv::game::test {
namespace {

using platform::KeyCode;

// Quick load brings back what quick save stored: the world, score, time,
// Mana and cooldowns, with the player and guide found again by name and the
// demo's own components back on the loaded entities.
TEST_F(DemoGameFixture, QuickLoadRestoresTheWholeSavedState) {
    // One step with the button down, then 30 with it up, puts the save about half a second into
    // the cooldown, so the stored value is neither zero nor the full length.
    Frame({}, true);  // a fireball: Mana 40, a 2 s cooldown
    Steps(1);
    Frame({});
    Steps(30);
    game->AddScore(300);
    TransformOf(game->GetPlayer()).position = glm::vec3(2.0f, 1.0f, 3.0f);
    // Counted while the fireball still exists, hence the minus one.
    const uint32_t entitiesAtSave = world.GetEntityCount() - 1;  // the fireball is not saved
    const double elapsedAtSave = game->GetElapsed();
    const float cooldownAtSave = game->GetFireballCooldown();
    ASSERT_TRUE(game->QuickSave());
    const std::filesystem::path file = savedDir / "SaveGames" / "quicksave.json";
    EXPECT_TRUE(std::filesystem::exists(file));
    EXPECT_FALSE(std::filesystem::exists(file.string() + ".scene"));

    // Play on: more score, time, a collected orb, the player somewhere else.
    game->AddScore(100);
    // 200 steps last about 3.3 s, longer than the 2 s cooldown, so a load that left the cooldown
    // alone would show up.
    Steps(200);
    world.DestroyEntity(Named("Gold_0"));
    TransformOf(game->GetPlayer()).position = glm::vec3(-20.0f, 1.0f, -20.0f);
    // Loading creates a new player entity, so an id held across a load goes stale and has to be
    // fetched again.
    const EntityID oldPlayer = game->GetPlayer();

    ASSERT_TRUE(game->QuickLoad()) << log.Dump();
    EXPECT_TRUE(log.Contains("Quick Load successful"));
    EXPECT_EQ(game->GetScore(), 300u);
    EXPECT_DOUBLE_EQ(game->GetElapsed(), elapsedAtSave);
    EXPECT_FLOAT_EQ(game->GetMana(), 40.0f);
    EXPECT_FLOAT_EQ(game->GetFireballCooldown(), cooldownAtSave);
    EXPECT_EQ(world.GetEntityCount(), entitiesAtSave);

    const EntityID player = game->GetPlayer();
    ASSERT_TRUE(world.IsAlive(player));
    EXPECT_NE(player, oldPlayer);
    EXPECT_EQ(player, Named("Player"));
    EXPECT_EQ(game->GetGuide(), Named("Guide_NPC"));
    EXPECT_EQ(TransformOf(player).position, glm::vec3(2.0f, 1.0f, 3.0f));
    EXPECT_TRUE(world.HasComponent<PlayerControllerComponent>(player));
    const EntityID gold0 = Named("Gold_0");
    ASSERT_TRUE(gold0.IsValid());
    EXPECT_TRUE(world.HasComponent<CollectibleTag>(gold0) && world.HasComponent<BobbingComponent>(gold0));
    size_t enemies = 0;
    world.Each<EnemyTag, CrowdAgentComponent>([&](EntityID, EnemyTag&, CrowdAgentComponent& a) {
        // Agent indices must start again from 0 in visiting order; agents added behind five old
        // ones would begin at 5.
        EXPECT_EQ(a.agent, static_cast<int32_t>(enemies));
        ++enemies;
    });
    EXPECT_EQ(enemies, 5u);

    // The loaded world plays: walking onto an orb collects it.
    TransformOf(player).position = TransformOf(gold0).position;
    // One step is enough for the pickup, which adds 100 to the restored 300.
    Steps(1);
    EXPECT_EQ(game->GetScore(), 400u);
}

TEST_F(DemoGameFixture, QuickLoadRefusesMissingAndMalformedFilesAndKeepsTheWorld) {
    const uint32_t entities = world.GetEntityCount();
    const EntityID player = game->GetPlayer();
    const std::filesystem::path file = savedDir / "SaveGames" / "quicksave.json";
    EXPECT_FALSE(game->QuickLoad());
    std::filesystem::create_directories(file.parent_path());
    // The last body has a valid demoGame block and a broken entity, so the world must survive a
    // fault in the entity list too.
    const char* bodies[] = {
        "not json",
        R"({"entities": []})",
        R"({"entities": [], "demoGame": {"version": 1, "score": -4, "elapsed": 1, "mana": 1,
            "fireballCooldown": 0, "dashCooldown": 0, "rainStarted": false, "stormStarted": false}})",
        R"({"entities": [], "demoGame": {"version": 1, "score": 1, "elapsed": 1, "mana": 1,
            "fireballCooldown": 0, "dashCooldown": 0, "rainStarted": 3, "stormStarted": false}})",
        R"({"entities": [{"Transform": 5}], "demoGame": {"version": 1, "score": 1, "elapsed": 1, "mana": 1,
            "fireballCooldown": 0, "dashCooldown": 0, "rainStarted": false, "stormStarted": false}})",
    };
    for (const char* body : bodies) {
        // The temporary stream closes at the end of the statement, so the body is on disk before
        // the load reads it.
        std::ofstream(file, std::ios::trunc) << body;
        EXPECT_FALSE(game->QuickLoad()) << body;
        EXPECT_EQ(world.GetEntityCount(), entities) << body;
        EXPECT_EQ(game->GetPlayer(), player);
    }
    // One refusal for the missing file plus five for the bodies.
    EXPECT_EQ(log.Count("Quick Load failed (no save file?)"), 6u);
}

TEST(DemoQuickSavePath, LivesUnderTheSavedFoldersSaveGames) {
    EXPECT_EQ(QuickSavePath("/home/u/Saved"), "/home/u/Saved/SaveGames/quicksave.json");
    EXPECT_EQ(QuickSavePath(""), "");
    zorv::test::CapturedLog log;
    core::World world;
    EXPECT_FALSE(WriteQuickSave(world, QuickSavePath(""), DemoSaveState{}));
    EXPECT_TRUE(log.Contains("Quick Save: no Saved folder"));
}

}  // namespace
}  // namespace zorv::game::test
