// The city game's lifecycle on a bare world: refused contexts, the start-up
// lines, the crowd size rules, the step phases, the title camera, the one
// random generator and the hand-back at Shutdown.

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/ConsoleSystem.h"
#include "effects/WeatherSystem.h"
#include "game/pellmoor/PellmoorSlice.h"
#include "gameplay/CameraManager.h"
#include "physics/PhysicsWorld.h"
#include "platform/Input.h"
#include "platform/InputMappingContext.h"
#include "tests/core/CapturedLog.h"
#include "tests/core/TempFolder.h"
#include "tests/physics/PhysicsTestSupport.h"
#include "world/Components.h"
#include "world/Transform.h"
#include "world/World.h"

namespace zorv::game::test {
namespace {

// SetUp fills the context but starts nothing, so a test can still change it, for example to a null
// camera manager or another tier, before calling Start. The context holds plain pointers to the
// members below, so those have to outlive the game.
class PellmoorFixture : public ::testing::Test {
protected:
    void SetUp() override {
        context.world = &world;
        context.physicsWorld = &physics;
        context.cameras = &cameras;
        context.weather = &weather;
        context.savedDir = saved.Path().string();  // the profile goes here, not beside the test program
    }
    void TearDown() override {
        // The pointer is null when a test never called Start or has already reset the game itself.
        if (game) game->Shutdown();
    }
    bool Start() {
        game = std::make_unique<PellmoorSlice>();
        return game->Initialize(context);
    }
    // Visits the named entities without stopping early, so the last match wins if a name occurs
    // twice. With no match the result is a default EntityID.
    EntityID Named(const char* name) {
        EntityID found{};
        world.Each<NameComponent>([&](EntityID e, NameComponent& n) {
            if (std::string(n.name) == name) found = e;
        });
        return found;
    }

    zorv::test::CapturedLog log;
    zorv::test::TempFolder saved{"pellmoor_saved"};
    core::World world;
    physics::PhysicsWorld physics;
    gameplay::CameraManager cameras;
    rhi::WeatherSystem weather;
    GameContext context;
    // Declared last and therefore destroyed first, while the world, physics, cameras and weather
    // that the context points at still exist.
    std::unique_ptr<PellmoorSlice> game;
};

// Looks for the wanted texts as a subsequence: each must be part of some line after the previous
// match, and other lines may stand between. With lines A, B, C, wanting A then C succeeds, while
// wanting C then A fails with missing set to A. On success missing is left untouched.
bool InOrder(const std::vector<zorv::test::CapturedLine>& lines, const std::vector<std::string>& wanted,
             std::string& missing) {
    size_t at = 0;
    for (const std::string& text : wanted) {
        while (at < lines.size() && lines[at].message.find(text) == std::string::npos) ++at;
        if (at == lines.size()) {
            missing = text;
            return false;
        }
        // Moves past the matched line, so one line cannot satisfy two wanted texts.
        ++at;
    }
    return true;
}

TEST(PellmoorSliceInitialize, RefusesAContextWithoutWorldOrPhysicsAndTouchesNothing) {
    zorv::test::CapturedLog log;
    core::World world;
    physics::PhysicsWorld physics;
    gameplay::CameraManager cameras;
    GameContext noPhysics;
    noPhysics.world = &world;
    noPhysics.cameras = &cameras;
    GameContext noWorld;
    noWorld.physicsWorld = &physics;
    noWorld.cameras = &cameras;
    for (const GameContext& context : {noPhysics, noWorld, GameContext{}}) {
        PellmoorSlice game;
        EXPECT_FALSE(game.Initialize(context));
        // The first context did carry a world, so a null here shows that a refused context is not
        // kept even in part.
        EXPECT_EQ(game.GetContext().world, nullptr);
        // A refused game still steps safely: nothing was copied in.
        game.Update(1.0);
        // An accepted game counts time in the title phase too, so a clock still at zero shows the
        // step did nothing.
        EXPECT_EQ(game.GetTotalTime(), 0.0);
    }
    EXPECT_EQ(log.Count("PellmoorSlice::Initialize: world/physicsWorld missing"), 3u);
    // The refusal has to come before the banner line is logged.
    EXPECT_EQ(log.Count("=== PellmoorSlice"), 0u);
    EXPECT_EQ(world.GetEntityCount(), 0u);
    EXPECT_TRUE(cameras.cameras.empty());
}

TEST_F(PellmoorFixture, StartsInOrderWithTheSunChaseCameraLightningAndWalkMesh) {
    ASSERT_TRUE(Start());
    std::string missing;
    EXPECT_TRUE(InOrder(log.Lines(),
                        {"=== PellmoorSlice (Phase 1: on-foot + 3rd-person cam) ===",
                         "PellmoorSlice ready. WASD move, mouse look, Space jump, Shift sprint, F enter/exit car, LMB "
                         "shoot. 500 pedestrians."},
                        missing))
        << missing << "\n" << log.Dump();
    // Both the override line and the warning contain this text, so a zero count rules out either
    // one when no option was given.
    EXPECT_EQ(log.Count("--peds="), 0u);

    const EntityID sun = Named("Sun");
    ASSERT_EQ(sun, game->GetSun());
    const DirectionalLightComponent& light = world.GetComponent<DirectionalLightComponent>(sun);
    EXPECT_NEAR(glm::length(light.direction), 1.0f, 1e-5f);
    EXPECT_FLOAT_EQ(light.intensity, 3.5f);

    const EntityID lightning = Named("Lightning");
    ASSERT_EQ(lightning, game->GetLightning());
    EXPECT_EQ(world.GetComponent<Transform>(lightning).position, glm::vec3(0.0f, 60.0f, 0.0f));
    // The light exists from the start but is dark; its position and radius are already set.
    EXPECT_FLOAT_EQ(world.GetComponent<PointLightComponent>(lightning).intensity, 0.0f);
    EXPECT_FLOAT_EQ(world.GetComponent<PointLightComponent>(lightning).radius, 320.0f);

    ASSERT_EQ(game->GetChaseCamera(), 0);
    ASSERT_EQ(cameras.cameras.size(), 1u);
    EXPECT_EQ(cameras.cameras[0].name, "PellmoorChaseCam");
    EXPECT_FLOAT_EQ(cameras.cameras[0].fov, 65.0f);
    // The title orbit ran once with dt 0: the camera already sits on the orbit.
    EXPECT_NEAR(cameras.cameras[0].position.x, 0.0f, 1e-5f);
    // At angle 0 the orbit gives x = 42 sin 0 = 0 and z = 42 cos 0 = 42.
    EXPECT_NEAR(cameras.cameras[0].position.z, 42.0f, 1e-5f);

    EXPECT_EQ(weather.current.kind, rhi::WeatherKind::Clear);
    EXPECT_FLOAT_EQ(weather.timeOfDay.hours, 13.0f);
    // 96 m square at 2 m cells.
    EXPECT_EQ(game->GetWalkMesh().polygons.size(), 48u * 48u);
    EXPECT_EQ(game->GetPhase(), GamePhase::Title);
}

// A missing camera manager is tolerated, unlike a missing world or physics world. The one-second
// title step would otherwise turn the orbit by 0.11 rad; here the angle stays 0 while the clock
// still advances.
TEST_F(PellmoorFixture, WithoutCameraManagerItWarnsAndTheTitleOrbitStaysStill) {
    context.cameras = nullptr;
    ASSERT_TRUE(Start());
    EXPECT_EQ(log.Count("PellmoorSlice: no CameraManager in context; using fly camera"), 1u);
    EXPECT_EQ(game->GetChaseCamera(), -1);
    game->Update(1.0);
    EXPECT_FLOAT_EQ(game->GetTitleOrbitAngle(), 0.0f);
    EXPECT_DOUBLE_EQ(game->GetTotalTime(), 1.0);
}

struct CrowdCase {
    const char* name;
    int32_t tier;
    const char* peds;  // the "--peds" text; null: no option
    // Expected size after Initialize, which is also the number the log messages must name.
    int32_t crowd;
    bool overrideLogged;  // otherwise a given value is refused with a warning
};

// Tiers 0, 1 and 2 give 120, 200 and 350 people and the other tiers tried give 500. An option
// replaces that number only if its whole text is a number from 0 to 500, both ends included;
// otherwise the tier's number stands, so "37abc" on tier 2 still gives 350.
TEST_F(PellmoorFixture, CrowdSizeFollowsTheTierAndAPedsValueWithinItsBounds) {
    const CrowdCase cases[] = {
        {"no tier", -1, nullptr, 500, false},     {"low", 0, nullptr, 120, false},
        {"medium", 1, nullptr, 200, false},       {"high", 2, nullptr, 350, false},
        {"unknown tier", 7, nullptr, 500, false}, {"above the top", 1, "9999", 200, false},
        {"negative", 1, "-5", 200, false},        {"not a number", -1, "many", 500, false},
        {"in range", 2, "37", 37, true},          {"empty value", 1, "", 200, false},
        {"the top", 0, "500", 500, true},         {"none", 2, "0", 0, true},
        {"past any number", -1, "99999999999999999999999", 500, false},
        {"trailing text", 2, "37abc", 350, false},
    };
    for (const CrowdCase& c : cases) {
        SCOPED_TRACE(c.name);
        context.crowdOverride = c.peds ? std::optional<std::string>(c.peds) : std::nullopt;
        context.mobileTier = c.tier;
        // The counts below are per row, so lines from the previous row's start must not add to
        // them.
        log.Clear();
        ASSERT_TRUE(Start());
        EXPECT_EQ(game->GetCrowdSize(), c.crowd);
        const std::string overrideLine = "PellmoorSlice: --peds=" + std::to_string(c.crowd) + " overrides the crowd size";
        EXPECT_EQ(log.Count(overrideLine), c.overrideLogged ? 1u : 0u) << log.Dump();
        // Three outcomes are told apart: no option logs neither line, an accepted one logs the
        // override, a refused one logs the warning. For "9999" on tier 1 the warning quotes 9999
        // and falls back to 200.
        const bool refused = c.peds && !c.overrideLogged;
        const std::string warning = std::string("--peds=") + (c.peds ? c.peds : "") +
                                    " out of range (0..500); using default (" + std::to_string(c.crowd) + " pedestrians)";
        EXPECT_EQ(log.Count(warning), refused ? 1u : 0u) << log.Dump();
        // The leading space keeps a crowd of 0 from matching inside "500 pedestrians.", and the
        // full stop keeps the warning's "200 pedestrians)" from counting as the ready line.
        EXPECT_EQ(log.Count(" " + std::to_string(c.crowd) + " pedestrians."), 1u);
        // The next row starts a new game on the same world and cameras, so this one hands them
        // back first.
        game->Shutdown();
        game.reset();
    }
}

TEST_F(PellmoorFixture, StepsAdvanceTheClockInEveryPhaseButOnlyTheTitleOrbits) {
    ASSERT_TRUE(Start());
    game->Update(0.5);
    // The orbit turns at 0.11 rad/s, so half a second gives 0.055.
    EXPECT_NEAR(game->GetTitleOrbitAngle(), 0.055f, 1e-6f);
    const glm::vec3 p = cameras.cameras[0].position;
    EXPECT_NEAR(p.x, 42.0f * std::sin(0.055f), 1e-4f);
    EXPECT_NEAR(p.z, 42.0f * std::cos(0.055f), 1e-4f);
    EXPECT_FLOAT_EQ(p.y, 22.0f);
    // Yaw about +Y, then pitch about +X, from the orbit position towards the centre.
    const float d = std::sqrt(p.x * p.x + 400.0f + p.z * p.z);
    // The camera at height 22 looks at a point 20 lower, hence the 400 under the root. Local
    // forward is +Z: the yaw turns it towards (-x, -z), and a positive turn about +X tips it
    // downwards. Dividing both atan2 arguments by d leaves the yaw unchanged.
    const glm::quat expected = glm::angleAxis(std::atan2(-p.x / d, -p.z / d), glm::vec3(0, 1, 0)) *
                               glm::angleAxis(std::asin(20.0f / d), glm::vec3(1, 0, 0));
    // A quaternion and its negative are the same rotation, so the sign of the dot product is
    // dropped.
    EXPECT_NEAR(std::abs(glm::dot(cameras.cameras[0].rotation, expected)), 1.0f, 1e-5f);

    // Something else took the camera over; the title orbit claims it back each step.
    cameras.cameras[0].active = false;
    cameras.cameras[0].priority = 3;
    game->Update(0.5);
    EXPECT_TRUE(cameras.cameras[0].active);
    EXPECT_EQ(cameras.cameras[0].priority, 100);

    game->SetPhase(GamePhase::InMenu);
    game->Update(0.25);
    // Two title steps of 0.055 make 0.11; the menu step adds nothing, and neither does the playing
    // step below.
    EXPECT_NEAR(game->GetTitleOrbitAngle(), 0.11f, 1e-6f);
    game->SetPhase(GamePhase::Playing);
    game->Update(0.25);
    EXPECT_NEAR(game->GetTitleOrbitAngle(), 0.11f, 1e-6f);
    EXPECT_DOUBLE_EQ(game->GetTotalTime(), 1.5);
}

TEST(PellmoorSliceRandom, TheFirstValuesAreFixedBySeedAndTwoGamesRepeatEachOther) {
    PellmoorSlice a, b;
    // The generator's first values from seed 625341585.
    const float expected[] = {0.8851187229156494f, 0.5511889457702637f, 0.10710102319717407f, 0.5969343185424805f};
    for (float value : expected) EXPECT_FLOAT_EQ(a.Random01(), value);
    // Game a has already drawn four values, yet b begins at the first one, so the generator state
    // belongs to each game and is not shared.
    for (float value : expected) EXPECT_FLOAT_EQ(b.Random01(), value);
    for (int i = 0; i < 100000; ++i) {
        const float v = a.Random01();
        ASSERT_GE(v, 0.0f);
        ASSERT_LT(v, 1.0f);
        ASSERT_EQ(v, b.Random01());
    }
}

TEST_F(PellmoorFixture, SettingsSetTheExposureLineAndShutdownHandsEverythingBack) {
    core::ConsoleSystem& console = core::ConsoleSystem::Instance();
    // Registering the names here makes sure they exist before Shutdown, so finding them gone
    // afterwards proves they were removed.
    for (const char* command : PellmoorSlice::kCommands)
        console.RegisterCommand(command, "stand-in", [](const std::vector<std::string>&) { return std::string(); });
    ASSERT_TRUE(Start());
    game->exposure = 0.5f;
    game->ApplySettings();
    const auto& history = console.GetHistory();
    ASSERT_FALSE(history.empty());
    EXPECT_EQ(history.back(), "r.exposure 0.50");

    platform::Input& input = platform::Input::Instance();
    // Reads the live list on each call, so the same count serves before and after Shutdown. The
    // input object is process-wide, so a context left behind by an earlier game would show up here
    // as a second one.
    auto contextsNamed = [&input] {
        size_t n = 0;
        for (const auto& c : input.GetMappingContexts()) n += c->GetName() == PellmoorSlice::kInputContextName;
        return n;
    };
    ASSERT_EQ(contextsNamed(), 1u);
    for (const auto& c : input.GetMappingContexts()) {
        if (c->GetName() != PellmoorSlice::kInputContextName) continue;
        for (const char* action : {"Jump", "EnterExit", "Fire", "Radio", "Weather", "Weapon1", "Weapon2", "Weapon3"})
            EXPECT_NE(c->FindAction(action), nullptr) << action;
        ASSERT_NE(c->FindAxis("MoveForward"), nullptr);
        EXPECT_EQ(c->FindAxis("MoveForward")->bindings.size(), 3u);
        // The order of the bindings matters: the third one drives the axis backwards.
        EXPECT_FLOAT_EQ(c->FindAxis("MoveForward")->bindings[2].scale, -1.0f);
        ASSERT_NE(c->FindAction("Fire"), nullptr);
        EXPECT_EQ(c->FindAction("Fire")->bindings[0].kind, platform::BindingKind::Mouse);
    }

    game->Shutdown();
    EXPECT_EQ(contextsNamed(), 0u);
    for (const char* command : PellmoorSlice::kCommands) EXPECT_FALSE(console.HasCommand(command)) << command;
    // The camera entry stays in the list; Shutdown switches it off and drops its priority from the
    // title's 100 to -1.
    ASSERT_EQ(cameras.cameras.size(), 1u);
    EXPECT_FALSE(cameras.cameras[0].active);
    EXPECT_EQ(cameras.cameras[0].priority, -1);
    EXPECT_EQ(game->GetContext().world, nullptr);
    EXPECT_EQ(game->GetContext().cameras, nullptr);
    EXPECT_EQ(game->GetContext().mobileTier, -1);
    // After Shutdown a step is harmless and a second Shutdown changes nothing.
    game->Update(1.0);
    game->Shutdown();
    EXPECT_EQ(cameras.cameras[0].priority, -1);
    // Leaves the pointer null, so TearDown does not shut the game down a third time.
    game.reset();
}

// The player on a floor: one game step and one input frame per physics frame.
class PellmoorWalkFixture : public PellmoorFixture {
protected:
    static constexpr float kStep = 1.0f / 60.0f;
    void SetUp() override {
        PellmoorFixture::SetUp();
        ASSERT_TRUE(physics.Initialize(physics::PhysicsWorldSettings{}));
        physics.AddBody(zorv::test::BoxBody(motion_type::Static, {50.0f, 1.0f, 50.0f}, 1.0f, 5),
                        {0.0f, -1.0f, 0.0f}, zorv::test::kIdentity);
        ASSERT_TRUE(Start());
        // Start leaves the game in Title, where each step puts the camera back on the orbit.
        game->SetPhase(GamePhase::Playing);
    }
    void TearDown() override {
        // One frame without keys releases whatever the test held down, so it cannot leak into the
        // next test. It has to run before the base TearDown, because Frames steps the game.
        if (game) Frames({}, 1);  // the input state is process-wide
        PellmoorFixture::TearDown();
    }
    // Each frame first lifts the keys and then presses the listed ones, so a key listed in
    // successive calls stays held and one left out is released. The game steps after EndFrame and
    // so sees this frame's input.
    void Frames(std::initializer_list<platform::KeyCode> keys, int count) {
        platform::Input& input = platform::Input::Instance();
        for (int i = 0; i < count; ++i) {
            input.BeginFrame();
            for (int k = 1; k < platform::kKeyCodeCount; ++k) input.SetKeyDown(static_cast<platform::KeyCode>(k), false);
            for (platform::KeyCode key : keys) input.SetKeyDown(key, true);
            input.EndFrame();
            game->Update(kStep);
        }
    }
    glm::vec3 PlayerAt() { return world.GetComponent<Transform>(game->GetPlayer()).position; }
};

TEST_F(PellmoorWalkFixture, WalksAndSprintsAtTheirSpeedsUnderTheChaseCamera) {
    using platform::KeyCode;
    Frames({}, 30);
    ASSERT_TRUE(game->IsPlayerGrounded());
    const struct {
        const char* name;
        std::initializer_list<KeyCode> keys;
        // Displacement over one second. Sprint is 1.8 times the walk's 6 m/s; the diagonal splits
        // 6 into about 4.24 per axis, so two keys together are no faster than one.
        glm::vec3 perSecond;
    } cases[] = {
        {"walk", {KeyCode::W}, {0.0f, 0.0f, 6.0f}},
        {"sprint", {KeyCode::W, KeyCode::LeftShift}, {0.0f, 0.0f, 10.8f}},
        {"diagonal", {KeyCode::S, KeyCode::D}, {6.0f / std::sqrt(2.0f), 0.0f, -6.0f / std::sqrt(2.0f)}},
    };
    for (const auto& c : cases) {
        Frames(c.keys, 6);  // up to speed
        const glm::vec3 from = PlayerAt();
        // Sixty steps of 1/60 s make one second, so the distance moved reads directly as a speed.
        Frames(c.keys, 60);
        const glm::vec3 moved = PlayerAt() - from;
        EXPECT_NEAR(moved.x, c.perSecond.x, 0.15f) << c.name;
        EXPECT_NEAR(moved.y, 0.0f, 0.02f) << c.name;
        EXPECT_NEAR(moved.z, c.perSecond.z, 0.15f) << c.name;
    }

    const gameplay::CameraEntry* entry = cameras.GetCamera(static_cast<uint32_t>(game->GetChaseCamera()));
    ASSERT_NE(entry, nullptr);
    EXPECT_FLOAT_EQ(entry->fov, game->fieldOfView);
    EXPECT_NEAR(glm::length(game->GetAimForward()), 1.0f, 1e-5f);
    const glm::vec3 boom = game->GetAimPivot() - game->GetAimForward() * game->GetFollowCamera().distance;
    EXPECT_NEAR(glm::length(entry->position - boom), 0.0f, 1e-4f);
    // 1.6 m above the character, trailing at 6 m/s by the steady lag of a 9/s follow: v dt (1 - 9 dt) / (9 dt).
    const float a = 9.0f * kStep;
    // Each step leaves the lag L at (L + v dt)(1 - a), which settles at v dt (1 - a) / a. With a =
    // 0.15 that is 0.1 * 0.85 / 0.15, about 0.57 m. The diagonal case ran last, also at 6 m/s, and
    // its 66 frames are enough to settle.
    EXPECT_NEAR(glm::length(game->GetAimPivot() - (PlayerAt() + glm::vec3(0.0f, 1.6f, 0.0f))),
                6.0f * kStep * (1.0f - a) / a, 0.01f);
    EXPECT_GT(entry->position.y, game->GetAimPivot().y);  // default pitch looks down on the player
}

TEST_F(PellmoorWalkFixture, HoldingJumpJumpsOnceAndOnlyFromTheGround) {
    using platform::KeyCode;
    Frames({}, 30);
    const float standing = PlayerAt().y;
    int takeoffs = 0;
    bool wasGrounded = true;
    float highest = standing;
    // The 150 frames last 2.5 s, while one jump takes 2 * 6 / 19.6, about 0.61 s. A held key that
    // jumped again on landing would therefore give several takeoffs.
    for (int i = 0; i < 150; ++i) {
        Frames({KeyCode::Space}, 1);
        if (wasGrounded && !game->IsPlayerGrounded()) ++takeoffs;
        wasGrounded = game->IsPlayerGrounded();
        highest = std::max(highest, PlayerAt().y);
    }
    EXPECT_EQ(takeoffs, 1);
    EXPECT_TRUE(game->IsPlayerGrounded());
    EXPECT_NEAR(PlayerAt().y, standing, 0.03f);  // the capsule lands on its contact skin
    // 6 m/s against 19.6 m/s^2 rises 36 / 39.2 m.
    EXPECT_NEAR(highest - standing, 36.0f / 39.2f, 0.1f);
    // Releasing the key for one frame makes the next press a new one, which must lift the player
    // again. The six frames that follow last 0.1 s, well short of the landing.
    Frames({}, 1);
    Frames({KeyCode::Space}, 1);
    Frames({KeyCode::Space}, 5);
    EXPECT_FALSE(game->IsPlayerGrounded());
}

}  // namespace
}  // namespace zorv::game::test
