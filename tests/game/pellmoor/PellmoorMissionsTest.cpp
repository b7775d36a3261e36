// The mission cycle on a bare world with the engine's HUD screen, driven by
// fixed steps: the markers, a delivery walked from the giver to the last
// checkpoint, each kind's own goal, the streak pay, the reset, and the gun
// shop opened on foot at its marker.

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/pellmoor/PellmoorComponents.h"
#include "game/pellmoor/PellmoorSlice.h"
#include "physics/PhysicsWorld.h"
#include "platform/Input.h"
#include "screens/HUDScreen.h"
#include "screens/MenuScreen.h"
#include "screens/ScreenManager.h"
#include "tests/core/CapturedLog.h"
#include "tests/core/TempFolder.h"
#include "world/Components.h"
#include "world/Transform.h"
#include "world/World.h"

namespace zorv::game::test {
namespace {

using platform::KeyCode;

// Plays the mission loop by hand: a test puts the player or a car somewhere, changes a counter or
// the heat, runs a number of fixed steps, then reads the phase, markers, HUD messages and log
// lines that result. The fixture builds a fresh game for each test over its own world, screen
// stack and saved folder, and helpers such as Begin and EnterCar bring it to a known start. A
// mission is named by its row index, and calling StartMission and EndMission directly skips the
// walk to the giver and the cooldown. Completed missions survive a reset, so loops compare with
// values read beforehand.
constexpr double kStep = 1.0 / 60.0;

// No physics world is started, so the player stands wherever a test puts it.
class PellmoorMissions : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(manager.Register(std::make_unique<screens::HUDScreen>()));
        manager.PushScreen(screens::kHudScreenId);
        context.world = &world;
        context.physicsWorld = &physics;
        context.screens = &manager;
        context.savedDir = saved.Path().string();
        game = std::make_unique<PellmoorSlice>();
        ASSERT_TRUE(game->Initialize(context));
        // Drops any key an earlier test in this process left down, before the game sees its first
        // step.
        Keys({});
        game->StartGame();
        Hud()->Update(100.0f);  // the first-run hint goes
        PutPlayer({0.0f, 0.0f, 0.0f});
    }
    void TearDown() override {
        game->Shutdown();
        Keys({});  // the input state is process-wide
    }
    // One call is one whole input frame. The keys from code 1 upward are released first and the
    // listed ones pressed after, so the list is the complete keyboard state and an empty list lets
    // go of everything.
    void Keys(std::initializer_list<KeyCode> keys) {
        platform::Input& input = platform::Input::Instance();
        input.BeginFrame();
        for (int k = 1; k < platform::kKeyCodeCount; ++k) input.SetKeyDown(static_cast<KeyCode>(k), false);
        for (KeyCode key : keys) input.SetKeyDown(key, true);
        input.EndFrame();
    }
    // Time moves only through these calls, so a count and a dt give an exact amount of mission
    // time whatever the speed of the machine.
    void Steps(int count, double dt = kStep) {
        for (int i = 0; i < count; ++i) game->Update(dt);
    }
    void PutPlayer(const glm::vec3& at) { world.GetComponent<Transform>(game->GetPlayer()).position = at; }
    glm::vec3 At(EntityID e) { return world.GetComponent<Transform>(e).position; }
    bool Shown(EntityID e) { return world.GetComponent<MeshComponent>(e).visible; }
    screens::HUDScreen* Hud() { return dynamic_cast<screens::HUDScreen*>(manager.GetScreen(screens::kHudScreenId)); }
    // Reads the whole profile as text. A file that was not written reads as an empty string, so a
    // search in it fails and the assertion prints nothing for it.
    std::string ProfileFile() {
        std::ifstream in(saved.Path() / "PellmoorSlice" / "profile.sav");
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // The player gets into the first parked car; without physics the car stays wherever a test puts it.
    EntityID EnterCar() {
        const EntityID car = game->GetCars().front();
        // Two metres to the side is near enough for the enter key to take this car. The step that
        // enters it also runs the mission clock by 1/60 s.
        PutPlayer(At(car) + glm::vec3(2.0f, 0.0f, 0.0f));
        Keys({KeyCode::F});
        Steps(1);
        Keys({});
        // EXPECT and not ASSERT, because gtest's fatal assertions need a function that returns
        // void.
        EXPECT_TRUE(game->IsInCar());
        return car;
    }
    void PutCar(EntityID car, const glm::vec3& at) { world.GetComponent<Transform>(car).position = at; }
    // Starts the row on a fresh reset with the player back at the centre.
    void Begin(int32_t index) {
        // The reset comes first because it ends a running mission and empties the streak; started
        // the other way round, the new mission would be ended at once.
        game->ResetWorld();
        PutPlayer({0.0f, 0.0f, 0.0f});
        game->StartMission(index);
        ASSERT_EQ(game->missionPhase, MissionPhase::Active);
    }

    // Members are destroyed from the bottom up, so the game goes before the context, screens,
    // physics and world it was given pointers to, and the log outlives them all.
    zorv::test::CapturedLog log;
    zorv::test::TempFolder saved{"pellmoor_saved"};
    core::World world;
    physics::PhysicsWorld physics;
    screens::ScreenManager manager;
    GameContext context;
    std::unique_ptr<PellmoorSlice> game;
};

TEST_F(PellmoorMissions, TheMarkersStandAtTheGiverAndTheShopAndSpinTogether) {
    // A marker's height of 2 is half its vertical scale of 4, the same proportion as the ferry
    // passenger's 0.85 to 1.7. The destination marker exists from the start, hidden at the giver's
    // position until a mission moves it.
    const struct {
        const char* name;
        EntityID marker;
        glm::vec3 position;
        glm::vec3 colour;
        bool shown;
    } markers[] = {{"giver", game->missionGiverMarker, {8, 2, 0}, {1.0f, 0.82f, 0.1f}, true},
                   {"destination", game->missionTargetMarker, {8, 2, 0}, {0.15f, 0.8f, 1.0f}, false},
                   {"gun shop", game->gunShopMarker, {-8, 2, 0}, {0.2f, 1.0f, 0.4f}, true}};
    for (const auto& m : markers) {
        SCOPED_TRACE(m.name);
        ASSERT_TRUE(world.IsAlive(m.marker));
        EXPECT_EQ(At(m.marker), m.position);
        EXPECT_EQ(world.GetComponent<Transform>(m.marker).scale, glm::vec3(0.6f, 4.0f, 0.6f));
        EXPECT_EQ(Shown(m.marker), m.shown);
        const MaterialParamsComponent& look = world.GetComponent<MaterialParamsComponent>(m.marker);
        EXPECT_EQ(look.baseColor, glm::vec4(m.colour, 1.0f));
        EXPECT_EQ(look.emissive, m.colour * 2.2f);
        EXPECT_EQ(std::string(world.GetComponent<NameComponent>(m.marker).name), "MissionMarker");
    }
    EXPECT_EQ(log.Count("  mission giver placed at (8, 0)"), 1u);
    EXPECT_EQ(log.Count("  gun shop placed at (-8, 0)"), 1u);

    Steps(1, 0.5);
    const double t = game->GetTotalTime();
    for (EntityID marker : {game->missionGiverMarker, game->missionTargetMarker, game->gunShopMarker}) {
        const glm::quat r = world.GetComponent<Transform>(marker).rotation;
        // A turn of a about +Y is a quaternion with y = sin(a/2) and w = cos(a/2), so twice the
        // atan2 gives the angle back. At 1.5 radians a second, a total time of 0.5 s means 0.75
        // rad.
        EXPECT_NEAR(2.0 * std::atan2(r.y, r.w), 1.5 * t, 1e-4);
        EXPECT_NEAR(r.x, 0.0f, 1e-6f);
        EXPECT_NEAR(r.z, 0.0f, 1e-6f);
    }
}

TEST_F(PellmoorMissions, WalkingToTheGiverStartsTheDeliveryAndItsCheckpointsPassIt) {
    // The pickups by the checkpoints would add their cash to the reward.
    for (const EntityID pickup : game->GetPickups()) world.GetComponent<PickupStateComponent>(pickup).respawnTimer = 1e9f;
    PutPlayer({8.0f, 0.95f, 3.6f});  // just outside the giver
    Steps(3);
    EXPECT_EQ(game->missionPhase, MissionPhase::Idle);
    // 3.6 m waited for three steps; 3.4 m starts the mission in one. The two distances bracket the
    // giver's reach.
    PutPlayer({8.0f, 0.95f, 3.4f});
    Steps(1);
    ASSERT_EQ(game->missionPhase, MissionPhase::Active);
    EXPECT_EQ(game->missionName, "SPECIAL DELIVERY");
    EXPECT_EQ(log.Count("Mission started: SPECIAL DELIVERY (3 checkpoints, 55s, $250)"), 1u) << log.Dump();
    EXPECT_FALSE(Shown(game->missionGiverMarker));
    EXPECT_TRUE(Shown(game->missionTargetMarker));
    EXPECT_EQ(At(game->missionTargetMarker), glm::vec3(18.0f, 2.0f, 18.0f));
    // The count is exact because SetUp let the first-run hint run out; a hint still showing would
    // make it two.
    EXPECT_EQ(Hud()->GetNotificationCount(), 1u);  // "SPECIAL DELIVERY - GO!"
    // The step that starts a mission takes nothing off its clock. The ten steps below do: 55 -
    // 10/60 leaves about 54.83 s.
    EXPECT_FLOAT_EQ(game->missionTimeLeft, 55.0f);

    // 5.2 m off the first checkpoint waits; 4.9 m reaches it.
    PutPlayer({18.0f + 5.2f, 0.95f, 18.0f});
    Steps(10);
    EXPECT_EQ(game->checkpointIndex, 0);
    EXPECT_NEAR(game->missionTimeLeft, 55.0f - 10.0f / 60.0f, 1e-4f);
    PutPlayer({18.0f, 0.95f, 18.0f + 4.9f});
    Steps(1);
    EXPECT_EQ(game->checkpointIndex, 1);
    EXPECT_EQ(At(game->missionTargetMarker), glm::vec3(-18.0f, 2.0f, 18.0f));
    EXPECT_EQ(Hud()->GetNotificationCount(), 2u);  // "CHECKPOINT - 2 to go"
    Steps(5);
    EXPECT_EQ(game->checkpointIndex, 1);  // still standing on the old one

    PutPlayer({-18.0f, 0.95f, 18.0f});
    // One step handles one checkpoint, so the player must be stepped at the second before moving
    // to the third.
    Steps(1);
    PutPlayer({-18.0f, 0.95f, -18.0f});
    Steps(1);
    EXPECT_EQ(game->missionPhase, MissionPhase::Cooldown);
    EXPECT_EQ(game->cash, 250);
    EXPECT_EQ(game->earnings, 250);
    EXPECT_EQ(game->streak, 1);
    EXPECT_EQ(game->bestStreak, 1);
    EXPECT_EQ(game->missionsCompleted, 1);
    EXPECT_EQ(game->nextMission, 1);
    EXPECT_FALSE(Shown(game->missionTargetMarker));
    EXPECT_EQ(log.Count("Mission PASSED: SPECIAL DELIVERY (+$250, streak 1, 1 done)"), 1u);
    // The pass itself writes the profile: no save or shutdown is called between the last
    // checkpoint and this read.
    EXPECT_NE(ProfileFile().find("cash 250\nearnings 250\nmissions 1\nbeststreak 1\n"), std::string::npos)
        << ProfileFile();

    // Standing at the giver through the 8 s cooldown starts nothing; then the next row starts.
    PutPlayer({8.0f, 0.95f, 0.0f});
    Steps(7, 1.0);
    EXPECT_EQ(game->missionPhase, MissionPhase::Cooldown);
    EXPECT_FALSE(Shown(game->missionGiverMarker));
    // The eighth second only brings back the idle phase and the giver's marker. Although the
    // player is already standing there, the next mission waits for the step after.
    Steps(1, 1.0);
    EXPECT_EQ(game->missionPhase, MissionPhase::Idle);
    EXPECT_TRUE(Shown(game->missionGiverMarker));
    Steps(1);
    EXPECT_EQ(game->missionName, "CITY RAMPAGE");
    // A rampage has no places to visit, so the three checkpoints of the delivery must be gone by
    // now.
    EXPECT_TRUE(game->missionCheckpoints.empty());
    EXPECT_EQ(log.Count("Mission started: CITY RAMPAGE (0 checkpoints, 45s, $400)"), 1u);
}

TEST_F(PellmoorMissions, EachKindTestsItsOwnGoal) {
    // One situation: Begin starts the mission, act sets the scene, then the steps run and the
    // outcome is compared.
    struct Case {
        const char* name;
        int32_t mission;
        // Run after Begin, which is why the rows can use things that exist only once the mission
        // has started, such as the target car. Kills are added to the counters and not assigned,
        // so a row needs no known starting count.
        std::function<void()> act;
        int steps;
        // One-second steps make the hold rows easy to follow: 29 steps fall short and 30 pass. The
        // zone is centred on (0, 18), where 11.9 m off counts and 12.5 m does not. That last row
        // must still be running after 40 s, so the mission's own limit has to be longer.
        double dt;
        bool passed;  // false: still running
        // Compared only when the mission did not pass, so the 0 in a passing row is a filler.
        int32_t checkpointIndex;
    };
    // The position is captured by value because the lambda runs long after this call has returned.
    // The wrapper lets a plain position stand where a row needs a function.
    auto put = [this](glm::vec3 p) { return std::function<void()>([this, p] { PutPlayer(p); }); };
    const Case cases[] = {
        {"delivery on foot reaches a checkpoint", 8, put({0, 0, 18 - 4.9f}), 1, kStep, false, 1},
        {"race checkpoint on foot counts for nothing", 7, put({18, 0, 18}), 5, kStep, false, 0},
        {"ferry pick-up on foot counts for nothing", 3, put({-18, 0, 18}), 5, kStep, false, 0},
        {"race checkpoint in a car", 7, [this] { PutCar(EnterCar(), {18, 1.1f, 18 - 5.9f}); }, 1, kStep, false, 1},
        {"ferry pick-up in a car", 3,
         [this] {
             PutCar(EnterCar(), {-18 + 4.9f, 1.1f, 18});
             EXPECT_TRUE(Shown(game->passengerMarker));
         },
         1, kStep, false, 1},
        {"ferry drop-off in a car after the pick-up", 3,
         [this] {
             const EntityID car = EnterCar();
             PutCar(car, {-18, 1.1f, 18});
             // The pick-up needs a step of its own. Without it the car would go straight to the
             // drop-off while the pick-up was still the current checkpoint.
             Steps(1);
             EXPECT_FALSE(Shown(game->passengerMarker));
             EXPECT_EQ(At(game->missionTargetMarker), glm::vec3(18.0f, 2.0f, -18.0f));
             PutCar(car, {18, 1.1f, -18});
         },
         1, kStep, true, 0},
        {"rampage one kill short", 1, [this] { game->killCount += 5; }, 1, kStep, false, 0},
        {"rampage at its goal", 1, [this] { game->killCount += 6; }, 1, kStep, true, 0},
        {"getaway with stars left", 2, [this] { game->heat = 0.5f; }, 1, kStep, false, 0},
        {"getaway with the stars gone", 2, [this] { game->heat = 0.001f; }, 1, kStep, true, 0},
        {"vigilante two cops short", 6, [this] { game->copKillCount += 1; }, 1, kStep, false, 0},
        {"vigilante at its goal", 6, [this] { game->copKillCount += 3; }, 1, kStep, true, 0},
        {"assassinate with the target intact", 4, [] {}, 3, kStep, false, 0},
        {"assassinate with the target at zero health",
         4, [this] { world.GetComponent<CarDamageComponent>(game->missionTargetCar).health = 0; },
         1, kStep, true, 0},
        {"assassinate with the target gone", 4,
         [this] { game->RemoveCar(game->missionTargetCar); }, 1, kStep, true, 0},
        {"hold the point 12 m off for 29 s", 5, put({12, 0, 18}), 29, 1.0, false, 0},
        {"hold the point for 30 s", 5, put({0, 0, 18 + 11.9f}), 30, 1.0, true, 0},
        {"hold the point from outside the zone", 5, put({0, 0, 18 + 12.5f}), 40, 1.0, false, 0},
        {"goal met as the time runs out fails", 1,
         [this] {
             // Six kills meet the goal, but the 0.02 s step is longer than the 0.01 s left. The
             // time limit wins: the mission goes to its cooldown and is not counted as completed.
             game->killCount += 6;
             game->missionTimeLeft = 0.01f;
         },
         1, 0.02, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Begin(c.mission);
        // Read after the reset in Begin and compared as a difference, since completions add up
        // over the rows.
        const int32_t done = game->missionsCompleted;
        c.act();
        Steps(c.steps, c.dt);
        // The timed-out row is recognised by these words in its name, so renaming it changes what
        // the next lines expect. It ends in the cooldown like a pass, though passed is false.
        const bool timedOut = std::string(c.name).find("time runs out") != std::string::npos;
        EXPECT_EQ(game->missionsCompleted, done + (c.passed ? 1 : 0));
        EXPECT_EQ(game->missionPhase, c.passed || timedOut ? MissionPhase::Cooldown : MissionPhase::Active);
        if (!c.passed) {
            EXPECT_EQ(game->checkpointIndex, c.checkpointIndex);
        }
        // The police kinds hold at least two stars while they run.
        if (!c.passed && (game->missionKind == MissionKind::HoldPoint || game->missionKind == MissionKind::Vigilante)) {
            EXPECT_GE(game->WantedStars(), 2);
        }
    }
}

TEST_F(PellmoorMissions, PassesPayWithTheStreakAndTheMissionsLeaveTheWorldAsTheySay) {
    // A getaway keeps a higher heat, passes on no stars and leaves the heat as it was then.
    game->ResetWorld();
    // The heat has to be set between the reset and the start, which is why Begin is not used here.
    game->heat = 4.5f;
    game->StartMission(2);
    EXPECT_FLOAT_EQ(game->heat, 4.5f);
    game->heat = 0.0f;
    Steps(1);
    EXPECT_EQ(game->missionPhase, MissionPhase::Cooldown);

    // The police kinds raise the heat at the start and clear it all on a pass.
    for (int32_t row : {5, 6}) {
        Begin(row);
        EXPECT_GE(game->heat, 2.0f);
        // Both values are raised first so that the zeros below can only come from the pass.
        game->heat = 4.0f;
        game->starsLastSeen = 4;
        game->EndMission(true, true);
        EXPECT_EQ(game->heat, 0.0f) << row;
        EXPECT_EQ(game->starsLastSeen, 0) << row;
    }
    // Another kind's pass keeps the heat.
    Begin(1);
    game->heat = 3.0f;
    game->EndMission(true, true);
    EXPECT_EQ(game->heat, 3.0f);

    // A failed assassination removes its target; a passed one leaves the wreck, no longer the target.
    for (bool passed : {false, true}) {
        Begin(4);
        const EntityID target = game->missionTargetCar;
        // Counted with the target already in the list, so a failure that removes it leaves one
        // fewer.
        const size_t cars = game->GetCars().size();
        EXPECT_EQ(At(target), glm::vec3(18.0f, 1.1f, 18.0f));
        EXPECT_EQ(world.GetComponent<MaterialParamsComponent>(target).baseColor, glm::vec4(1.0f, 0.05f, 0.05f, 1.0f));
        game->EndMission(passed, true);
        EXPECT_EQ(world.IsAlive(target), passed);
        EXPECT_EQ(game->GetCars().size(), passed ? cars : cars - 1);
        EXPECT_FALSE(game->missionTargetCar.IsValid());
    }

    // The ferry makes its passenger once and hides it at every end.
    Begin(3);
    const EntityID passenger = game->passengerMarker;
    ASSERT_TRUE(world.IsAlive(passenger));
    EXPECT_TRUE(Shown(passenger));
    EXPECT_EQ(world.GetComponent<Transform>(passenger).scale, glm::vec3(0.6f, 1.7f, 0.6f));
    game->EndMission(false, true);
    EXPECT_FALSE(Shown(passenger));
    Begin(3);
    // The same entity comes back after an end and a reset, so a second ferry reuses the passenger,
    // moves it to the pick-up and shows it again.
    EXPECT_EQ(game->passengerMarker, passenger);
    EXPECT_EQ(At(passenger), glm::vec3(-18.0f, 0.85f, 18.0f));
    EXPECT_TRUE(Shown(passenger));

    // Passes in a row climb to 2.5 times the reward; a failure starts the streak again.
    game->ResetWorld();
    // The passes above have already paid out, so the totals and the rank start from nothing here,
    // and the cleared log counts the rank lines of these runs alone.
    game->cash = 0;
    game->earnings = 0;
    game->rankIndex = 0;
    log.Clear();
    // The paid column is the reward times a factor that starts at 1 and grows by 0.25 with each
    // pass, up to 2.5. City Rampage's 400 pays 500 as the second pass and 1000 as the eighth,
    // where 2.75 would have been due without the limit. The 1462 is 650 times 2.25, or 1462.5 with
    // the fraction dropped.
    const struct {
        int32_t row;
        bool passed;
        int32_t paid;
    } runs[] = {{0, true, 250}, {1, true, 500}, {2, true, 900},  {3, true, 875},  {4, true, 1400},
                {5, true, 1462}, {6, true, 1375}, {1, true, 1000}, {9, false, 0},  {9, true, 350}};
    int32_t streakBefore = 0;
    for (const auto& r : runs) {
        SCOPED_TRACE(r.row);
        const int32_t before = game->cash;
        // Starting directly does not wait for the cooldown the previous EndMission began.
        game->StartMission(r.row);
        game->EndMission(r.passed, true);
        EXPECT_EQ(game->cash - before, r.paid);
        streakBefore = r.passed ? streakBefore + 1 : 0;
        EXPECT_EQ(game->streak, streakBefore);
    }
    EXPECT_EQ(game->bestStreak, 8);
    // The running total passes 2500 with the fourth payment (2525) and 7500 with the eighth
    // (7762), which gives the two rank lines below. It ends short of the 20000 for the next rank.
    EXPECT_EQ(game->earnings, 8112);
    // The text stops before the number of missions done, which the earlier parts of this test have
    // already raised.
    EXPECT_EQ(log.Count("Mission PASSED: CITY RAMPAGE (+$1000, streak 8, "), 1u) << log.Dump();
    EXPECT_EQ(log.Count("PellmoorSlice: RANK UP -> Hustler"), 1u);
    EXPECT_EQ(log.Count("PellmoorSlice: RANK UP -> Enforcer"), 1u);
    // After the tenth the giver offers the first again, failures skipped not retried.
    game->ResetWorld();
    // Passes at 0, 3, 6 and 9, failures between: the index moves on either way and wraps from 9 to
    // 0.
    for (int i = 0; i < 10; ++i) {
        game->StartMission(game->nextMission);
        game->EndMission(i % 3 == 0, false);
    }
    EXPECT_EQ(game->nextMission, 0);
}

TEST_F(PellmoorMissions, AResetEndsTheRunningMissionQuietlyAndOffersTheFirstAgain) {
    Begin(0);
    ASSERT_EQ(game->missionName, "SPECIAL DELIVERY");
    game->EndMission(true, true);
    game->StartMission(game->nextMission);
    // Taken after the start, so the second mission's own message is already in the count.
    const size_t messages = Hud()->GetNotificationCount();
    game->ResetWorld();
    EXPECT_EQ(Hud()->GetNotificationCount(), messages);  // no "MISSION FAILED"
    EXPECT_EQ(game->missionPhase, MissionPhase::Idle);
    EXPECT_EQ(game->nextMission, 0);
    EXPECT_EQ(game->streak, 0);
    EXPECT_EQ(game->missionCooldown, 0.0f);
    EXPECT_TRUE(Shown(game->missionGiverMarker));
    EXPECT_FALSE(Shown(game->missionTargetMarker));
    EXPECT_EQ(game->missionsCompleted, 1);  // progression stays
    // The reset is quiet on the HUD only; the log still records the mission as failed.
    EXPECT_EQ(log.Count("Mission FAILED: CITY RAMPAGE (streak reset)"), 1u);

    // The title and open menus stop the clock.
    game->StartMission(0);
    game->SetPhase(GamePhase::InMenu);
    // Thirty seconds would leave 25 of the 55 if the menu let the clock run.
    Steps(30, 1.0);
    EXPECT_FLOAT_EQ(game->missionTimeLeft, 55.0f);
    EXPECT_EQ(game->missionPhase, MissionPhase::Active);
}

TEST_F(PellmoorMissions, EnterExitOnFootAtTheShopOpensItAndACloserCarComesFirst) {
    // The blue car parks 2 m south of the shop: within reach of it, the car is entered instead.
    // Only the two parked cars: traffic stopping near the shop would be entered too.
    const std::vector<EntityID> cars = game->GetCars();
    for (size_t i = 2; i < cars.size(); ++i) game->RemoveCar(cars[i]);
    // The reach is measured flat and ends just short of 3.5 m. An offset of 2.4 m on both axes is
    // 3.39 m and counts; adding the 1.05 m between the player and the marker's centre would make
    // it 3.55 m and miss. Being at the shop and opening it are separate columns, because the car
    // beside the marker takes the key press.
    const struct {
        const char* name;
        glm::vec3 at;
        bool atShop;
        bool opens;
        bool entersCar;
    } cases[] = {{"north side of the marker", {-8.0f, 0.95f, 3.4f}, true, true, false},
                 {"3.39 m north-east", {-8.0f + 2.4f, 0.95f, 2.4f}, true, true, false},
                 {"exactly 3.5 m off", {-8.0f, 0.95f, 3.5f}, false, false, false},
                 {"on the marker beside the parked car", {-8.0f, 0.95f, 0.0f}, true, false, true},
                 {"out in the street", {0.0f, 0.95f, -8.0f}, false, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Also gets the player out of the car that the row before may have entered.
        game->ResetWorld();
        PutPlayer(c.at);
        EXPECT_EQ(game->IsPlayerAtGunShop(), c.atShop);
        Keys({KeyCode::F});
        Steps(1);
        Keys({});
        EXPECT_EQ(game->IsInCar(), c.entersCar);
        EXPECT_EQ(game->GetPhase(), c.opens ? GamePhase::InMenu : GamePhase::Playing);
        ASSERT_NE(manager.GetTopScreen(), nullptr);
        EXPECT_EQ(manager.GetTopScreen()->id, c.opens ? PellmoorSlice::kGunShopMenuId : screens::kHudScreenId);
        if (c.entersCar) {
            EXPECT_FALSE(game->IsPlayerAtGunShop());  // never from a driver's seat
        }
        // Brings the game back from the menu to play, so the next row does not begin with the shop
        // on top.
        if (c.opens) game->CloseGunShop();
    }
    EXPECT_EQ(log.Count("PellmoorSlice: gun shop opened"), 2u);
    // Standing there without pressing opens nothing.
    game->ResetWorld();
    PutPlayer({-8.0f, 0.95f, 3.0f});
    Steps(3);
    EXPECT_EQ(game->GetPhase(), GamePhase::Playing);
}

TEST_F(PellmoorMissions, RanksFollowTheEarningsAndTheShopRefusesWhatCannotBePaid) {
    // Each pair brackets a threshold: one short of it keeps the lower rank, the exact amount gives
    // the higher.
    const struct {
        int64_t earnings;
        const char* rank;
    } ranks[] = {{0, "Rookie"},   {2499, "Rookie"}, {2500, "Hustler"}, {7499, "Hustler"},
                 {7500, "Enforcer"}, {19999, "Enforcer"}, {20000, "Boss"}, {49999, "Boss"}, {50000, "Kingpin"}};
    for (const auto& r : ranks) {
        game->earnings = r.earnings;
        EXPECT_EQ(game->RankName(), r.rank) << r.earnings;
    }
    // A negative grant lowers the cash only.
    game->earnings = 2400;
    game->cash = 100;
    // 100 - 300 leaves -200, so cash may go below zero, and losing money does not cost a rank.
    game->AddCash(-300);
    EXPECT_EQ(game->cash, -200);
    EXPECT_EQ(game->earnings, 2400);

    const struct {
        const char* name;
        std::function<void(PellmoorSlice&)> buy;
        int32_t price;
    } rows[] = {{"shotgun", [](PellmoorSlice& g) { g.BuyWeapon(1, 1500, "Purchased SHOTGUN"); }, 1500},
                {"smg", [](PellmoorSlice& g) { g.BuyWeapon(2, 3000, "Purchased SMG"); }, 3000},
                {"armour", [](PellmoorSlice& g) { g.BuyArmour(); }, 500},
                {"ammo", [](PellmoorSlice& g) { g.RefillAmmo(); }, 300}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        // One short of the price must change nothing; the exact price must be accepted and leave
        // zero. For the shotgun that is 1499 and 1500.
        game->cash = r.price - 1;
        // Neither ammunition nor armour is full, so a refill that went through unpaid would show.
        game->ammo[0] = 1;
        game->armour = 10.0f;
        // Read for each row and not assumed false: the shotgun bought in the first row is still
        // owned in the later ones.
        const bool shotgun = game->ownsShotgun, smg = game->ownsSmg;
        r.buy(*game);
        EXPECT_EQ(game->cash, r.price - 1);
        EXPECT_EQ(game->ownsShotgun, shotgun);
        EXPECT_EQ(game->ownsSmg, smg);
        EXPECT_EQ(game->ammo[0], 1);
        EXPECT_EQ(game->armour, 10.0f);
        game->cash = r.price;
        r.buy(*game);
        EXPECT_EQ(game->cash, 0);
    }
    EXPECT_TRUE(game->ownsShotgun);
    EXPECT_TRUE(game->ownsSmg);
}

}  // namespace
}  // namespace zorv::game::test
