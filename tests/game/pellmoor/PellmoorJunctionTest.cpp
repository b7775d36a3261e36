// Traffic through the city's junctions on real physics and fixed steps: left
// to itself for minutes the traffic keeps moving and never stands nose to nose
// in a junction; cars meeting at one junction from different roads all get
// through unharmed; two cars shoved nose to nose in a junction get free.

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "effects/WeatherSystem.h"
#include "game/pellmoor/DrivingMath.h"
#include "game/pellmoor/JunctionRules.h"
#include "game/pellmoor/PellmoorComponents.h"
#include "game/pellmoor/PellmoorSlice.h"
#include "game/pellmoor/StreetRules.h"
#include "gameplay/CameraManager.h"
#include "physics/PhysicsSystems.h"
#include "physics/PhysicsWorld.h"
#include "platform/Input.h"
#include "tests/core/CapturedLog.h"
#include "tests/core/TempFolder.h"
#include "tests/game/pellmoor/PellmoorCityFixture.h"
#include "world/Components.h"
#include "world/Transform.h"
#include "world/World.h"

namespace zorv::game::test {
namespace {

// Checks junction traffic by stepping the whole city and reading back body positions, speeds and
// driver components rather than asking the rules what they decided. The helpers split in two: one
// group measures cars, and ClearStreets and PlaceCar stage a scene. A staged test has to clear the
// streets before placing its cars, so that only the cars under test can get in the way. The last
// two tests step no frames: one drives the traffic command, the other calls the junction geometry
// directly.
class PellmoorJunctionFixture : public PellmoorCityFixture {
protected:
    PellmoorJunctionFixture() : PellmoorCityFixture("pellmoor_junction_saved") {}
    // The car's nose is its local +z, the axis PlaceCar turns onto the lane. Reading the rotation
    // from the physics body keeps this in step with BodyAt and Speed.
    glm::vec3 Forward(EntityID car) {
        glm::vec3 p;
        glm::quat q;
        physics.GetBodyTransform(Body(car), p, q);
        return Flatten(q * glm::vec3(0.0f, 0.0f, 1.0f));
    }
    // Leaves out the vertical part, so a car bobbing or settling on its springs still counts as
    // standing.
    float Speed(EntityID car) {
        const glm::vec3 v = physics.GetLinearVelocity(Body(car));
        return std::hypot(v.x, v.z);
    }
    std::vector<EntityID> Traffic() {
        std::vector<EntityID> cars;
        // The traffic component is what tells moving traffic from parked cars, and the list can
        // hold entities that are no longer alive.
        for (const EntityID car : game->GetCars())
            if (world.IsAlive(car) && world.HasComponent<TrafficDriverComponent>(car)) cars.push_back(car);
        return cars;
    }
    bool InAnyJunction(const glm::vec3& p) {
        for (const RoadNode& node : game->GetRoadNodes())
            if (InJunction(node.position, p, 0.5f)) return true;
        return false;
    }
    // Two cars standing in a junction, each with the other straight in front of it.
    bool NoseToNose(EntityID a, EntityID b) {
        // Standing means at most 0.5 m/s, and both cars must be in a junction, though not checked
        // to be the same one; the 7 m limit between bodies keeps the pair together. A heading
        // product below -0.3 means they face more than about 107 degrees apart, so a queue (1) or
        // two cars at right angles (0) does not count. The last two products demand that each has
        // the other ahead of it, which rules out cars standing back to back.
        const glm::vec3 pa = BodyAt(a), pb = BodyAt(b);
        if (!InAnyJunction(pa) || !InAnyJunction(pb) || Speed(a) > 0.5f || Speed(b) > 0.5f) return false;
        const glm::vec3 fa = Forward(a), fb = Forward(b);
        const glm::vec3 ab{pb.x - pa.x, 0.0f, pb.z - pa.z};
        return glm::length(ab) < 7.0f && glm::dot(fa, fb) < -0.3f && glm::dot(ab, fa) > 0.0f && glm::dot(-ab, fb) > 0.0f;
    }
    // An empty city: no traffic, no parked cars, the player far off the roads.
    void ClearStreets() {
        // Loops over a copy, because RemoveCar may change the list GetCars hands out while the
        // loop is still walking it.
        for (const EntityID car : std::vector<EntityID>(game->GetCars())) game->RemoveCar(car);
        const glm::vec3 away{35.0f, 0.95f, 35.0f};
        // Moves both the physics character and the entity's transform, so whichever of the two is
        // read before the next step already shows the player away from the roads.
        physics.SetCharacterPosition(static_cast<uint32_t>(game->GetPlayerCharacter()), away);
        world.GetComponent<Transform>(game->GetPlayer()).position = away;
    }
    // A traffic car `before` metres short of its lane's end, bound for `next`.
    EntityID PlaceCar(uint32_t lane, int32_t next, float before, float shift = 0.0f) {
        const Lane& l = game->GetLanes()[lane];
        const glm::vec2 u = glm::normalize(glm::vec2(l.end.x - l.start.x, l.end.z - l.start.z));
        const glm::vec3 at{l.end.x - before * u.x - shift * u.y, 1.1f, l.end.z - before * u.y + shift * u.x};
        // u.y holds the z part, so this is the turn about +y that takes +z onto the lane: a lane
        // running to +x gives atan2(1, 0), 90 degrees.
        const float yaw = std::atan2(u.x, u.y);
        const EntityID car = game->SpawnCar(at, glm::angleAxis(yaw, glm::vec3(0.0f, 1.0f, 0.0f)), {0.8f, 0.8f, 0.2f, 1.0f});
        // Without this component the car would be a parked one to Traffic(). The lane and the next
        // lane are set together, so the driver already knows its way through the junction.
        TrafficDriverComponent driver;
        driver.lane = lane;
        driver.nextLane = next;
        world.AddComponent(car, driver);
        return car;
    }
};

// Lanes into and out of the centre junction (node 4): from the south, west, east and north.
constexpr uint32_t kFromSouth = 6, kFromWest = 10, kFromEast = 15, kFromNorth = 17;
// Signed, unlike the ways in, because they are stored in nextLane; they are cast before they index
// the lanes or are compared with driver.lane. All eight are positions in GetLanes(), so a change
// to the order of the lanes means changing them too.
constexpr int32_t kToSouth = 7, kToWest = 11, kToEast = 14, kToNorth = 16;

// Samples every car twice a second, adds up how far each one drives, and judges the sums every 30
// s. A car that hardly moved passes only if the one it waits for did move.
TEST_F(PellmoorJunctionFixture, SixMinutesOfCityKeepEveryCarMovingAndNeverNoseToNoseInAJunction) {
    const std::vector<EntityID> traffic = Traffic();
    ASSERT_EQ(traffic.size(), 6u);
    constexpr int kSample = kStepsPerSecond / 2;
    // Has to be a multiple of kSample: the window check is reached only on sampling steps, so
    // other windows would be skipped.
    constexpr int kWindow = 30 * kStepsPerSecond;
    constexpr float kMinTravel = 4.0f;
    std::map<uint64_t, glm::vec3> last;
    std::map<uint64_t, float> travelled;  // in the current window
    int windows = 0;
    for (int step = 1; step <= 6 * 60 * kStepsPerSecond; ++step) {
        Frame();
        if (step % kSample != 0) continue;
        for (const EntityID car : traffic) {
            ASSERT_TRUE(world.IsAlive(car)) << "step " << step;
            const glm::vec3 p = BodyAt(car);
            // A car's first sample has no earlier position to measure from and only records one.
            // The sum is of the path driven, not the distance from the start, so a car that comes
            // back to where it was still counts as moving.
            if (last.count(car.Value())) travelled[car.Value()] += glm::length(p - last[car.Value()]);
            last[car.Value()] = p;
        }
        for (size_t i = 0; i < traffic.size(); ++i)
            for (size_t j = i + 1; j < traffic.size(); ++j)
                EXPECT_FALSE(NoseToNose(traffic[i], traffic[j]))
                    << "cars " << traffic[i].Value() << " and " << traffic[j].Value() << " at step " << step;
        if (step % kWindow != 0) continue;
        ++windows;
        for (const EntityID car : traffic) {
            // Four metres in 30 s is a low bar, which leaves room for long waits at junctions.
            if (travelled[car.Value()] >= kMinTravel) continue;
            // Queued behind a car that drives on is waiting, not stuck.
            const EntityID ahead = world.GetComponent<TrafficDriverComponent>(car).waitingFor;
            // Looks one car ahead only: if A waits for B and B itself moved 1 m, A fails even when
            // B is queued behind a moving car. The count() test comes first so that the lookup
            // does not add an entry for a car that is not being followed.
            const bool queued = ahead.IsValid() && travelled.count(ahead.Value()) && travelled[ahead.Value()] >= kMinTravel;
            const glm::vec3 p = BodyAt(car);
            EXPECT_TRUE(queued) << "car " << car.Value() << " moved " << travelled[car.Value()] << " m in the 30 s up to "
                                << step / kStepsPerSecond << " s, standing at (" << p.x << ", " << p.z << ")";
        }
        // Only the sums start again. The last positions stay, so the first half second of the next
        // window is measured too.
        travelled.clear();
    }
    // 360 s in windows of 30 s. This fails if the window check above was ever skipped, which would
    // otherwise let the test pass without judging anything.
    EXPECT_EQ(windows, 12);
    // The game's own count of cars that drove on has to agree with the distances measured here.
    const std::string report = game->TrafficCommand();
    EXPECT_NE(report.find("; 6 of 6 drove on in the last 30 s"), std::string::npos) << report;
    EXPECT_EQ(log.Count("Car exploded!"), 0u);
    for (const EntityID car : traffic) {
        // Light knocks are allowed over six minutes; only a wrecked car fails.
        EXPECT_GT(world.GetComponent<CarDamageComponent>(car).health, 0.0f);
        EXPECT_TRUE(OnRoadNetwork(BodyAt(car))) << car.Value();
    }
}

// One scene: for each car the lane in, the lane out and the metres short of the junction lane's
// end. Only the first `count` entries are filled; the rest are zeros, which would read as lane 0.
struct Meeting {
    const char* name;
    struct Car {
        uint32_t in;
        int32_t out;
        float before;
    } cars[4];
    int count;
};

// Plays each scene for up to 45 s in the same running city and checks every step, including the
// one on which the last car gets through.
TEST_F(PellmoorJunctionFixture, CarsMeetingAtOneJunctionFromDifferentRoadsAllGetThroughUnharmed) {
    const Meeting meetings[] = {
        {"two oncoming turns across each other", {{kFromSouth, kToWest, 14.0f}, {kFromNorth, kToEast, 14.0f}}, 2},
        {"straight on against an oncoming turn", {{kFromSouth, kToNorth, 14.0f}, {kFromNorth, kToEast, 13.0f}}, 2},
        {"two crossing roads straight on", {{kFromSouth, kToNorth, 12.0f}, {kFromWest, kToEast, 12.0f}}, 2},
        {"four roads all turning across",
         {{kFromSouth, kToWest, 12.0f}, {kFromWest, kToNorth, 12.0f}, {kFromEast, kToSouth, 12.0f}, {kFromNorth, kToEast, 12.0f}},
         4},
        {"four roads straight on",
         {{kFromSouth, kToNorth, 12.0f}, {kFromWest, kToEast, 12.0f}, {kFromEast, kToWest, 12.0f}, {kFromNorth, kToSouth, 12.0f}},
         4},
    };
    for (const Meeting& meeting : meetings) {
        SCOPED_TRACE(meeting.name);
        // The cars of the scene before are still driving about, so they have to go first.
        ClearStreets();
        std::vector<EntityID> cars;
        for (int i = 0; i < meeting.count; ++i)
            cars.push_back(PlaceCar(meeting.cars[i].in, meeting.cars[i].out, meeting.cars[i].before));
        // Once set, an entry stays set: a car that got through may drive on to another lane before
        // the slowest one is done.
        std::vector<bool> through(cars.size(), false);
        for (int step = 1; step <= 45 * kStepsPerSecond; ++step) {
            Frame();
            bool all = true;
            for (size_t i = 0; i < cars.size(); ++i) {
                ASSERT_TRUE(world.IsAlive(cars[i]));
                const TrafficDriverComponent& driver = world.GetComponent<TrafficDriverComponent>(cars[i]);
                const Lane& out = game->GetLanes()[static_cast<size_t>(meeting.cars[i].out)];
                // Measured against the intended way out, so a car that left by another road never
                // counts as through.
                const LanePlace at = PlaceOnLane(out.start, out.end, BodyAt(cars[i]));
                // Handed over to the way out and clear of the junction, in its lane.
                through[i] = through[i] || (driver.lane == static_cast<uint32_t>(meeting.cars[i].out) &&
                                            at.along > kJunctionMouth + 2.0f && std::fabs(at.across) < 1.5f);
                all = all && through[i];
            }
            const glm::vec3 centre = game->GetRoadNodes()[4].position;
            for (size_t i = 0; i < cars.size(); ++i)
                for (size_t j = i + 1; j < cars.size(); ++j) {
                    ASSERT_FALSE(NoseToNose(cars[i], cars[j])) << "step " << step;
                    // Crossing ways take the junction one after the other.
                    const auto way = [&](size_t k) {
                        const Lane& a = game->GetLanes()[meeting.cars[k].in];
                        const Lane& b = game->GetLanes()[static_cast<size_t>(meeting.cars[k].out)];
                        return JunctionMove{a.start, a.end, b.start, b.end};
                    };
                    // Holds only for ways that conflict: in the last scene the cars from the south
                    // and north may share the junction, those from the south and west may not.
                    // Each car is judged by its body's position, not its outline, so a nose may
                    // already reach in.
                    if (MovesConflict(way(i), way(j)))
                        ASSERT_FALSE(InJunction(centre, BodyAt(cars[i]), 0.0f) && InJunction(centre, BodyAt(cars[j]), 0.0f))
                            << "cars " << i << " and " << j << " at step " << step;
                }
            if (all) break;
        }
        for (size_t i = 0; i < cars.size(); ++i) {
            EXPECT_TRUE(through[i]) << "car " << i;
            // Not a scratch: no car touched another.
            EXPECT_EQ(world.GetComponent<CarDamageComponent>(cars[i]).health, 100.0f) << "car " << i;
        }
    }
}

// Builds the deadlock by hand, since well-behaved traffic should not get into one, and then gives
// the cars 60 s to work themselves out of it.
TEST_F(PellmoorJunctionFixture, TwoCarsShovedNoseToNoseInAJunctionGetFreeAndDriveOn) {
    ClearStreets();
    // The northbound car straight on; the southbound one shoved across into its way.
    const EntityID north = PlaceCar(kFromSouth, kToNorth, 2.5f);
    // The lane runs to -z, so the shift of 2.8 m moves the car towards +x, where the northbound
    // line lies at x = 1.6.
    const EntityID south = PlaceCar(kFromNorth, kToSouth, 3.5f, 2.8f);
    for (int i = 0; i < 30; ++i) Frame();
    // Without this the cars might have slipped past each other while settling, and the rest would
    // prove nothing.
    ASSERT_TRUE(NoseToNose(north, south));
    const glm::vec3 startNorth = BodyAt(north), startSouth = BodyAt(south);
    bool free = false;
    for (int step = 1; step <= 60 * kStepsPerSecond && !free; ++step) {
        Frame();
        // Straight-line distance from the standstill, so shuffling back and forth does not add up.
        // Both cars have to be 12 m away on the same step.
        free = glm::length(BodyAt(north) - startNorth) > 12.0f && glm::length(BodyAt(south) - startSouth) > 12.0f;
    }
    EXPECT_TRUE(free);
    for (const EntityID car : {north, south}) {
        EXPECT_TRUE(OnRoadNetwork(BodyAt(car)));
        EXPECT_GT(world.GetComponent<CarDamageComponent>(car).health, 0.0f);
    }
}

// Without screens nothing leaves the title but "g.traffic run"; with them the title menu does.
TEST_F(PellmoorJunctionFixture, TrafficRunStartsTheStreetLifeOnlyWhereNoTitleMenuCan) {
    // An unknown argument answers with the usage and leaves the phase alone, and no argument only
    // reports. The second "run" must not start the game again, which the single log line at the
    // end confirms.
    game->SetPhase(GamePhase::Title);
    EXPECT_EQ(game->TrafficCommandLine({"now"}), "usage: g.traffic [run]");
    EXPECT_EQ(game->GetPhase(), GamePhase::Title);
    EXPECT_NE(game->TrafficCommandLine({}).find("; 0 of 6 drove on in the last 30 s"), std::string::npos);
    EXPECT_EQ(game->TrafficCommandLine({"run"}), "g.traffic: the city runs");
    EXPECT_EQ(game->GetPhase(), GamePhase::Playing);
    EXPECT_EQ(game->TrafficCommandLine({"run"}), "g.traffic: the city runs already");
    EXPECT_EQ(log.Count("PellmoorSlice: game started"), 1u);
}

// The junction geometry against hand-worked cases at the centre junction.
TEST_F(PellmoorJunctionFixture, WaysThroughAJunctionKnowTheirKindTheirCrossingsAndTheRightOfWay) {
    const std::vector<Lane>& lanes = game->GetLanes();
    // Takes lane numbers in the order in, out, and gives the four end points the junction rules
    // work from.
    auto move = [&](uint32_t in, int32_t out) {
        return JunctionMove{lanes[in].start, lanes[in].end, lanes[static_cast<size_t>(out)].start,
                            lanes[static_cast<size_t>(out)].end};
    };
    // The kinds in order: 0 straight on, 1 the turn on the near kerb side, 2 the turn across
    // oncoming traffic, 3 back down the road it came from.
    EXPECT_EQ(MoveKind(move(kFromSouth, kToNorth)), 0);
    EXPECT_EQ(MoveKind(move(kFromSouth, kToEast)), 1);   // the kerb side: traffic keeps right
    EXPECT_EQ(MoveKind(move(kFromSouth, kToWest)), 2);
    EXPECT_EQ(MoveKind(move(kFromSouth, kToSouth)), 3);
    const struct {
        const char* name;
        uint32_t inA;
        int32_t outA;
        uint32_t inB;
        int32_t outB;
        bool conflict;
    } pairs[] = {
        {"oncoming straight on pass", kFromSouth, kToNorth, kFromNorth, kToSouth, false},
        {"crossing straight on", kFromSouth, kToNorth, kFromWest, kToEast, true},
        {"straight against an oncoming turn across", kFromSouth, kToNorth, kFromNorth, kToEast, true},
        {"oncoming turns across meet in the middle", kFromSouth, kToWest, kFromNorth, kToEast, true},
        {"oncoming kerb-side turns keep to their corners", kFromSouth, kToEast, kFromNorth, kToWest, false},
        {"two ways into one lane", kFromSouth, kToNorth, kFromWest, kToNorth, true},
        {"one lane's cars follow each other", kFromSouth, kToNorth, kFromSouth, kToWest, false},
    };
    for (const auto& p : pairs) {
        // Asked both ways round, because two cars each put the question from their own side and
        // must get the same answer.
        EXPECT_EQ(MovesConflict(move(p.inA, p.outA), move(p.inB, p.outB)), p.conflict) << p.name;
        EXPECT_EQ(MovesConflict(move(p.inB, p.outB), move(p.inA, p.outA)), p.conflict) << p.name;
    }
    // Straight on goes before a turn across, and not the other way about. Between two turns
    // across, the car from the south gets no precedence over its mirror image.
    EXPECT_TRUE(HasRightOfWay(move(kFromSouth, kToNorth), move(kFromNorth, kToEast)));
    EXPECT_FALSE(HasRightOfWay(move(kFromNorth, kToEast), move(kFromSouth, kToNorth)));
    EXPECT_FALSE(HasRightOfWay(move(kFromSouth, kToWest), move(kFromNorth, kToEast)));

    // A turn runs along the lane in, round a quarter circle and along the lane out: the car's nose
    // meets the junction on the lane in and its tail leaves it on the lane out.
    const JunctionMove turn = move(kFromSouth, kToEast);
    // Both are metres along the path, counted from the start of the lane in, as the check at 0
    // below shows.
    const float entry = MoveEntry(turn), exit = MoveExit(turn);
    EXPECT_LT(entry, exit);
    EXPECT_LT(glm::length(MovePointAt(turn, 0.0f) - lanes[kFromSouth].start), 1e-3f);
    const LanePlace start = PlaceOnLane(lanes[kFromSouth].start, lanes[kFromSouth].end, MovePointAt(turn, entry));
    // Looser than at the exit: the path may be up to 0.2 m off the lane line at the entry, but
    // must be back on the line of the lane out when it ends.
    EXPECT_LT(std::fabs(start.across), 0.2f);
    const LanePlace end = PlaceOnLane(lanes[kToEast].start, lanes[kToEast].end, MovePointAt(turn, exit));
    EXPECT_NEAR(end.across, 0.0f, 1e-3f);
    EXPECT_GE(end.along, kJunctionMouth - 1e-3f);
    const float half = MoveHandover(turn);
    // MoveProgress undoes MovePointAt: a point taken at a distance along the path gives that
    // distance back, within 5 cm.
    EXPECT_NEAR(MoveProgress(turn, MovePointAt(turn, half)), half, 0.05f);
    EXPECT_LT(DistanceToMove(turn, MovePointAt(turn, half)), 0.01f);
    // Straight on the path is the two lane lines.
    const JunctionMove straight = move(kFromSouth, kToNorth);
    EXPECT_NEAR(MoveHandover(straight), 18.0f, 1e-3f);
    EXPECT_NEAR(DistanceToMove(straight, {1.6f, 0.05f, 3.0f}), 0.0f, 1e-3f);
    // The junction is a square, not a circle: the corner (3.2, -3.2) is about 4.5 m from the
    // centre and still inside, while (3.3, 0) is nearer but past the side.
    EXPECT_TRUE(InJunction({0.0f, 0.05f, 0.0f}, {3.2f, 0.0f, -3.2f}, 0.0f));
    EXPECT_FALSE(InJunction({0.0f, 0.05f, 0.0f}, {3.3f, 0.0f, 0.0f}, 0.0f));
}

}  // namespace
}  // namespace zorv::game::test
