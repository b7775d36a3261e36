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

// How often an address has sent lately, fading within a few seconds.
TEST(HandshakeRateLimitTest, AnAddressSendingOftenIsFrequentForAFewSeconds) {
    HandshakeRateLimit limit;
    EXPECT_FALSE(limit.Frequent(1, 0.0));
    for (int i = 0; i < 3; ++i) limit.Take(1, 0.0);
    EXPECT_FALSE(limit.Frequent(1, 0.0));
    limit.Take(1, 0.0);
    EXPECT_TRUE(limit.Frequent(1, 0.0));
    EXPECT_FALSE(limit.Frequent(2, 0.0));
    // Sixteen a second, the allowed rate, stays frequent; a pause fades it.
    for (int i = 1; i <= 32; ++i) limit.Take(1, i / kHandshakesPerSecond);
    EXPECT_TRUE(limit.Frequent(1, 2.0));
    EXPECT_FALSE(limit.Frequent(1, 6.0));
}

TEST(HandshakeRateLimitTest, TheTableStaysBoundedAndForgetsIdleAddresses) {
    HandshakeRateLimit limit;
    for (std::uint32_t a = 0; a < kMaxHandshakeAddresses; ++a) ASSERT_TRUE(limit.Take(a, 0.0));
    EXPECT_FALSE(limit.Take(0xFFFFFF00u, 0.0));  // full of busy addresses
    EXPECT_EQ(limit.AddressCount(), kMaxHandshakeAddresses);
    EXPECT_TRUE(limit.Take(7, 0.0));  // known ones go on
    // Once their buckets have refilled they count as idle and make room (the
    // table is swept at most once a second).
    const double later = 1.0;
    EXPECT_TRUE(limit.Take(0xFFFFFF00u, later));
    EXPECT_LE(limit.AddressCount(), 2u);
}

}  // namespace
}  // namespace zorv::net
