// The game's kept runtime mesh slots: a later session uploads into the slot
// it took before, and only takes a new one when that slot is gone.

#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "game/pellmoor/RuntimeMeshSlots.h"

namespace zorv::game::test {
namespace {

// A stand-in renderer: a range of slots that only grows, and a reset that forgets them all.
struct SlotRange {
    uint32_t next = 8;
    uint32_t limit = 12;
    std::vector<uint32_t> updated;
    uint32_t Allocate() { return next < limit ? next++ : RuntimeMeshSlots::kNone; }
    bool Update(uint32_t slot) {
        if (slot >= next) return false;
        updated.push_back(slot);
        return true;
    }
};

TEST(RuntimeMeshSlots, ASecondSessionReusesItsSlotsInsteadOfExhaustingTheRange) {
    RuntimeMeshSlots slots;
    SlotRange renderer;
    auto acquire = [&](const char* name) {
        return slots.Acquire(&renderer, name, [&] { return renderer.Allocate(); },
                             [&](uint32_t s) { return renderer.Update(s); });
    };
    const uint32_t car = acquire("car"), building = acquire("building");
    EXPECT_EQ(car, 8u);
    EXPECT_EQ(building, 9u);
    // Ten more sessions with only four slots left: each gets the same two back.
    for (int session = 0; session < 10; ++session) {
        EXPECT_EQ(acquire("car"), car);
        EXPECT_EQ(acquire("building"), building);
    }
    EXPECT_EQ(renderer.next, 10u);
    EXPECT_EQ(renderer.updated.size(), 20u);

    // Another renderer at its own range has nothing kept yet.
    SlotRange other;
    EXPECT_EQ(slots.Acquire(&other, "car", [&] { return other.Allocate(); }, [&](uint32_t s) { return other.Update(s); }),
              8u);
}

TEST(RuntimeMeshSlots, ASlotTheRendererNoLongerHoldsIsReplacedAndAFailedAllocationIsNotKept) {
    RuntimeMeshSlots slots;
    SlotRange renderer;
    auto acquire = [&] {
        return slots.Acquire(&renderer, "car", [&] { return renderer.Allocate(); },
                             [&](uint32_t s) { return renderer.Update(s); });
    };
    ASSERT_EQ(acquire(), 8u);
    renderer.next = 0;  // the renderer started over
    EXPECT_EQ(acquire(), 0u);
    EXPECT_EQ(acquire(), 0u);

    SlotRange full;
    full.next = full.limit;
    auto acquireFull = [&] {
        return slots.Acquire(&full, "car", [&] { return full.Allocate(); }, [&](uint32_t s) { return full.Update(s); });
    };
    EXPECT_EQ(acquireFull(), RuntimeMeshSlots::kNone);
    full.limit = 20;
    EXPECT_EQ(acquireFull(), 12u);
    EXPECT_TRUE(full.updated.empty());
}

}  // namespace
}  // namespace zorv::game::test
