// The frame-delayed release queue: when tickets become ready, in which order,
// and how they are taken.

#include <vector>

#include <gtest/gtest.h>

#include "world/FrameDelayedReleaseQueue.h"

using namespace zorv::app;

TEST(FrameDelayedReleaseQueue, ZeroDelayIsReadyAtOnce) {
    FrameDelayedReleaseQueue q;
    q.Configure(0);
    q.Push({7, 2, 20});
    std::vector<ReleaseTicket> out;
    EXPECT_EQ(q.Drain(out), 1u);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].handle, 7u);
    EXPECT_EQ(q.Drain(out), 0u);  // empty now; out is left as it was
    EXPECT_EQ(out.size(), 1u);
}

TEST(FrameDelayedReleaseQueue, EachTicketWaitsItsOwnThreeFrames) {
    FrameDelayedReleaseQueue q;
    q.Configure(3);
    std::vector<uint64_t> readyAt[8];
    for (uint32_t frame = 0; frame < 6; ++frame) {
        if (frame < 3) q.Push({frame + 1u, 2, 20});  // one ticket in each of the first three frames
        q.Advance();
        std::vector<ReleaseTicket> out;
        q.Drain(out);
        for (const ReleaseTicket& t : out) readyAt[frame].push_back(t.handle);
    }
    // Pushed in frame n, ready after its third Advance: frame n + 2.
    EXPECT_TRUE(readyAt[0].empty());
    EXPECT_TRUE(readyAt[1].empty());
    EXPECT_EQ(readyAt[2], std::vector<uint64_t>{1});
    EXPECT_EQ(readyAt[3], std::vector<uint64_t>{2});
    EXPECT_EQ(readyAt[4], std::vector<uint64_t>{3});
    EXPECT_TRUE(readyAt[5].empty());
}

TEST(FrameDelayedReleaseQueue, TakeMatchingTakesTheNewestOfKindAndTag) {
    FrameDelayedReleaseQueue q;
    q.Configure(0);
    q.Push({1, 2, 20});
    q.Push({2, 3, 20});
    q.Push({3, 2, 20});
    ReleaseTicket t;
    EXPECT_FALSE(q.TakeMatching(2, 21, t));
    ASSERT_TRUE(q.TakeMatching(2, 20, t));
    EXPECT_EQ(t.handle, 3u);
    ASSERT_TRUE(q.TakeMatching(2, 20, t));
    EXPECT_EQ(t.handle, 1u);
    EXPECT_FALSE(q.TakeMatching(2, 20, t));
    ASSERT_EQ(q.ReadyTickets().size(), 1u);
    EXPECT_EQ(q.ReadyTickets()[0].handle, 2u);
}

TEST(FrameDelayedReleaseQueue, ConfigureDropsWaitingTickets) {
    FrameDelayedReleaseQueue q;
    q.Configure(2);
    q.Push({1, 2, 20});
    q.Advance();
    q.Configure(2);
    for (int i = 0; i < 4; ++i) q.Advance();
    std::vector<ReleaseTicket> out;
    EXPECT_EQ(q.Drain(out), 0u);
}
