// The city game's HUD in the running game on a real HUD screen: what the
// frame puts into each slot on foot and in a car, the prompts by distance,
// the minimap's markers and where the screen draws them, and the messages
// popping up and expiring under fixed steps.

#include <cmath>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "effects/WeatherSystem.h"
#include "game/pellmoor/PellmoorSlice.h"
#include "gameplay/CameraManager.h"
#include "physics/PhysicsSystems.h"
#include "physics/PhysicsWorld.h"
#include "platform/Input.h"
#include "screens/ContentWidgets.h"
#include "screens/HUDScreen.h"
#include "screens/HudWidgets.h"
#include "screens/ScreenManager.h"
#include "tests/core/TempFolder.h"
#include "tests/screens/FindWidget.h"
#include "ui/UIDrawContext.h"
#include "world/Components.h"
#include "world/Transform.h"
#include "world/World.h"

namespace zorv::game::test {
namespace {

using platform::KeyCode;

class PellmoorHud : public ::testing::Test {
protected:
    static constexpr float kStep = 1.0f / 60.0f;
    void SetUp() override {
        ASSERT_TRUE(manager.Register(std::make_unique<screens::HUDScreen>()));
        manager.PushScreen(screens::kHudScreenId);
        hud = static_cast<screens::HUDScreen*>(manager.GetScreen(screens::kHudScreenId));
        context.world = &world;
        context.savedDir = saved.Path().string();
        context.physicsWorld = &physics;
        context.cameras = &cameras;
        context.weather = &weather;
        context.screens = &manager;
        ASSERT_TRUE(physics.Initialize(physics::PhysicsWorldSettings{}));
        physics::physics_system::Register(world, physics);
        game = std::make_unique<PellmoorSlice>();
        ASSERT_TRUE(game->Initialize(context));
    }
    void TearDown() override {
        if (!game) return;
        Frames({}, 1);  // the input state is process-wide
        game->Shutdown();
    }
    // stickY: the left stick's vertical deflection (up is negative).
    void Frames(std::initializer_list<KeyCode> keys, int count, float stickY = 0.0f) {
        platform::Input& input = platform::Input::Instance();
        for (int i = 0; i < count; ++i) {
            input.BeginFrame();
            for (int k = 1; k < platform::kKeyCodeCount; ++k) input.SetKeyDown(static_cast<KeyCode>(k), false);
            for (KeyCode key : keys) input.SetKeyDown(key, true);
            input.SetGamepadAxis(platform::GamepadAxis::LeftY, stickY);
            input.EndFrame();
            world.RunSystems(kStep);
            game->Update(kStep);
            game->DrawHud();
        }
    }
    ui::TextWidget* Text(const std::string& name) {
        return zorv::test::FindWidget<ui::TextWidget>(hud->tree.root.get(), name);
    }
    ui::MinimapWidget* Minimap() { return zorv::test::FindWidget<ui::MinimapWidget>(hud->tree.root.get(), "MinimapPanel"); }
    // The player's entity put at a point without a step, as the HUD frame reads it.
    void PutPlayer(const glm::vec3& at) { world.GetComponent<Transform>(game->GetPlayer()).position = at; }
    float NearestCar(const glm::vec3& at) {
        float best = 1e9f;
        for (EntityID car : game->GetCars())
            if (world.IsAlive(car)) best = std::min(best, glm::length(world.GetComponent<Transform>(car).position - at));
        return best;
    }

    core::World world;
    physics::PhysicsWorld physics;
    gameplay::CameraManager cameras;
    rhi::WeatherSystem weather;
    screens::ScreenManager manager;
    screens::HUDScreen* hud = nullptr;
    zorv::test::TempFolder saved{"pellmoor_hud_saved"};
    GameContext context;
    std::unique_ptr<PellmoorSlice> game;
};

TEST_F(PellmoorHud, OnFootTheSlotsShowRankCashWeaponAndThePromptByDistance) {
    game->cash = 1234;
    game->DrawHud();  // on the title nothing is written
    EXPECT_EQ(hud->Score(), 0);

    game->StartGame();
    const struct { int64_t earnings; const char* line; } ranks[] = {
        {0, "RANK: Rookie  -  $2500 to Hustler"},
        {3000, "RANK: Hustler  -  $4500 to Enforcer"},
        {19999, "RANK: Enforcer  -  $1 to Boss"},
        {60000, "RANK: Kingpin (top rank)"},
    };
    for (const auto& c : ranks) {
        game->earnings = c.earnings;
        game->DrawHud();
        EXPECT_EQ(Text("ObjectiveText")->text, c.line) << c.earnings;
        EXPECT_EQ(Text("ObjectiveText")->visibility, ui::kVisible);
    }
    EXPECT_EQ(game->rankIndex, 4);  // the HUD frame checks the rank
    EXPECT_EQ(Text("GoldText")->text, "Gold: 1234");
    EXPECT_EQ(Text("AmmoText")->text, "Ammo: 180");
    EXPECT_EQ(Text("CooldownText")->text, "PISTOL");

    const EntityID car = game->SpawnCar({40.0f, 1.1f, 20.0f}, glm::quat(1, 0, 0, 0), glm::vec4(0.2f, 0.3f, 0.9f, 1.0f));
    const glm::vec3 c = world.GetComponent<Transform>(car).position;
    const struct { const char* what; glm::vec3 at; const char* prompt; } spots[] = {
        {"4.4 m from a car", c + glm::vec3(0.0f, 0.0f, 4.4f), "[F] Enter car"},
        {"4.5 m from a car", c + glm::vec3(0.0f, 0.0f, 4.5f), ""},
        {"near the mission giver", {14.0f, 0.95f, 6.0f}, "Reach the gold marker to start a mission"},
        {"10 m from the giver", {14.0f, 0.95f, 8.0f}, "Reach the gold marker to start a mission"},
        {"beyond 10 m of the giver", {14.0f, 0.95f, 8.1f}, ""},
    };
    for (const auto& s : spots) {
        if (std::string(s.prompt) != "[F] Enter car") ASSERT_GE(NearestCar(s.at), 4.5f) << s.what;
        PutPlayer(s.at);
        game->DrawHud();
        EXPECT_EQ(Text("InteractionPrompt")->text, s.prompt) << s.what;
        EXPECT_EQ(Text("InteractionPrompt")->visibility, s.prompt[0] ? ui::kVisible : ui::kHidden) << s.what;
    }
}

// The pause menu leaves the HUD on screen: what it shows follows the cash and
// earnings while the game waits, as the console's profile reads them.
TEST_F(PellmoorHud, UnderThePauseMenuTheCashAndRankLineFollowTheProgress) {
    game->StartGame();
    Frames({}, 1);
    game->PauseGame();
    ASSERT_EQ(game->GetPhase(), GamePhase::InMenu);
    ASSERT_TRUE(manager.IsOnStack(screens::kHudScreenId));
    game->cash = 900;
    game->earnings = 900;
    game->DrawHud();
    EXPECT_EQ(Text("GoldText")->text, "Gold: 900");
    EXPECT_EQ(hud->Score(), 900);
    EXPECT_EQ(Text("ObjectiveText")->text, "RANK: Rookie  -  $1600 to Hustler");
    game->ResumeGame();
    game->cash = 250;
    game->DrawHud();
    EXPECT_EQ(Text("GoldText")->text, "Gold: 250");
}

// The markers in the game's order and colours, and where the minimap puts
// them: scaled by 70 m to the disc, and pinned to its rim beyond that.
TEST_F(PellmoorHud, MinimapMarksCarsPeopleGiverAndShopAndPinsFarOnesToTheRim) {
    game->StartGame();
    PutPlayer({0.0f, 0.95f, 0.0f});
    game->DrawHud();
    ui::MinimapWidget* map = Minimap();
    ASSERT_NE(map, nullptr);
    size_t cars = 0, traffic = 0, peds = 0;
    for (EntityID e : game->GetCars()) {
        cars += world.IsAlive(e);
        traffic += world.IsAlive(e) && world.HasComponent<TrafficDriverComponent>(e);
    }
    for (EntityID e : game->GetPedestrians()) peds += world.IsAlive(e);
    ASSERT_GT(traffic, 0u);
    ASSERT_GT(peds, 0u);
    ASSERT_EQ(map->markers.size(), cars + peds + 2);
    size_t grey = 0, blue = 0;
    for (size_t i = 0; i < cars; ++i) {
        grey += map->markers[i].r == 0.78f && map->markers[i].b == 0.8f;
        blue += map->markers[i].r == 0.25f && map->markers[i].b == 1.0f;
    }
    EXPECT_EQ(grey, traffic);
    EXPECT_EQ(blue, cars - traffic);  // the parked cars
    for (size_t i = cars; i < cars + peds; ++i) EXPECT_FLOAT_EQ(map->markers[i].a, 0.8f);
    const ui::MinimapMarker giver = map->markers[cars + peds], shop = map->markers.back();
    EXPECT_EQ(glm::vec4(giver.x, giver.z, giver.r, giver.g), glm::vec4(8.0f, 0.0f, 1.0f, 0.82f));
    EXPECT_EQ(glm::vec4(shop.x, shop.z, shop.r, shop.g), glm::vec4(-8.0f, 0.0f, 0.2f, 1.0f));
    EXPECT_FLOAT_EQ(map->range, 70.0f);

    // Drawn on the 1920 x 1080 canvas: the disc at (1670, 20, 230, 230) has its
    // centre at (1785, 135) and markers within 109 pixels of it; each case is
    // the giver's and the shop's offset (x east, y north) in pixels.
    const struct { const char* what; glm::vec3 player; glm::vec2 giver, shop; } cases[] = {
        {"both in range", {0.0f, 0.95f, 0.0f}, {8.0f * 109.0f / 70.0f, 0.0f}, {-8.0f * 109.0f / 70.0f, 0.0f}},
        {"both beyond 70 m", {100.0f, 0.95f, 0.0f}, {-109.0f, 0.0f}, {-109.0f, 0.0f}},
        {"north of both", {8.0f, 0.95f, 50.0f}, {0.0f, -50.0f * 109.0f / 70.0f},
         {-16.0f * 109.0f / 70.0f, -50.0f * 109.0f / 70.0f}},
        {"far south-east", {-80.0f, 0.95f, 60.0f}, {88.0f / std::hypot(88.0f, 60.0f) * 109.0f, -60.0f / std::hypot(88.0f, 60.0f) * 109.0f},
         {72.0f / std::hypot(72.0f, 60.0f) * 109.0f, -60.0f / std::hypot(72.0f, 60.0f) * 109.0f}},
    };
    for (const auto& c : cases) {
        PutPlayer(c.player);
        game->DrawHud();
        EXPECT_EQ(glm::vec2(map->centerX, map->centerZ), glm::vec2(c.player.x, c.player.z)) << c.what;
        ui::UIDrawContext ctx;
        manager.Draw(ctx);
        std::vector<ui::Rect> dots;
        for (const auto& cmd : ctx.commands)
            if (cmd.Kind() == ui::DrawCommandKind::FillRoundedRect && cmd.As<ui::FillRoundedRectCmd>().radius == 3.0f)
                dots.push_back(cmd.As<ui::FillRoundedRectCmd>().rect);
        ASSERT_EQ(dots.size(), map->markers.size()) << c.what;
        const ui::Rect g = dots[dots.size() - 2], s = dots.back();
        // Screen y grows downwards while world z grows north.
        EXPECT_NEAR(g.x + 3.0f - 1785.0f, c.giver.x, 1e-3f) << c.what;
        EXPECT_NEAR(135.0f - (g.y + 3.0f), c.giver.y, 1e-3f) << c.what;
        EXPECT_NEAR(s.x + 3.0f - 1785.0f, c.shop.x, 1e-3f) << c.what;
        EXPECT_NEAR(135.0f - (s.y + 3.0f), c.shop.y, 1e-3f) << c.what;
    }
}

TEST_F(PellmoorHud, InACarTheLineShowsTheSpeedThePromptTheExitAndTheCompassTheCar) {
    // A quarter turn left about +y: the car faces +x, east.
    const EntityID car = game->SpawnCar({30.0f, 1.1f, 20.0f}, glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)),
                                        glm::vec4(0.8f, 0.2f, 0.1f, 1.0f));
    Frames({}, 45);
    game->StartGame();
    glm::vec3 p;
    glm::quat q;
    physics.GetBodyTransform(world.GetComponent<RigidBodyComponent>(car).bodyId, p, q);
    const glm::vec3 side = q * glm::vec3(-1.0f, 0.0f, 0.0f);
    physics.SetCharacterPosition(static_cast<uint32_t>(game->GetPlayerCharacter()), {p.x + 2.5f * side.x, 0.95f, p.z + 2.5f * side.z});
    Frames({}, 2);
    EXPECT_EQ(Text("InteractionPrompt")->text, "[F] Enter car");
    Frames({KeyCode::F}, 1);
    ASSERT_TRUE(game->IsInCar());
    Frames({}, 1);
    Frames({}, 60, -0.3f);  // a third of the stick forward

    const float kmh = world.GetComponent<CarComponent>(car).speedKmh;
    ASSERT_GT(kmh, 2.0f);
    // Pedestrians the car runs down on the way may have raised the wanted level.
    EXPECT_EQ(Text("ObjectiveText")->text,
              WantedPrefix(game->WantedStars()) + "Speed: " + std::to_string(static_cast<int>(kmh + 0.5f)) + " km/h");
    EXPECT_EQ(Text("InteractionPrompt")->text, "[F] Exit car");
    EXPECT_EQ(Text("CompassText")->text.substr(0, 3), "E  ") << Text("CompassText")->text;
    const glm::vec3 at = world.GetComponent<Transform>(car).position;
    EXPECT_EQ(glm::vec2(Minimap()->centerX, Minimap()->centerZ), glm::vec2(at.x, at.z));
}

// Messages stay up for their seconds counted in fixed steps; a newer one
// shows over an older one, which returns for the rest of its time.
TEST_F(PellmoorHud, MessagesPopUpForTheirSecondsUnderFixedSteps) {
    game->StartGame();  // the first-run hint, 7 s
    const std::string hint = "Head to the GOLD marker for a mission. GREEN marker is the Gun Shop.";
    EXPECT_EQ(Text("NotificationText")->text, hint);
    game->cash = 10;
    EXPECT_FALSE(game->SpendCash(11));  // "Not enough cash", 1.5 s
    const struct { int steps; const char* text; } timeline[] = {
        {0, "Not enough cash"}, {89, "Not enough cash"}, {91, hint.c_str()}, {419, hint.c_str()}, {421, nullptr}};
    int done = 0;
    for (const auto& t : timeline) {
        for (; done < t.steps; ++done) manager.Update(kStep);
        ui::TextWidget* note = Text("NotificationText");
        if (t.text) {
            EXPECT_EQ(note->text, t.text) << t.steps;
            EXPECT_EQ(note->visibility, ui::kVisible) << t.steps;
        } else {
            EXPECT_EQ(note->visibility, ui::kHidden) << t.steps;
            EXPECT_EQ(hud->GetNotificationCount(), 0u);
        }
    }
}

}  // namespace
}  // namespace zorv::game::test
