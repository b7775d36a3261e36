// The city left to itself for five minutes of play on real physics, the
// player standing where a new game puts them: the traffic keeps to the roads,
// its lanes and the ground, no car blows up, and the people walk the pavements.

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "effects/WeatherSystem.h"
#include "game/pellmoor/DrivingMath.h"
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

class PellmoorTrafficFixture : public PellmoorCityFixture {
protected:
    PellmoorTrafficFixture() : PellmoorCityFixture("pellmoor_traffic_saved") {}
};

TEST_F(PellmoorTrafficFixture, FiveMinutesOfCityKeepTrafficOnTheRoadsUnharmedAndPeopleOnThePavements) {
    std::vector<EntityID> traffic;
    for (const EntityID car : game->GetCars())
        if (world.HasComponent<TrafficDriverComponent>(car)) traffic.push_back(car);
    ASSERT_EQ(traffic.size(), 6u);
    std::map<uint64_t, glm::vec3> last;
    std::map<uint64_t, float> travelled;
    size_t walkers = 0, onPavement = 0, offRoad = 0, samples = 0;
    for (int step = 1; step <= 5 * 60 * 60; ++step) {
        Frame();
        if (step % 30 != 0) continue;
        for (const EntityID car : traffic) {
            ASSERT_TRUE(world.IsAlive(car)) << "step " << step;
            const glm::vec3 p = BodyAt(car);
            ++samples;
            if (!OnRoadNetwork(p)) {
                ++offRoad;
                ADD_FAILURE() << "car " << car.Value() << " off the roads at (" << p.x << ", " << p.z << ") step " << step;
            }
            EXPECT_GT(p.y, 0.5f) << "step " << step;
            EXPECT_LT(p.y, 2.5f) << "step " << step;
            const LanePlace at = PlaceOnLane(game->GetLanes()[world.GetComponent<TrafficDriverComponent>(car).lane].start,
                                             game->GetLanes()[world.GetComponent<TrafficDriverComponent>(car).lane].end, p);
            EXPECT_LT(std::fabs(at.across), 5.0f) << "step " << step;
            if (last.count(car.Value())) travelled[car.Value()] += glm::length(p - last[car.Value()]);
            last[car.Value()] = p;
        }
        for (const EntityID e : game->GetPedestrians()) {
            if (!world.IsAlive(e) || world.GetComponent<PedestrianComponent>(e).state == 2) continue;
            ++walkers;
            onPavement += PavementDistance(world.GetComponent<Transform>(e).position) <= kPavementHalfWidth + 0.6f;
        }
        if (offRoad > 5) break;
    }
    EXPECT_EQ(log.Count("Car exploded!"), 0u);
    for (const EntityID car : traffic) {
        EXPECT_GT(world.GetComponent<CarDamageComponent>(car).health, 0.0f);
        EXPECT_FALSE(world.GetComponent<CarDamageComponent>(car).fuseLit);
        // Driving the streets, not parked where it started.
        EXPECT_GT(travelled[car.Value()], 50.0f) << car.Value();
    }
    ASSERT_GT(walkers, 0u);
    // The few off it are fleeing the player or jostled by the crowd.
    EXPECT_GE(static_cast<double>(onPavement), 0.9 * static_cast<double>(walkers));
    const std::string report = game->TrafficCommand();
    EXPECT_EQ(report.rfind("g.traffic: 6 traffic cars, 6 on the roads, 0 burning; ", 0), 0u) << report;
}

}  // namespace
}  // namespace zorv::game::test
