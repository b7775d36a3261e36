/*
 * Puts damage and falls on the demo's player and checks the health, life state, log lines and
 * game-over card that follow. gameplay::ApplyDamage shows its effect by the time it returns, so
 * the expectations come straight after it, while a fall or a button press needs a step to be
 * noticed. The fixture tests share the world, game and log of DemoGameFixture. The card test
 * builds its own context, because it needs a screen manager holding the HUD and the game-over
 * screen.
 */
#include <cmath>
#include <limits>

#include "game/demo/DemoComponents.h"
#include "gameplay/DamageSystem.h"
#include "screens/GameOverScreen.h"
#include "screens/HUDScreen.h"
#include "screens/ScreenManager.h"
#include "screens/ContentWidgets.h"
#include "tests/game/demo/DemoTestSupport.h"
#include "tests/screens/FindWidget.h"

namespace zorv::game::test {
namespace {

float PlayerHealth(core::World& world, EntityID player) { return world.GetComponent<CharacterComponent>(player).health; }

// Hits that are not damage leave the health as it is.
TEST_F(DemoGameFixture, OnlyRealHitsOnThePlayerLowerItsHealth) {
    const EntityID player = game->GetPlayer();
    const EntityID enemy = Named("Enemy_0");
    // The rows run in order on one world, so the expected values add up: 100 - 12.5 = 87.5 after
    // the first row, and each later row must leave both healths there.
    struct Case { EntityID target; float amount; float playerAfter; float enemyAfter; };
    const Case cases[] = {
        {player, 12.5f, 87.5f, 30.0f},
        {player, -40.0f, 87.5f, 30.0f},
        {player, std::numeric_limits<float>::quiet_NaN(), 87.5f, 30.0f},
        {player, std::numeric_limits<float>::infinity(), 87.5f, 30.0f},
        // An enemy's health is the fireball impact's business, not the event's.
        {enemy, 10.0f, 87.5f, 30.0f},
    };
    for (const Case& c : cases) {
        gameplay::ApplyDamage(world, enemy, c.target, c.amount, 0, {}, {0.0f, 0.0f, 1.0f});
        EXPECT_FLOAT_EQ(PlayerHealth(world, player), c.playerAfter) << c.amount;
        EXPECT_FLOAT_EQ(world.GetComponent<CharacterComponent>(enemy).health, c.enemyAfter) << c.amount;
    }
    // The ability attribute and the character component both hold the health, so a hit has to
    // reach both.
    EXPECT_FLOAT_EQ(game->GetAbilities().GetAttribute("Health"), 87.5f);
    // One report for the whole table: the refused amounts and the hit on the enemy write no health
    // line for the player.
    EXPECT_EQ(log.Count("Player health: 87.5/100 (hit by Enemy_0)"), 1u) << log.Dump();
    EXPECT_FALSE(game->IsGameOver());
}

TEST_F(DemoGameFixture, EnemyContactWearsTheHealthDownInTenPointReports) {
    const EntityID player = game->GetPlayer();
    const EntityID enemy = Named("Enemy_0");
    // 5 a second for 2.5 s, as the contact rule deals it.
    for (int i = 0; i < 150; ++i)
        gameplay::ApplyDamage(world, enemy, player, 5.0f / 60.0f, 0, {}, {0.0f, 0.0f, 1.0f});
    // 150 hits of 5/60 take 12.5 points. The many small float subtractions round, hence the
    // tolerance.
    EXPECT_NEAR(PlayerHealth(world, player), 87.5f, 1e-3f);
    // Reports follow the health lost, not the number of hits: 150 hits give two lines.
    EXPECT_EQ(log.Count("Player health: "), 2u) << log.Dump();
    EXPECT_EQ(log.Count("Player died"), 0u);
}

TEST_F(DemoGameFixture, ALethalHitKillsThePlayerOnceAndEndsTheGame) {
    const EntityID player = game->GetPlayer();
    const EntityID enemy = Named("Enemy_2");
    // Six steps of 1/60 s make the 0.1 s that the game-over line must show.
    Steps(6);
    gameplay::ApplyDamage(world, enemy, player, 150.0f, 0, {}, {0.0f, 0.0f, 1.0f});
    // 150 points against 100 stop at zero; the health does not go to -50.
    EXPECT_FLOAT_EQ(PlayerHealth(world, player), 0.0f);
    EXPECT_FALSE(world.GetComponent<LifeStateComponent>(player).alive);
    EXPECT_TRUE(game->IsGameOver());
    EXPECT_FALSE(game->IsPlayerAlive());
    EXPECT_EQ(log.Count("Player died (killed by Enemy_2)"), 1u) << log.Dump();
    EXPECT_EQ(log.Count("Game over: score=0, time=0.1s"), 1u) << log.Dump();
    // Dead: further hits, casting and pickups do nothing.
    gameplay::ApplyDamage(world, enemy, player, 10.0f, 0, {}, {0.0f, 0.0f, 1.0f});
    // Read after the death, so a fireball cast by the press below would show up as a drop.
    const float mana = game->GetMana();
    // Puts the gold at zero distance, where a living player would collect it on the next step.
    TransformOf(Named("Gold_0")).position = TransformOf(player).position;
    Frame({}, true);
    Steps(1);
    EXPECT_FLOAT_EQ(game->GetMana(), mana);
    EXPECT_TRUE(world.IsAlive(Named("Gold_0")));
    EXPECT_EQ(log.Count("Player died"), 1u);
    EXPECT_EQ(log.Count("Game over"), 1u);

    game->Respawn();
    EXPECT_FLOAT_EQ(PlayerHealth(world, player), 100.0f);
    EXPECT_TRUE(game->IsPlayerAlive());
    EXPECT_FALSE(game->IsGameOver());
    EXPECT_EQ(TransformOf(player).position, glm::vec3(0.0f, 1.0f, 0.0f));
    EXPECT_EQ(log.Count("Player respawned"), 1u);
    // Damage counts again after the respawn, and from full health: 100 - 10 = 90.
    gameplay::ApplyDamage(world, enemy, player, 10.0f, 0, {}, {0.0f, 0.0f, 1.0f});
    EXPECT_FLOAT_EQ(PlayerHealth(world, player), 90.0f);
}

// The card's buttons call into the module: they must not outlive it.
TEST(DemoGameOverCard, DeathPushesTheCardAndShutdownTakesItBackWithItsButtons) {
    zorv::test::CapturedLog log;
    core::World world;
    physics::PhysicsWorld physics;
    screens::ScreenManager screens;
    ASSERT_TRUE(screens.Register(std::make_unique<screens::HUDScreen>()));
    ASSERT_TRUE(screens.Register(std::make_unique<screens::GameOverScreen>()));
    // The HUD goes on first, so it is the screen that shows again whenever the card is taken down.
    screens.PushScreen(screens::kHudScreenId);
    GameContext context;
    context.world = &world;
    context.physicsWorld = &physics;
    context.screens = &screens;
    // Declared after the world, physics and screens that its context points to, so it is destroyed
    // before them.
    DemoGame game;
    ASSERT_TRUE(game.Initialize(context));
    // The manager owns the card. The same object is checked through both deaths and after
    // Shutdown.
    auto* card = dynamic_cast<screens::GameOverScreen*>(screens.GetScreen(screens::kGameOverScreenId));
    ASSERT_NE(card, nullptr);

    EntityID enemy{};
    world.Each<NameComponent>([&](EntityID e, NameComponent& n) {
        if (std::string(n.name) == "Enemy_1") enemy = e;
    });
    gameplay::ApplyDamage(world, enemy, game.GetPlayer(), 500.0f, 0, {}, {0.0f, 0.0f, 1.0f});
    EXPECT_EQ(screens.GetTopScreen(), card);
    EXPECT_EQ(card->cause, "Killed by Enemy_1");
    EXPECT_EQ(log.Count("GameOverScreen: entered"), 1u) << log.Dump();
    // An assertion rather than an expectation, because the callback is called next.
    ASSERT_TRUE(card->onRespawn);
    // Respawn from the card takes it down; a second death brings it back.
    card->onRespawn();
    EXPECT_TRUE(game.IsPlayerAlive());
    EXPECT_EQ(screens.GetTopScreen(), screens.GetScreen(screens::kHudScreenId));
    gameplay::ApplyDamage(world, enemy, game.GetPlayer(), 500.0f, 0, {}, {0.0f, 0.0f, 1.0f});
    EXPECT_EQ(screens.GetTopScreen(), card);
    // Nothing saved yet: Load Last Save leaves the card up and says so on it.
    ASSERT_TRUE(card->onLoadLastSave);
    card->onLoadLastSave();
    EXPECT_EQ(screens.GetTopScreen(), card);
    const auto* tip = zorv::test::FindWidget<ui::TextWidget>(card->tree.root.get(), "GameOverTip");
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(tip->text, "There is no save to load yet: F5 saves while you play.");
    EXPECT_FALSE(game.IsPlayerAlive());

    // Shutdown comes while the player is dead and the card is up, the case where the module must
    // both remove the card and clear its three callbacks and its cause.
    game.Shutdown();
    EXPECT_EQ(screens.GetTopScreen(), screens.GetScreen(screens::kHudScreenId));
    EXPECT_FALSE(card->onRespawn);
    EXPECT_FALSE(card->onLoadLastSave);
    EXPECT_FALSE(card->onQuitToMenu);
    EXPECT_TRUE(card->cause.empty());
}

// The limit lies between the two heights: -19.9 is survived and -20.5 is fatal.
TEST_F(DemoGameFixture, FallingOffTheWorldKillsThePlayer) {
    const EntityID player = game->GetPlayer();
    TransformOf(player).position.y = -19.9f;
    Steps(1);
    EXPECT_TRUE(game->IsPlayerAlive());
    TransformOf(player).position.y = -20.5f;
    Steps(1);
    EXPECT_FALSE(game->IsPlayerAlive());
    // The player is still down there on this extra step, yet the death and the game over must stay
    // logged once.
    Steps(1);
    EXPECT_EQ(log.Count("Player died (fell off the world)"), 1u) << log.Dump();
    EXPECT_EQ(log.Count("Game over: "), 1u);
}

}  // namespace
}  // namespace zorv::game::test
