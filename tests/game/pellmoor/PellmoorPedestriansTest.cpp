// Street life over real steps: a playing city on a physics floor with a
// small crowd, cars given moving bodies, and the player moved about.

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "effects/WeatherSystem.h"
#include "game/pellmoor/PellmoorComponents.h"
#include "game/pellmoor/PellmoorSlice.h"
#include "game/pellmoor/StreetRules.h"
#include "gameplay/CameraManager.h"
#include "physics/PhysicsWorld.h"
#include "platform/Input.h"
#include "tests/core/CapturedLog.h"
#include "tests/core/TempFolder.h"
#include "tests/physics/PhysicsTestSupport.h"
#include "world/Components.h"
#include "world/Transform.h"
#include "world/World.h"

namespace zorv::game::test {
namespace {

// Runs a small city at sixty steps a second and checks what the crowd does around the player and a
// moving car. Street builds the floor, world and game and gives the tests handles on both sides:
// the pedestrian component with its crowd agent, and the physics bodies of the player and the
// first car. A typical test reads where someone stands, places the car or player relative to that,
// steps once and looks at the result. As the tests use it, state 0 is wandering, 1 is fleeing and
// 2 is knocked down.
constexpr float kStep = 1.0f / 60.0f;

// Height is left out, so a standing figure, a body in the air and the player can be compared by
// their place on the ground.
float DistanceXZ(const glm::vec3& a, const glm::vec3& b) { return std::hypot(a.x - b.x, a.z - b.z); }

// A playing city on a physics floor; the crowd size is the "--peds" text.
struct Street {
    // Physics and its floor come before the game, whose player needs a character to stand on it. A
    // constructor cannot use gtest's fatal assertions, so success is kept in ok and each test
    // checks it first.
    explicit Street(const char* peds) {
        ok = physics.Initialize(physics::PhysicsWorldSettings{});
        physics.AddBody(zorv::test::BoxBody(motion_type::Static, {60.0f, 1.0f, 60.0f}, 1.0f, 5), {0.0f, -1.0f, 0.0f},
                        zorv::test::kIdentity);
        GameContext context;
        context.world = &world;
        context.physicsWorld = &physics;
        context.cameras = &cameras;
        context.weather = &weather;
        context.savedDir = saved.Path().string();
        context.crowdOverride = peds;
        // If physics did not start, the game is not initialised at all and ok stays false.
        ok = ok && game.Initialize(context);
        game.SetPhase(GamePhase::Playing);
        // Only the car the test moves: traffic driving its lanes would run people down too.
        const std::vector<EntityID> cars = game.GetCars();
        // Starts at 1 to keep the first car, the one DriveCar moves.
        for (size_t i = 1; i < cars.size(); ++i) game.RemoveCar(cars[i]);
    }
    ~Street() {
        game.Shutdown();
    }
    void Steps(int count) {
        for (int i = 0; i < count; ++i) game.Update(kStep);
    }
    PedestrianComponent& Ped(EntityID e) { return world.GetComponent<PedestrianComponent>(e); }
    // Valid only while the pedestrian has an agent. Being run down sets the index to -1, so
    // callers read the position before the hit or skip the fallen.
    glm::vec3 AgentAt(EntityID e) { return game.GetCrowd().GetAgentPosition(static_cast<uint32_t>(Ped(e).agent)); }
    uint32_t Character() const { return static_cast<uint32_t>(game.GetPlayerCharacter()); }
    glm::vec3 PlayerAt() { return physics.GetCharacterPosition(Character()); }
    // Moves the physics character and not the entity's Transform; the game is stepped afterwards
    // before the tests look at how it reacted.
    void MovePlayer(const glm::vec3& at) { physics.SetCharacterPosition(Character(), at); }
    // The first car gets a moving body at the given place.
    void DriveCar(const glm::vec3& at, const glm::vec3& velocity) {
        const EntityID car = game.GetCars().at(0);
        RigidBodyComponent& rb = world.GetComponent<RigidBodyComponent>(car);
        // The body is made on the first call and reused afterwards. The height of 30 is a passing
        // value, replaced by the real place just below.
        if (rb.bodyId == kNoHandle32)
            rb.bodyId = physics.AddBody(zorv::test::BoxBody(motion_type::Dynamic, {1.0f, 0.7f, 2.0f}, 1200.0f, 1),
                                        {0.0f, 30.0f, 0.0f}, zorv::test::kIdentity);
        // Body and Transform agree: the car step reads the body back each step.
        physics.SetBodyTransform(rb.bodyId, at, zorv::test::kIdentity);
        physics.SetLinearVelocity(rb.bodyId, velocity);
        world.GetComponent<Transform>(car).position = at;
    }

    core::World world;
    physics::PhysicsWorld physics;
    gameplay::CameraManager cameras;
    rhi::WeatherSystem weather;
    zorv::test::TempFolder saved{"pellmoor_street_saved"};
    // Declared after the world, physics, cameras and weather it points to, so it is destroyed
    // before them.
    PellmoorSlice game;
    bool ok = false;
};

class StreetFixture : public ::testing::Test {
protected:
    // Kept outside Street so that it captures the whole life of a city, and so that one log can
    // cover several cities in a loop.
    zorv::test::CapturedLog log;
};

TEST_F(StreetFixture, WanderersFollowTheirAgentsOnTheGroundInsideTheCity) {
    Street st("40");
    ASSERT_TRUE(st.ok);
    // Copied so that the list after three seconds can be compared with it; equal lists mean that
    // nobody was replaced.
    const std::vector<EntityID> before = st.game.GetPedestrians();
    ASSERT_EQ(before.size(), 40u);
    std::vector<glm::vec3> start;
    for (EntityID e : before) start.push_back(st.world.GetComponent<Transform>(e).position);
    st.Steps(180);
    EXPECT_EQ(st.game.GetPedStep(), 180u);
    ASSERT_EQ(st.game.GetPedestrians(), before);  // none strayed or fell
    size_t moved = 0;
    for (size_t i = 0; i < before.size(); ++i) {
        const EntityID e = before[i];
        const Transform& t = st.world.GetComponent<Transform>(e);
        const glm::vec3 agent = st.AgentAt(e);
        // Exact equality holds because the ground position comes straight from the agent, while
        // the height is a fixed 0.9.
        EXPECT_EQ(t.position, glm::vec3(agent.x, 0.9f, agent.z)) << i;
        EXPECT_LE(std::abs(t.position.x), 46.5f);
        EXPECT_LE(std::abs(t.position.z), 46.5f);
        EXPECT_EQ(st.Ped(e).state, 0) << i;
        EXPECT_LE(std::abs(st.Ped(e).waypoint.x), 46.0f);
        EXPECT_EQ(st.Ped(e).waypoint.y, 0.9f);
        // The comparison adds 0 or 1, which counts those who got more than a metre away in three
        // seconds.
        moved += DistanceXZ(t.position, start[i]) > 1.0f;
        EXPECT_NEAR(t.rotation.x, 0.0f, 1e-6f);  // a yaw about +Y only
        EXPECT_NEAR(t.rotation.z, 0.0f, 1e-6f);
    }
    EXPECT_GT(moved, 30u);

    // Without a focus nothing runs, the crowd step included.
    const glm::vec3 agent = st.AgentAt(before[0]);
    // The player is the focus. With it gone, the step counter stays at 180 and the agents stand
    // exactly where they were.
    st.world.DestroyEntity(st.game.GetPlayer());
    st.Steps(3);
    EXPECT_EQ(st.game.GetPedStep(), 180u);
    EXPECT_EQ(st.AgentAt(before[0]), agent);
}

TEST_F(StreetFixture, APedestrianCloseToThePlayerRunsAwayAndLaterWandersAgain) {
    Street st("6");
    ASSERT_TRUE(st.ok);
    st.Steps(2);
    const EntityID e = st.game.GetPedestrians()[0];
    const glm::vec3 p = st.AgentAt(e);
    const glm::vec3 out = glm::normalize(glm::vec3(p.x, 0.0f, p.z));
    // From the outer side the flight leads towards the centre. Someone 40 m out makes for 26 m;
    // chased outward the goal would be 54 m, beyond the 46 m that limits a wanderer's waypoint.
    st.MovePlayer(p + 3.0f * out + glm::vec3(0.0f, 0.05f, 0.0f));  // on its outer side
    st.Steps(1);
    const glm::vec3 f = st.PlayerAt();
    const PedestrianComponent& ped = st.Ped(e);
    EXPECT_EQ(ped.state, 1);
    EXPECT_EQ(ped.wanderTimer, 0.0f);
    EXPECT_EQ(ped.waypoint.y, 0.9f);
    // It makes for a point 14 m past itself, away from the player, along the pavements.
    EXPECT_NEAR(DistanceXZ(ped.goal, f), 17.0f, 0.3f);
    EXPECT_NEAR(glm::length(glm::vec3(ped.goal.x, 0, ped.goal.z)), glm::length(p) - 14.0f, 0.3f);
    EXPECT_NEAR(PavementDistance(ped.waypoint), 0.0f, 1e-4f);
    EXPECT_EQ(ped.waypoint, NextPavementWaypoint(p, ped.goal));
    // With the player back at the centre, the next decision makes it a wanderer again.
    st.MovePlayer({0.0f, 0.95f, 0.0f});
    st.Steps(6);
    EXPECT_EQ(st.Ped(e).state, 0);
    // A new wander time is at least 3 s. Six steps can have used up at most 0.1 s of it, hence
    // 2.9.
    EXPECT_GE(st.Ped(e).wanderTimer, 3.0f - 6 * kStep);
}

TEST_F(StreetFixture, CarsRunPeopleDownFromTwoAndAHalfMetresASecond) {
    // Both hits lie on straight lines: launch is 2.5 + 0.55 times the speed and rise is 4 + 0.2
    // times it. At 2.5 m/s that gives 3.875 and 4.5, at 10 m/s 8 and 6.
    const struct {
        const char* name;
        float speed;
        bool hit;
        float launch, rise;  // horizontal and upward speed given by the hit
    } cases[] = {{"crawling", 2.4f, false, 0, 0}, {"threshold", 2.5f, true, 3.875f, 4.5f}, {"ten", 10.0f, true, 8.0f, 6.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The log belongs to the fixture and would still hold the line from the previous case,
        // while each new Street counts its casualties from zero.
        log.Clear();
        Street st("8");
        ASSERT_TRUE(st.ok);
        const EntityID e = st.game.GetPedestrians()[3];
        // Noted before the hit, which sets the component's index to -1; the slot is needed
        // afterwards to see that it was freed.
        const int32_t agent = st.Ped(e).agent;
        const glm::vec3 p = st.AgentAt(e);
        st.DriveCar({p.x + 1.0f, 1.1f, p.z}, {0.0f, 0.0f, c.speed});
        st.Steps(1);
        const PedestrianComponent& ped = st.Ped(e);
        if (!c.hit) {
            EXPECT_NE(ped.state, 2);
            EXPECT_EQ(st.game.GetPedCasualties(), 0);
            EXPECT_EQ(zorv::test::CountLines(log, "First pedestrian run down by traffic!"), 0u);
            continue;
        }
        EXPECT_EQ(ped.state, 2);
        EXPECT_EQ(ped.agent, -1);
        EXPECT_FALSE(st.game.GetCrowd().agents[static_cast<size_t>(agent)].active);
        // The test asks the same rule the game uses for the direction, from the car's place, its
        // heading and the victim's place, and checks the speed along it separately.
        const glm::vec3 n = KnockDirection({p.x + 1.0f, 0, p.z}, {0, 0, 1}, p);
        EXPECT_NEAR(std::hypot(ped.knockVelocity.x, ped.knockVelocity.z), c.launch, 1e-4f);
        EXPECT_NEAR(ped.knockVelocity.x, n.x * c.launch, 1e-4f);
        EXPECT_NEAR(ped.knockVelocity.y, c.rise - 19.6f * kStep, 1e-4f);  // one step of gravity already
        // The three seconds start with the hit, and that same step already takes its share.
        EXPECT_NEAR(ped.knockTime, 3.0f - kStep, 1e-5f);
        EXPECT_NEAR(glm::length(ped.tumbleAxis), 1.0f, 1e-5f);
        EXPECT_EQ(st.game.GetPedCasualties(), 1);
        EXPECT_EQ(zorv::test::CountLines(log, "First pedestrian run down by traffic!"), 1u);
    }
}

TEST_F(StreetFixture, TheFallenFlyLieAndAreReplacedAroundTheFocus) {
    Street st("8");
    ASSERT_TRUE(st.ok);
    const EntityID e = st.game.GetPedestrians()[2];
    const glm::vec3 p = st.AgentAt(e);
    st.DriveCar({p.x + 1.0f, 1.1f, p.z}, {0.0f, 0.0f, 10.0f});
    st.Steps(1);
    st.DriveCar({200.0f, 1.1f, 200.0f}, {0.0f, 0.0f, 0.0f});  // out of the way
    float highest = 0.0f;
    // Going up at 6 m/s, the body is back down after 2 * 6 / 19.6 = 0.61 s, so sixty steps cover
    // the flight and leave about 0.4 s to slide.
    for (int i = 0; i < 60; ++i) {
        st.Steps(1);
        const float y = st.world.GetComponent<Transform>(e).position.y;
        highest = std::max(highest, y);
        EXPECT_GE(y, 0.9f);
    }
    EXPECT_GT(highest, 1.7f);  // 6 m/s up under -19.6 m/s² peaks about 0.9 m above
    EXPECT_EQ(st.world.GetComponent<Transform>(e).position.y, 0.9f);
    EXPECT_LT(std::hypot(st.Ped(e).knockVelocity.x, st.Ped(e).knockVelocity.z), 0.01f);  // slid to a stop
    // A second casualty is counted without the first-time line.
    // One standing alone, so the car's reach takes only it.
    EntityID other{};
    for (EntityID cand : st.game.GetPedestrians()) {
        // The first body has no agent any more, so it must be skipped before AgentAt is called;
        // the inner loop tests the state first for the same reason.
        if (cand == e || st.Ped(cand).state == 2) continue;
        bool alone = true;
        for (EntityID near : st.game.GetPedestrians())
            if (near != cand && near != e && st.Ped(near).state != 2 &&
                DistanceXZ(st.AgentAt(near), st.AgentAt(cand)) < 8.0f)
                alone = false;
        if (alone) {
            other = cand;
            break;
        }
    }
    ASSERT_TRUE(other.IsValid());
    const glm::vec3 q = st.AgentAt(other);
    // One metre behind the victim and heading for it along +x, at 6 m/s, well over the 2.5 m/s a
    // hit needs.
    st.DriveCar({q.x - 1.0f, 1.1f, q.z}, {6.0f, 0.0f, 0.0f});
    st.Steps(1);
    st.DriveCar({200.0f, 1.1f, 200.0f}, {0.0f, 0.0f, 0.0f});
    EXPECT_EQ(st.Ped(other).state, 2);
    EXPECT_EQ(st.game.GetPedCasualties(), 2);
    EXPECT_EQ(zorv::test::CountLines(log, "First pedestrian run down by traffic!"), 1u);

    st.Steps(120);  // 182 steps: past the first body's three seconds, not the second's
    EXPECT_FALSE(st.world.IsAlive(e));
    EXPECT_TRUE(st.world.IsAlive(other));
    const std::vector<EntityID>& now = st.game.GetPedestrians();
    // The body that timed out has been replaced one for one, and the second casualty, still lying
    // there, counts as one of the eight.
    EXPECT_EQ(now.size(), 8u);
    EXPECT_EQ(std::count(now.begin(), now.end(), e), 0);
    // Newcomers join at the end of the list. This one appeared a step or two ago, so it is still
    // about where it was placed, between 26 and 40 m from the player.
    const float d = DistanceXZ(st.world.GetComponent<Transform>(now.back()).position, st.PlayerAt());
    EXPECT_GT(d, 26.0f);
    EXPECT_LT(d, 40.0f);
}

TEST_F(StreetFixture, StraysBeyondFiftyFiveMetresComeBackNearThePlayer) {
    Street st("30");
    ASSERT_TRUE(st.ok);
    st.Steps(1);
    const std::vector<EntityID> before = st.game.GetPedestrians();
    // Near a corner of the city: even someone at the centre is now 56.6 m away, past the 55 m
    // limit.
    st.MovePlayer({40.0f, 0.95f, 40.0f});
    st.Steps(1);
    const glm::vec3 f = st.PlayerAt();
    const std::vector<EntityID>& after = st.game.GetPedestrians();
    ASSERT_EQ(after.size(), before.size());
    size_t replaced = 0;
    // A stray is not moved but destroyed, and someone new takes the place, so dead entities count
    // the replacements.
    for (EntityID e : before) replaced += !st.world.IsAlive(e);
    EXPECT_GT(replaced, 0u);
    for (EntityID e : after) EXPECT_LE(DistanceXZ(st.world.GetComponent<Transform>(e).position, f), 55.0f);
}

TEST_F(StreetFixture, AMovingCarKnocksThePlayerOverEvenWithNoCrowd) {
    Street st("0");
    ASSERT_TRUE(st.ok);
    st.Steps(20);
    const glm::vec3 at = st.PlayerAt();
    // Two metres short of the player and driving at them along +x. At 10 m/s the knock gives 7 m/s
    // along the heading and 4 m/s upward.
    st.DriveCar({at.x - 2.0f, 1.1f, at.z}, {10.0f, 0.0f, 0.0f});
    st.Steps(1);
    const glm::vec3 v = st.physics.GetCharacterVelocity(st.Character());
    EXPECT_NEAR(v.x, 7.0f, 0.05f);
    EXPECT_NEAR(v.y, 4.0f, 1e-4f);
    EXPECT_NEAR(v.z, 0.0f, 0.05f);
    // The full time, since the step that knocks the player down does not count it down yet.
    EXPECT_FLOAT_EQ(st.game.GetStunTimer(), 1.6f);
    EXPECT_EQ(st.game.GetPedStep(), 21u);
    // Stunned: the same car does not knock again.
    st.DriveCar(st.PlayerAt() - glm::vec3(1.0f, 0.0f, 0.0f), {0.0f, 0.0f, 10.0f});
    st.Steps(1);
    EXPECT_NEAR(st.game.GetStunTimer(), 1.6f - kStep, 1e-5f);
}

TEST_F(StreetFixture, RemovingAPedestrianFreesItsAgentAndListEntry) {
    Street st("4");
    ASSERT_TRUE(st.ok);
    const EntityID e = st.game.GetPedestrians()[1];
    // Read before the removal, because the component goes away with its entity.
    const auto agent = static_cast<size_t>(st.Ped(e).agent);
    st.game.RemovePedestrian(e);
    EXPECT_FALSE(st.world.IsAlive(e));
    EXPECT_FALSE(st.game.GetCrowd().agents[agent].active);
    EXPECT_EQ(st.game.GetPedestrians().size(), 3u);
    st.game.RemovePedestrian(e);  // a second time changes nothing
    EXPECT_EQ(st.game.GetPedestrians().size(), 3u);
}

TEST_F(StreetFixture, RunningPeopleDownInThePlayersOwnCarIsAKillAndACrime) {
    // The same car, victim and speed both times, so the driver is the sole difference between the
    // two runs.
    for (const bool driving : {false, true}) {
        SCOPED_TRACE(driving ? "the player drives" : "an empty car");
        Street st("8");
        ASSERT_TRUE(st.ok);
        const EntityID car = st.game.GetCars().at(0);
        if (driving) {
            // Beside the car, and 0.15 m lower: from a car at height 1.1 that is 0.95, the height
            // the player is put at elsewhere.
            st.MovePlayer(st.world.GetComponent<Transform>(car).position + glm::vec3(2.0f, -0.15f, 0.0f));
            st.Steps(1);
            platform::Input& input = platform::Input::Instance();
            // Press, step, then release without a step: the game sees F go down once, and the
            // shared input state is left with the key up.
            for (const bool down : {true, false}) {
                input.BeginFrame();
                input.SetKeyDown(platform::KeyCode::F, down);
                input.EndFrame();
                if (down) st.Steps(1);
            }
            ASSERT_TRUE(st.game.IsInCar());
            ASSERT_EQ(st.game.GetCurrentCar(), car);
        }
        const EntityID e = st.game.GetPedestrians()[3];
        const glm::vec3 p = st.AgentAt(e);
        st.DriveCar({p.x + 1.0f, 1.1f, p.z}, {0.0f, 0.0f, 6.0f});
        st.Steps(1);
        EXPECT_EQ(st.Ped(e).state, 2);
        EXPECT_EQ(st.game.GetPedCasualties(), 1);
        // A casualty counts whoever drove, but the kill and the heat need the player at the wheel.
        // One such kill adds 1.0 heat, which shows as one star.
        EXPECT_EQ(st.game.killCount, driving ? 1 : 0);
        EXPECT_FLOAT_EQ(st.game.heat, driving ? 1.0f : 0.0f);
        EXPECT_EQ(st.game.WantedStars(), driving ? 1 : 0);
    }
}

}  // namespace
}  // namespace zorv::game::test
