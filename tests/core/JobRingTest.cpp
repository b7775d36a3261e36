// The job queue's ring: both ends against std::deque through wrap-around and
// growth while the live jobs straddle the end of the slots.

#include <deque>
#include <memory>
#include <random>

#include <gtest/gtest.h>

#include "core/private/JobRing.h"

using zorv::core::detail::JobRing;

namespace {

TEST(JobRing, MatchesADequeThroughWrapsAndGrowth) {
    JobRing<std::unique_ptr<int>> ring;
    std::deque<int> model;
    std::mt19937 rng(99);
    int next = 0;
    // Phases push more than they take, so the ring grows while its head has
    // moved past slot 0 (the contents wrap when it grows).
    for (int step = 0; step < 20000; ++step) {
        const unsigned op = rng() % 16;
        if (op < 9 || model.empty()) {
            ring.push_back(std::make_unique<int>(next));
            model.push_back(next++);
        } else {
            // Into an empty holder, or one that owns something already, which goes.
            std::unique_ptr<int> taken = op < 13 ? nullptr : std::make_unique<int>(-1);
            const bool front = op < 12 || (op >= 13 && op < 15);
            if (front) ring.take_front_into(taken);
            else ring.take_back_into(taken);
            ASSERT_TRUE(taken) << "step " << step;
            ASSERT_EQ(*taken, front ? model.front() : model.back()) << "step " << step;
            if (front) model.pop_front();
            else model.pop_back();
        }
        ASSERT_EQ(ring.size(), model.size());
        if (!model.empty()) {
            ASSERT_EQ(*ring.front(), model.front());
            ASSERT_EQ(*ring.back(), model.back());
        }
    }
    for (size_t i = 0; i < model.size(); ++i) ASSERT_EQ(*ring[i], model[i]);
}

TEST(JobRing, TakenAndClearedSlotsReleaseWhatTheyHeld) {
    JobRing<std::shared_ptr<int>> ring;
    auto held = std::make_shared<int>(7);
    for (int i = 0; i < 100; ++i) ring.push_back(std::shared_ptr<int>(held));
    EXPECT_EQ(held.use_count(), 101);
    for (int i = 0; i < 40; ++i) {
        std::shared_ptr<int> taken;
        ring.take_front_into(taken);
    }
    for (int i = 0; i < 10; ++i) {
        std::shared_ptr<int> taken;
        ring.take_back_into(taken);
    }
    EXPECT_EQ(held.use_count(), 51);
    std::shared_ptr<int> out;
    for (int i = 0; i < 5; ++i) ring.take_front_into(out);
    for (int i = 0; i < 5; ++i) ring.take_back_into(out);
    EXPECT_EQ(held.use_count(), 42);  // forty in the ring and the one taken last
    out.reset();
    ring.clear();
    EXPECT_TRUE(ring.empty());
    EXPECT_EQ(held.use_count(), 1);
    ring.push_back(std::shared_ptr<int>(held));
    EXPECT_EQ(*ring.front(), 7);
}

}  // namespace
