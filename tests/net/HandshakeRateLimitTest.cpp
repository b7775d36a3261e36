#include "net/private/HandshakeRateLimit.h"

#include <gtest/gtest.h>

namespace zorv::net {
namespace {

TEST(HandshakeRateLimitTest, OneAddressGetsItsBurstThenTheRefillRate) {
    HandshakeRateLimit limit;
    const int burst = static_cast<int>(kHandshakeBurst);
    for (int i = 0; i < burst; ++i) EXPECT_TRUE(limit.Take(1, 0.0)) << i;
    EXPECT_FALSE(limit.Take(1, 0.0));
    EXPECT_TRUE(limit.Take(2, 0.0));  // another address has its own bucket
    EXPECT_TRUE(limit.Take(1, 1.0 / kHandshakesPerSecond));
    EXPECT_FALSE(limit.Take(1, 1.0 / kHandshakesPerSecond));
    // A long pause refills no more than the burst.
    for (int i = 0; i < burst; ++i) EXPECT_TRUE(limit.Take(1, 1000.0)) << i;
    EXPECT_FALSE(limit.Take(1, 1000.0));
}

// An address's rank is what it has sent lately: a flood that has run a
// while at a player's retry rate ranks behind the player's first tries, and a
// pause fades it.
TEST(HandshakeRateLimitTest, AnAddressRanksByWhatItSentLately) {
    HandshakeRateLimit limit;
    EXPECT_EQ(limit.Note(1, 0.0), 0.0);
    EXPECT_EQ(limit.Note(1, 0.0), 1.0);
    EXPECT_EQ(limit.Rank(2, 0.0), 0.0);
    // One a second for a minute, as the slowest flood sends, against a player retrying once a second for 5 s.
    for (int s = 0; s < 60; ++s) limit.Note(3, s);
    for (int s = 55; s < 60; ++s) limit.Note(4, s);
    EXPECT_GT(limit.Rank(3, 60.0), 2.0 * limit.Rank(4, 60.0));
    EXPECT_GT(limit.Rank(3, 60.0), 15.0);
    // A pause of a few of its periods and the address is as good as new.
    EXPECT_LT(limit.Rank(3, 60.0 + 5 * kHandshakeRankSeconds), 0.5);
}

TEST(HandshakeRateLimitTest, AllAddressesTogetherShareABucket) {
    HandshakeRateLimit limit;
    const int burst = static_cast<int>(kSharedHandshakeBurst);
    for (int i = 0; i < burst; ++i) EXPECT_TRUE(limit.TakeShared(0.0)) << i;
    EXPECT_FALSE(limit.TakeShared(0.0));
    // A quarter of a second gives back a quarter of its rate, however many addresses ask.
    int taken = 0;
    for (int i = 0; i < 10 * burst; ++i) taken += limit.TakeShared(0.25) ? 1 : 0;
    EXPECT_EQ(taken, static_cast<int>(kSharedHandshakesPerSecond / 4));
}

TEST(HandshakeRateLimitTest, TheTableStaysBoundedAndForgetsIdleAddresses) {
    HandshakeRateLimit limit;
    for (std::uint32_t a = 0; a < kMaxHandshakeAddresses; ++a) {
        ASSERT_TRUE(limit.Take(a, 0.0));
        limit.Note(a, 0.0);
    }
    // Full of busy addresses: a newcomer is not recorded, ranks as never seen,
    // and only the bucket all addresses share holds it.
    EXPECT_EQ(limit.Note(0xFFFFFF00u, 0.0), 0.0);
    EXPECT_TRUE(limit.Take(0xFFFFFF00u, 0.0));
    EXPECT_EQ(limit.AddressCount(), kMaxHandshakeAddresses);
    EXPECT_EQ(limit.Unrecorded(), 1u);
    EXPECT_TRUE(limit.Take(7, 0.0));  // known ones go on
    // Once their buckets have refilled and their rank has faded they count as
    // idle and make room (the table is swept at most once a second).
    const double later = 10 * kHandshakeRankSeconds;
    EXPECT_TRUE(limit.Take(0xFFFFFF00u, later));
    EXPECT_EQ(limit.Note(0xFFFFFF00u, later), 0.0);
    EXPECT_EQ(limit.Note(0xFFFFFF00u, later), 1.0);  // recorded now
    EXPECT_LE(limit.AddressCount(), 2u);
}

}  // namespace
}  // namespace zorv::net
