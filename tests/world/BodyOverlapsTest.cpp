// Which bodies each watcher overlaps is found by a broadphase within a bound
// of work a step: a pile at one spot is worked through in turn, every contact
// heard of once, none lost to the bound or to an event that could not run.

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <utility>
#include <vector>

#include "world/BodyOverlaps.h"
#include "world/World.h"

namespace zorv::core {
namespace {

BodyBox At(EntityID e, glm::vec3 centre, float half = 0.5f, bool trigger = false) {
    return BodyBox{e, centre - glm::vec3(half), centre + glm::vec3(half), trigger};
}

using Pair = std::pair<uint64_t, uint64_t>;

TEST(BodyOverlaps, APileAtOneSpotIsWorkedThroughInTurnWithEveryContactHeardOnce) {
    World world;
    std::vector<BodyBox> pile, far;
    for (int i = 0; i < 300; ++i) pile.push_back(At(world.CreateEntity(), glm::vec3(0.0f)));
    // Far from the pile and from each other: found by none.
    for (int i = 0; i < 300; ++i) far.push_back(At(world.CreateEntity(), glm::vec3(10.0f * static_cast<float>(i + 1), 0, 0)));
    std::vector<BodyBox> all = pile;
    all.insert(all.end(), far.begin(), far.end());
    BodyOverlaps overlaps;
    std::map<Pair, int> heard;
    const auto fire = [&](const BodyBox& watcher, EntityID other, bool began) {
        EXPECT_TRUE(began);
        ++heard[{watcher.entity.Value(), other.Value()}];
        return BodyOverlaps::Ran{};
    };
    constexpr uint64_t kBudget = 20000;
    int steps = 0;
    for (; steps < 100 && heard.size() < 300u * 299u; ++steps) {
        const uint64_t work = overlaps.Step(world, all, all, kBudget, false, fire);
        // At most one watcher's look and events past the bound.
        EXPECT_LE(work, kBudget + 2 * 600) << "step " << steps;
        EXPECT_TRUE(overlaps.Behind());
    }
    EXPECT_GT(steps, 5) << "the pile's 90,000 contacts take more than one step's bound";
    EXPECT_EQ(heard.size(), 300u * 299u);
    for (const auto& [pair, times] : heard) EXPECT_EQ(times, 1) << "heard once";
    // Staying in contact costs the broadphase's look, and no event; with room for it all, nothing waits.
    overlaps.Step(world, all, all, 1u << 30, false, fire);
    EXPECT_FALSE(overlaps.Behind());
    EXPECT_EQ(heard.size(), 300u * 299u);
}

TEST(BodyOverlaps, ContactsThatCouldNotRunStayDueAndEndsAreHeardForLivingBodies) {
    World world;
    const EntityID trigger = world.CreateEntity(), a = world.CreateEntity(), b = world.CreateEntity();
    std::vector<BodyBox> watchers = {At(trigger, glm::vec3(0.0f), 2.0f, true)};
    std::vector<BodyBox> bodies = {At(a, glm::vec3(0.0f)), At(b, glm::vec3(1.0f, 0, 0))};
    BodyOverlaps overlaps;
    std::vector<std::pair<EntityID, bool>> heard;
    bool busy = true;  // the host cannot run an event yet
    const auto fire = [&](const BodyBox&, EntityID other, bool began) {
        if (busy) return BodyOverlaps::Ran{false, 0, false};
        heard.emplace_back(other, began);
        return BodyOverlaps::Ran{};
    };
    overlaps.Step(world, watchers, bodies, 1000, true, fire);
    EXPECT_TRUE(heard.empty());
    busy = false;
    overlaps.Step(world, watchers, bodies, 1000, true, fire);
    EXPECT_EQ(heard.size(), 2u) << "both contacts were still due";
    // One leaves, the other is removed: only the living one's end is heard.
    bodies[0] = At(a, glm::vec3(50.0f, 0, 0));
    world.DestroyEntity(b);
    bodies.pop_back();
    heard.clear();
    overlaps.Step(world, watchers, bodies, 1000, true, fire);
    EXPECT_EQ(heard, (std::vector<std::pair<EntityID, bool>>{{a, false}}));
    // Met again: heard again.
    bodies[0] = At(a, glm::vec3(0.5f, 0, 0));
    heard.clear();
    overlaps.Step(world, watchers, bodies, 1000, true, fire);
    EXPECT_EQ(heard, (std::vector<std::pair<EntityID, bool>>{{a, true}}));
}

}  // namespace
}  // namespace zorv::core
