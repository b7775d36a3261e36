#include "net/private/RecentHandshakes.h"

#include <cstring>

#include <gtest/gtest.h>

namespace zorv::net {
namespace {

RecentHandshakes::EphemeralKey KeyNumber(std::uint32_t n) {
    RecentHandshakes::EphemeralKey key{};
    std::memcpy(key.data(), &n, sizeof n);
    return key;
}

TEST(RecentHandshakesTest, AKeyIsKnownForAsLongAsItsCookieCanBeValid) {
    RecentHandshakes recent;
    const auto key = KeyNumber(1);
    EXPECT_FALSE(recent.Contains(key.data(), 0.0));
    ASSERT_TRUE(recent.Remember(key.data(), 0.0));
    EXPECT_TRUE(recent.Contains(key.data(), 0.0));
    EXPECT_FALSE(recent.Contains(KeyNumber(2).data(), 0.0));
    // Two cookie periods on, the cookie it came with is stale and so is the record.
    EXPECT_TRUE(recent.Contains(key.data(), 2.0 * kCookiePeriodSeconds));
    EXPECT_FALSE(recent.Contains(key.data(), kHandshakeMemorySeconds + 0.5));
    EXPECT_EQ(recent.Size(), 0u);
}

TEST(RecentHandshakesTest, AFullRecordRefusesRatherThanForgets) {
    RecentHandshakes recent;
    for (std::uint32_t n = 0; n < kMaxRecentHandshakes; ++n) ASSERT_TRUE(recent.Remember(KeyNumber(n).data(), 1.0));
    EXPECT_FALSE(recent.Remember(KeyNumber(kMaxRecentHandshakes).data(), 1.0));
    EXPECT_TRUE(recent.Contains(KeyNumber(0).data(), 1.0));
    EXPECT_TRUE(recent.Remember(KeyNumber(kMaxRecentHandshakes).data(), 1.0 + kHandshakeMemorySeconds + 0.5));
    EXPECT_EQ(recent.Size(), 1u);
}

}  // namespace
}  // namespace zorv::net
