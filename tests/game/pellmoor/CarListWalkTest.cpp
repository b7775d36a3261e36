// A visit that removes cars from the list it is walking: the rest of the walk
// neither skips nor repeats a live car, and cars added meanwhile wait a step.

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/pellmoor/CarListWalk.h"

namespace zorv::game::test {
namespace {

TEST(CarListWalk, RemovalsDuringTheWalkNeverSkipOrRepeatTheRemainingCars) {
    // At the visit of car `at`, remove the cars `remove` (indices into the original five).
    const struct {
        const char* name;
        int at;
        std::vector<int> remove;
        bool append;
        std::vector<int> visited;
    } cases[] = {
        {"nothing removed", -1, {}, false, {0, 1, 2, 3, 4}},
        {"the visited car", 1, {1}, false, {0, 1, 2, 3, 4}},
        {"the next car", 1, {2}, false, {0, 1, 3, 4}},
        {"an earlier car", 3, {0}, false, {0, 1, 2, 3, 4}},
        {"itself and the last", 2, {2, 4}, false, {0, 1, 2, 3}},
        {"every car", 0, {0, 1, 2, 3, 4}, false, {0}},
        {"a car spawned meanwhile waits", 1, {}, true, {0, 1, 2, 3, 4}},
    };
    for (const auto& c : cases) {
        core::World world;
        std::vector<EntityID> cars, original;
        for (int i = 0; i < 5; ++i) cars.push_back(world.CreateEntity());
        original = cars;
        std::vector<int> visited;
        ForEachLiveCar(world, cars, [&](EntityID car) {
            const int index = static_cast<int>(std::find(original.begin(), original.end(), car) - original.begin());
            visited.push_back(index);
            if (index != c.at) return;
            for (const int r : c.remove) {
                world.DestroyEntity(original[r]);
                cars.erase(std::find(cars.begin(), cars.end(), original[r]));
            }
            if (c.append) cars.push_back(world.CreateEntity());
        });
        EXPECT_EQ(visited, c.visited) << c.name;
        EXPECT_EQ(cars.size(), 5u - c.remove.size() + (c.append ? 1u : 0u)) << c.name;
    }
}

}  // namespace
}  // namespace zorv::game::test
