// The city's weather and day through the running game, a fixed step at a
// time: the pools at start, the weather key's cycle with its fog lines and
// HUD names, rain soaking and drying the streets, snow whitening them and
// showing breath, storm lightning, the lamps' cycle and one whole day.

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/ConsoleSystem.h"
#include "effects/WeatherSystem.h"
#include "game/pellmoor/DayNightRules.h"
#include "game/pellmoor/PellmoorSlice.h"
#include "game/pellmoor/WeatherRules.h"
#include "gameplay/CameraManager.h"
#include "physics/PhysicsWorld.h"
#include "platform/Input.h"
#include "screens/ContentWidgets.h"
#include "screens/HUDScreen.h"
#include "screens/ScreenManager.h"
#include "tests/core/CapturedLog.h"
#include "tests/core/TempFolder.h"
#include "tests/physics/PhysicsTestSupport.h"
#include "world/Components.h"
#include "world/Transform.h"
#include "world/World.h"

namespace zorv::game::test {
namespace {

// Searches depth first and returns the first node whose name matches, the starting node included.
// A null start gives null, so a caller can pass an absent root. The pointer is borrowed: the tree
// keeps ownership.
ui::Widget* Find(ui::Widget* node, const std::string& name) {
    if (!node) return nullptr;
    if (node->name == name) return node;
    for (auto& c : node->children)
        if (ui::Widget* hit = Find(c.get(), name)) return hit;
    return nullptr;
}

// Runs a whole PellmoorSlice against real world, physics, screen and weather objects. The tests
// drive it through Steps and read back three things: the game's getters, the components of its
// entities, and the console commands captured in lines.
class PellmoorWeatherFixture : public ::testing::Test {
protected:
    static constexpr float kStep = 1.0f / 30.0f;
    static constexpr const char* kWatched[] = {"r.fog", "r.fog.density", "r.ssr"};

    void SetUp() override {
        core::ConsoleSystem& console = core::ConsoleSystem::Instance();
        // The console is one per process, while each handler captures this fixture and writes to
        // its lines. TearDown therefore has to unregister the same names, or a later command would
        // call into a destroyed fixture. A call is stored as its name and arguments joined by
        // spaces, such as "r.fog.density 0.06".
        for (const char* name : kWatched)
            console.RegisterCommand(name, "test", [this, name](const std::vector<std::string>& args) {
                std::string line = name;
                for (const std::string& a : args) line += " " + a;
                lines.push_back(line);
                return std::string();
            });
        ASSERT_TRUE(physics.Initialize(physics::PhysicsWorldSettings{}));
        physics.AddBody(zorv::test::BoxBody(motion_type::Static, {60.0f, 1.0f, 60.0f}, 1.0f, 5), {0.0f, -1.0f, 0.0f},
                        zorv::test::kIdentity);
        ASSERT_TRUE(screens.Register(std::make_unique<screens::HUDScreen>()));
        screens.PushScreen(screens::kHudScreenId);
        // The context holds plain pointers to the fixture's own members, so these must outlive the
        // game that uses them.
        context.world = &world;
        context.physicsWorld = &physics;
        context.cameras = &cameras;
        context.weather = &weather;
        context.screens = &screens;
        context.savedDir = saved.Path().string();
        game = std::make_unique<PellmoorSlice>();
        ASSERT_TRUE(game->Initialize(context));
        game->StartGame();
        // Commands run during start-up are dropped here, so a test that expects an empty or exact
        // list sees just what its own steps caused.
        lines.clear();
    }
    void TearDown() override {
        // GoogleTest calls TearDown even after a fatal failure in SetUp, and game is still null if
        // the physics or screen assertion failed. The last step needs a running game, so it comes
        // before Shutdown.
        if (game) {
            Steps(1);  // the input state is process-wide: leave every key up
            game->Shutdown();
        }
        for (const char* name : kWatched) core::ConsoleSystem::Instance().UnregisterCommand(name);
    }
    // One input frame, the engine's weather blend and one game step, as the engine's frame runs them.
    void Steps(int count, bool weatherKey = false, float dt = kStep) {
        // The key state is set between BeginFrame and EndFrame on every pass, so weatherKey = true
        // means held for all count steps, not pressed count times. Weather is updated before the
        // game, which lets the game read this step's blend, and the screens come last so that they
        // follow what the game has just set.
        platform::Input& input = platform::Input::Instance();
        for (int i = 0; i < count; ++i) {
            input.BeginFrame();
            input.SetKeyDown(platform::KeyCode::T, weatherKey);
            input.EndFrame();
            weather.Update(dt);
            game->Update(dt);
            screens.Update(dt);
        }
    }
    // Presses the weather key once and lets it go.
    void PressWeather() {
        // The second step, with the key up, is what makes the next call count as a new press. Each
        // call costs two steps, about 0.07 s, so cycling through several states hardly starts
        // their five-second blends.
        Steps(1, true);
        Steps(1);
    }
    // An absent or hidden text widget both give an empty string, so comparing with "" means that
    // no banner is on screen. The cast is unchecked and relies on the node named BannerText being
    // a TextWidget.
    std::string Banner() {
        auto* hud = screens.GetScreen(screens::kHudScreenId);
        auto* text = static_cast<ui::TextWidget*>(Find(hud->tree.root.get(), "BannerText"));
        return text && text->visibility == ui::kVisible ? text->text : std::string();
    }
    size_t CountVisible(const std::vector<EntityID>& entities) {
        size_t n = 0;
        for (EntityID e : entities) n += world.GetComponent<MeshComponent>(e).visible ? 1 : 0;
        return n;
    }
    // Works for any pool whose items have an entity member, which lets CountVisible serve rain,
    // snow and ripples alike.
    template <typename Pool>
    std::vector<EntityID> Entities(const Pool& pool) {
        std::vector<EntityID> out;
        for (const auto& item : pool) out.push_back(item.entity);
        return out;
    }
    std::vector<std::string> Reflections() {
        std::vector<std::string> out;
        // rfind with position 0 can match only at the start, so this is a prefix test. The prefix
        // "r.fog" used in other tests therefore catches "r.fog.density" lines too.
        for (const std::string& l : lines)
            if (l.rfind("r.ssr", 0) == 0) out.push_back(l);
        return out;
    }
    glm::vec3 PlayerAt() { return world.GetComponent<Transform>(game->GetPlayer()).position; }

    zorv::test::CapturedLog log;
    core::World world;
    physics::PhysicsWorld physics;
    gameplay::CameraManager cameras;
    rhi::WeatherSystem weather;
    screens::ScreenManager screens;
    zorv::test::TempFolder saved{"pellmoor_weather_saved"};
    GameContext context;
    // Members are destroyed in reverse order of declaration. Standing after the world, physics,
    // cameras, weather, screens and context, the game is destroyed before anything it was given a
    // pointer to.
    std::unique_ptr<PellmoorSlice> game;
    std::vector<std::string> lines;
};

TEST_F(PellmoorWeatherFixture, PoolsAreBuiltOnceHiddenWithTheirLooksAndLogLines) {
    // One row per falling pool, so that rain and snow go through the same checks. The pools are
    // held by reference and their items are not copied into the table.
    const struct {
        const std::vector<PellmoorSlice::FallingParticle>& pool;
        size_t count;
        const char* name;
        glm::vec3 scale, emissive;
        glm::vec4 color;
        float slowest, fastest;
    } falling[] = {
        {game->GetRainPool(),
         420,
         "Rain",
         {0.025f, 0.55f, 0.025f},
         glm::vec3(0.12f),
         {0.6f, 0.7f, 0.85f, 1.0f},
         16,
         24},
        {game->GetSnowPool(), 320, "Snow", glm::vec3(0.09f), glm::vec3(0.4f), glm::vec4(1.0f), 4, 8},
    };
    for (const auto& p : falling) {
        ASSERT_EQ(p.pool.size(), p.count) << p.name;
        for (const auto& item : p.pool) {
            ASSERT_TRUE(world.IsAlive(item.entity));
            EXPECT_STREQ(world.GetComponent<NameComponent>(item.entity).name, p.name);
            EXPECT_FALSE(world.GetComponent<MeshComponent>(item.entity).visible);
            EXPECT_EQ(world.GetComponent<MeshComponent>(item.entity).meshID, 0u);
            const Transform& t = world.GetComponent<Transform>(item.entity);
            EXPECT_EQ(t.scale, p.scale);
            // Start positions must fill a box 50 wide in x and z around the origin and 25 high.
            // The top is exclusive: a particle at exactly y = 25 fails.
            EXPECT_LE(std::abs(t.position.x), 25.0f);
            EXPECT_LE(std::abs(t.position.z), 25.0f);
            EXPECT_GE(t.position.y, 0.0f);
            EXPECT_LT(t.position.y, 25.0f);
            const MaterialParamsComponent& m = world.GetComponent<MaterialParamsComponent>(item.entity);
            EXPECT_EQ(m.baseColor, p.color);
            EXPECT_EQ(m.emissive, p.emissive);
            EXPECT_EQ(m.metallic, 0.0f);
            EXPECT_GE(item.fallSpeed, p.slowest);
            EXPECT_LE(item.fallSpeed, p.fastest);
            EXPECT_GE(item.phase, 0.0f);
            EXPECT_LT(item.phase, 6.2832f);
        }
    }
    ASSERT_EQ(game->GetRipplePool().size(), 72u);
    for (const auto& r : game->GetRipplePool()) {
        EXPECT_STREQ(world.GetComponent<NameComponent>(r.entity).name, "Ripple");
        EXPECT_EQ(world.GetComponent<Transform>(r.entity).position, glm::vec3(0.0f, 0.11f, 0.0f));
        EXPECT_FALSE(world.GetComponent<MeshComponent>(r.entity).visible);
        // Age equals lifetime from the start, so an unused ripple already stands at the end of its
        // life.
        EXPECT_EQ(r.age, 1.0f);
        EXPECT_EQ(r.lifetime, 1.0f);
    }
    // Clear weather keeps every pool hidden.
    Steps(30);
    EXPECT_EQ(CountVisible(Entities(game->GetRainPool())), 0u);
    EXPECT_EQ(CountVisible(Entities(game->GetSnowPool())), 0u);
    EXPECT_EQ(CountVisible(Entities(game->GetRipplePool())), 0u);
}

TEST_F(PellmoorWeatherFixture, TheWeatherKeyCyclesTheFiveStatesWithFogAndTheirNames) {
    // The state number and the weather system's kind are separate numberings: state 1 goes with
    // kind 3, state 4 with kind 6. Each row expects the complete list of fog commands in order.
    // Fog needs two, and the other states send "r.fog 0" even when fog was already off.
    const struct {
        int32_t state;
        uint8_t kind;
        const char* name;
        std::vector<std::string> fog;
    } cycle[] = {
        {1, 3, "WEATHER: RAIN", {"r.fog 0"}},
        {2, 7, "WEATHER: STORM", {"r.fog 0"}},
        {3, 5, "WEATHER: SNOW", {"r.fog 0"}},
        {4, 6, "WEATHER: FOG", {"r.fog 1", "r.fog.density 0.06"}},
        {0, 0, "WEATHER: CLEAR", {"r.fog 0"}},
    };
    // The rows depend on their order, since each press moves on from the state the row before
    // left. A row takes about two seconds, far below the 70 s minimum of the redrawn timer, so no
    // automatic change can slip in between.
    for (const auto& c : cycle) {
        lines.clear();
        Steps(1, true);
        EXPECT_EQ(game->GetWeatherState(), c.state);
        EXPECT_EQ(weather.target.kind, c.kind) << c.name;
        EXPECT_TRUE(weather.blending) << c.name;
        EXPECT_FLOAT_EQ(weather.blendDuration, 5.0f);
        EXPECT_EQ(Banner(), c.name);
        // The next change is postponed to 70..110 s; reflections stay as they were.
        EXPECT_GE(game->GetWeatherTimer(), 70.0f) << c.name;
        EXPECT_LT(game->GetWeatherTimer(), 110.0f) << c.name;
        std::vector<std::string> fog;
        for (const std::string& l : lines)
            if (l.rfind("r.fog", 0) == 0) fog.push_back(l);
        EXPECT_EQ(fog, c.fog) << c.name;
        // Holding the key does not cycle again; the name shows for 1.8 s.
        const int32_t held = game->GetWeatherState();
        // Together with the press step, some 51 held steps bring the banner to about 1.7 s, just
        // inside its 1.8 s. The six or so released steps that follow carry it past the limit, and
        // also let the key up for the next row.
        Steps(static_cast<int>(1.7f / kStep), true);
        EXPECT_EQ(game->GetWeatherState(), held);
        EXPECT_EQ(Banner(), c.name);
        Steps(static_cast<int>(0.2f / kStep) + 1);
        EXPECT_EQ(Banner(), "");
    }
}

TEST_F(PellmoorWeatherFixture, AnAutomaticChangeComesAfterFortyFiveSecondsAndThenEveryOneToTwoMinutes) {
    const int steps = static_cast<int>(45.0f / kStep);
    // Stopping two steps short leaves the timer at roughly 0.07 to 0.1 s. The 0.15 bound adds room
    // for the rounding gathered over some 1,350 float subtractions.
    Steps(steps - 2);
    EXPECT_EQ(game->GetWeatherState(), 0);
    EXPECT_LT(game->GetWeatherTimer(), 0.15f);
    EXPECT_TRUE(lines.empty());
    // Within a few steps of 45 s the timer is drawn again; a change runs its fog line, a repeat nothing.
    for (int i = 0; i < 4 && game->GetWeatherTimer() < 1.0f; ++i) Steps(1);
    // The draw is random, so only its range can be checked. The lower bound sits one second below
    // a minute to allow for time already counted off.
    EXPECT_GE(game->GetWeatherTimer(), 59.0f);
    EXPECT_LE(game->GetWeatherTimer(), 120.0f);
    size_t fogLines = 0;
    for (const std::string& l : lines) fogLines += l.rfind("r.fog", 0) == 0 ? 1 : 0;
    // The random pick may land on clear again, which must cause neither a command nor a banner.
    // Both outcomes are accepted, so the test does not depend on the seed. The banner can still be
    // read because at most four steps have passed since the change.
    if (game->GetWeatherState() == 0) {
        EXPECT_EQ(fogLines, 0u);
        EXPECT_EQ(Banner(), "");
    } else {
        EXPECT_EQ(fogLines, game->GetWeatherState() == 4 ? 2u : 1u);
        EXPECT_EQ(Banner(), WeatherState(game->GetWeatherState()).hudName);
    }
}

TEST_F(PellmoorWeatherFixture, SteadyRainSoaksTheStreetsOnceThenTheyDryAgain) {
    PressWeather();  // rain
    ASSERT_EQ(game->GetWeatherState(), 1);
    Steps(static_cast<int>(20.0f / kStep));
    // Twenty seconds cover the five-second blend and leave about fifteen of full rain for the
    // streets to soak.
    EXPECT_NEAR(game->GetRainLevel(), 0.6f, 0.01f);
    EXPECT_EQ(game->GetSnowfallLevel(), 0.0f);
    EXPECT_GT(game->GetRoadWetness(), 0.97f);
    EXPECT_TRUE(game->AreReflectionsOn());
    // Exactly one line is expected for the whole soak: the command goes out when reflections
    // switch on, not on every step while they stay on.
    EXPECT_EQ(Reflections(), std::vector<std::string>{"r.ssr 1"});
    // The expected look comes from the game's own rule at the current wetness. Exact equality
    // holds as long as the road materials were written from that same wetness in the last step.
    const SurfaceLook wet = RoadLook(game->GetRoadWetness(), 0.0f);
    for (EntityID road : game->GetRoadEntities()) {
        const MaterialParamsComponent& m = world.GetComponent<MaterialParamsComponent>(road);
        EXPECT_EQ(m.baseColor, wet.baseColor);
        EXPECT_EQ(m.roughness, wet.roughness);
        EXPECT_EQ(m.metallic, wet.metallic);
    }
    // Drops and ripples in proportion to the rain, all around the player; no snow.
    const glm::vec3 p = PlayerAt();
    const auto& rain = game->GetRainPool();
    const size_t activeRain = ActiveFallingParticles(rain.size(), game->GetRainLevel(), 1.0f);
    // Guards against a rule that returns too few drops, which the comparison below could not
    // notice by itself. A plain share of the pool would be 420 × 0.6 = 252.
    EXPECT_GT(activeRain, 240u);
    EXPECT_EQ(CountVisible(Entities(rain)), activeRain);
    // Active drops are the first activeRain entries of the pool, so the index alone tells which
    // positions have to be near the player.
    for (size_t i = 0; i < activeRain; ++i) {
        const glm::vec3 at = world.GetComponent<Transform>(rain[i].entity).position;
        EXPECT_LE(std::abs(at.x - p.x), 26.0f + 1.0f);
        EXPECT_LE(std::abs(at.z - p.z), 26.0f + 1.0f);
        // A drop may pass the floor, one unit below the player, by a single step before it is
        // moved. At the top speed of 24 that is 24 / 30 = 0.8, so the lowest allowed height is p.y
        // - 1.8.
        EXPECT_GE(at.y, p.y - 1.0f - 24.0f * kStep);
    }
    EXPECT_EQ(CountVisible(Entities(game->GetRipplePool())), ActiveRipples(72, game->GetRainLevel()));
    EXPECT_EQ(CountVisible(Entities(game->GetSnowPool())), 0u);
    // One more step: a visible drop falls at its own speed and drifts along +x.
    const glm::vec3 before = world.GetComponent<Transform>(rain[0].entity).position;
    Steps(1);
    const glm::vec3 after = world.GetComponent<Transform>(rain[0].entity).position;
    // A drop that was sent back to the top during this step ends higher than it began, and then
    // its fall cannot be measured. The checks are skipped in that case.
    if (after.y < before.y) {
        EXPECT_NEAR(before.y - after.y, kStep * rain[0].fallSpeed, 1e-4f);
        EXPECT_GT(after.x - before.x, kStep * 2.8f);
    }

    for (int i = 0; i < 4; ++i) PressWeather();  // storm, snow, fog, clear
    ASSERT_EQ(game->GetWeatherState(), 0);
    // Forgets the earlier "r.ssr 1", so the list below has to hold the switch-off and nothing
    // else. The 40 s that follow stay under the 70 s minimum set by the last key press.
    lines.clear();
    Steps(static_cast<int>(40.0f / kStep));
    EXPECT_LT(game->GetRoadWetness(), 0.08f);
    EXPECT_FALSE(game->AreReflectionsOn());
    EXPECT_EQ(Reflections(), std::vector<std::string>{"r.ssr 0"});
    EXPECT_EQ(CountVisible(Entities(rain)), 0u);
    EXPECT_EQ(CountVisible(Entities(game->GetRipplePool())), 0u);
}

TEST_F(PellmoorWeatherFixture, SnowWhitensTheCityShowsBreathAndMeltsAway) {
    for (int i = 0; i < 3; ++i) PressWeather();  // rain, storm, snow
    ASSERT_EQ(game->GetWeatherState(), 3);
    Steps(static_cast<int>(30.0f / kStep));
    EXPECT_GT(game->GetSnowfallLevel(), 0.35f);
    EXPECT_LT(game->GetRainLevel(), 0.05f);
    EXPECT_EQ(game->GetLightningFlash(), 0.0f);  // no lightning in snow
    EXPECT_GT(game->GetSnowCover(), 0.5f);
    EXPECT_EQ(CountVisible(game->GetSnowCaps()), game->GetSnowCaps().size());
    EXPECT_EQ(world.GetComponent<MaterialParamsComponent>(game->GetGround()).baseColor,
              GroundColor(game->GetSnowCover()));
    EXPECT_EQ(world.GetComponent<MaterialParamsComponent>(game->GetRoadEntities()[0]).baseColor,
              RoadLook(game->GetRoadWetness(), game->GetSnowCover()).baseColor);
    EXPECT_EQ(CountVisible(Entities(game->GetSnowPool())),
              ActiveFallingParticles(320, game->GetSnowfallLevel(), 0.4f));
    // The snow preset is below freezing: the player's breath shows, each puff at most 1.1 s old.
    // Puffs come at random gaps of a few seconds, so wait (bounded) for the next one.
    for (int i = 0; i < static_cast<int>(5.0f / kStep) && game->GetPuffs().empty(); ++i) Steps(1);
    ASSERT_FALSE(game->GetPuffs().empty());
    for (const auto& puff : game->GetPuffs()) {
        EXPECT_STREQ(world.GetComponent<NameComponent>(puff.entity).name, "Breath");
        EXPECT_GE(puff.lifetime, 0.8f);
        EXPECT_LE(puff.lifetime, 1.1f);
        EXPECT_GT(puff.remaining, 0.0f);
        // The share of its life a puff has used: 0 when new, near 1 at the end. The scale grows
        // with it from 0.07 to 0.07 × 3.2 = 0.224.
        const float s = 1.0f - puff.remaining / puff.lifetime;
        // The tolerance is one step of growth for the shortest-lived puff: 0.07 × 2.2 × (1/30) /
        // 0.8, about 0.0064. The size may thus lag the remaining time by one step.
        EXPECT_NEAR(world.GetComponent<Transform>(puff.entity).scale.x, 0.07f * (1.0f + 2.2f * s),
                    0.07f * 2.2f * kStep / 0.8f + 1e-5f);
    }

    for (int i = 0; i < 2; ++i) PressWeather();  // fog, clear
    ASSERT_EQ(game->GetWeatherState(), 0);
    // Long enough for the cover to melt, yet below the 70 s minimum of the timer, so the weather
    // stays clear throughout.
    Steps(static_cast<int>(60.0f / kStep));
    EXPECT_LE(game->GetSnowCover(), 0.12f);
    EXPECT_EQ(CountVisible(game->GetSnowCaps()), 0u);
    EXPECT_EQ(CountVisible(Entities(game->GetSnowPool())), 0u);
    // Warm again: the last breath has faded and its entities are gone.
    EXPECT_TRUE(game->GetPuffs().empty());
    size_t breaths = 0;
    // Walks the whole world by name rather than the puff list, so an entity that was dropped from
    // the list but never destroyed is still counted.
    world.Each<NameComponent>([&](EntityID, NameComponent& n) { breaths += std::string(n.name) == "Breath"; });
    EXPECT_EQ(breaths, 0u);
}

TEST_F(PellmoorWeatherFixture, StormLightningFlashesAboveThePlayerAndFadesInAThirdOfASecond) {
    for (int i = 0; i < 2; ++i) PressWeather();  // rain, storm
    ASSERT_EQ(game->GetWeatherState(), 2);
    const EntityID bolt = game->GetLightning();
    std::vector<double> flashes;
    float previous = 0.0f;
    for (int i = 0; i < static_cast<int>(60.0f / kStep); ++i) {
        Steps(1);
        const float flash = game->GetLightningFlash();
        // A flash only decays between strikes, so a rise over the previous step marks a new one.
        if (flash > previous) {
            flashes.push_back(game->GetTotalTime());
            // By the time it can be read, the new flash has already faded for one step: 1 - 3 / 30
            // = 0.9.
            EXPECT_NEAR(flash, 1.0f - 3.0f * kStep, 1e-5f);
            const float t = static_cast<float>(game->GetTotalTime());
            // The flicker term runs from -0.1 to 1, so it is cut off at zero to keep the light
            // from going negative. At a flash of 0.9 the intensity can reach at most 120 × 0.81 =
            // 97.2.
            const float f = std::max(0.0f, (0.55f * std::sin(47.0f * t) + 0.45f) * flash * flash);
            EXPECT_NEAR(world.GetComponent<PointLightComponent>(bolt).intensity, 120.0f * f, 1e-3f);
            EXPECT_EQ(world.GetComponent<Transform>(bolt).position, PlayerAt() + glm::vec3(0.0f, 60.0f, 0.0f));
        }
        previous = flash;
    }
    ASSERT_GE(flashes.size(), 3u);
    // In a storm the next flash comes 5 to 11 s after the last.
    for (size_t i = 1; i < flashes.size(); ++i) {
        EXPECT_GE(flashes[i] - flashes[i - 1], 5.0 - 1e-3) << i;
        // A flash can start only on a step, so a gap of 11 s may be seen up to one step late.
        EXPECT_LE(flashes[i] - flashes[i - 1], 11.0 + kStep + 1e-3) << i;
    }
    // A flash is gone within a third of a second.
    while (game->GetLightningFlash() <= 0.0f || game->GetLightningFlash() >= 0.99f) Steps(1);
    // The loop above stops at a flash no higher than about 0.9, which loses 0.1 per step and is
    // gone after nine. The next flash is at least 5 s away and cannot disturb the result.
    Steps(static_cast<int>((1.0f / 3.0f) / kStep) + 1);
    EXPECT_EQ(game->GetLightningFlash(), 0.0f);
    EXPECT_EQ(world.GetComponent<PointLightComponent>(bolt).intensity, 0.0f);
}

TEST_F(PellmoorWeatherFixture, TrafficLampsShowTheirCycle) {
    // The last row repeats the first: 16 s is one second into the second round of a 15 s cycle.
    const struct {
        float at;
        LampState alongX, crossing;
    } checks[] = {{1.0f, LampState::Green, LampState::Red},
                  {5.0f, LampState::Amber, LampState::Red},
                  {9.0f, LampState::Red, LampState::Green},
                  {13.0f, LampState::Red, LampState::Amber},
                  {14.5f, LampState::Red, LampState::Red},
                  {16.0f, LampState::Green, LampState::Red}};
    float elapsed = 0.0f;
    for (const auto& c : checks) {
        // Times in the table are absolute, so only the difference is stepped: 10 steps to the
        // first row, then 40 to the second. Rounding matters, because a quotient just under a
        // whole number would lose a step if cut off.
        const int steps = static_cast<int>(std::lround((c.at - elapsed) / 0.1f));
        Steps(steps, false, 0.1f);
        elapsed = c.at;
        for (const TrafficLightRef& ref : game->GetTrafficLights()) {
            const glm::vec3 colour = LampColor(ref.alongX ? c.alongX : c.crossing);
            const MaterialParamsComponent& m = world.GetComponent<MaterialParamsComponent>(ref.light);
            EXPECT_EQ(m.baseColor, glm::vec4(colour, 1.0f)) << c.at;
            EXPECT_EQ(m.emissive, 1.6f * colour) << c.at;
        }
    }
    EXPECT_NEAR(game->GetTrafficLightClock(), 1.0f, 1e-3f);
}

TEST_F(PellmoorWeatherFixture, ADayOfThreeMinutesAnnouncesEachPhaseAndLightsTheStreetsAtNight) {
    std::vector<std::string> announced;
    // No phase has the value -1, so the first step records the phase the day starts in.
    int32_t shown = -1;
    float darkest = 0.0f;
    const float dt = 0.1f;
    // 1,800 steps of 0.1 s are 180 s, one full day. The clock must therefore end where it began,
    // at 0.38, and DAY appears at both ends of the list.
    for (int i = 0; i < 1800; ++i) {
        const int32_t weatherBefore = game->GetWeatherState();
        Steps(1, false, dt);
        if (game->GetDayPhaseShown() != shown) {
            shown = game->GetDayPhaseShown();
            announced.push_back(DayPhaseName(static_cast<DayPhase>(shown)));
            // A weather change in the same step names itself after the phase.
            if (game->GetWeatherState() == weatherBefore) EXPECT_EQ(Banner(), announced.back());
        }
        // The expected sun is worked out from the clock after the step, so the lights must have
        // been updated from that same time. Fatal assertions stop at the first bad step instead of
        // repeating one error for every lamp and car.
        const SunState sun = SunAt(game->GetTimeOfDay());
        const auto& light = world.GetComponent<DirectionalLightComponent>(game->GetSun());
        ASSERT_NEAR(glm::length(light.direction - sun.direction), 0.0f, 1e-5f) << i;
        for (EntityID lamp : game->GetStreetLights()) {
            ASSERT_NEAR(world.GetComponent<PointLightComponent>(lamp).intensity, 7.0f * sun.night, 1e-5f);
            ASSERT_NEAR(world.GetComponent<MaterialParamsComponent>(lamp).emissive.g, 3.5f * sun.night * 0.82f, 1e-5f);
        }
        for (EntityID car : game->GetCars()) {
            ASSERT_TRUE(world.HasComponent<SpotLightComponent>(car));
            ASSERT_NEAR(world.GetComponent<SpotLightComponent>(car).intensity, 6.0f * sun.night, 1e-5f);
        }
        darkest = std::max(darkest, sun.night);
    }
    EXPECT_EQ(announced, (std::vector<std::string>{"DAY", "DUSK", "NIGHT", "DAWN", "DAY"}));
    // Exact equality is intended: night has to reach full strength, not just come close to it.
    EXPECT_EQ(darkest, 1.0f);
    EXPECT_NEAR(game->GetTimeOfDay(), 0.38f, 1e-3f);
}

}  // namespace
}  // namespace zorv::game::test
