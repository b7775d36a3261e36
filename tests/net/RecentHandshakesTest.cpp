#include "net/private/RecentHandshakes.h"

#include <cstring>

#include <gtest/gtest.h>

namespace zorv::net {
namespace {

using Seen = RecentHandshakes::Seen;

RecentHandshakes::EphemeralKey KeyNumber(std::uint32_t n) {
    RecentHandshakes::EphemeralKey key{};
    std::memcpy(key.data(), &n, sizeof n);
    return key;
}

constexpr std::uint32_t kAddress = 0x0100007F;  // 127.0.0.1

TEST(RecentHandshakesTest, AKeyIsKnownForAsLongAsItsCookieCanBeValid) {
    ASSERT_TRUE(IsEncryptionAvailable());
    RecentHandshakes recent;
    const auto key = KeyNumber(1);
    EXPECT_EQ(recent.Find(kAddress, key.data(), 0.0).seen, Seen::No);
    ASSERT_TRUE(recent.Remember(kAddress, key.data(), 0.0));
    EXPECT_EQ(recent.Find(kAddress, key.data(), 0.0).seen, Seen::Live);
    EXPECT_EQ(recent.Find(kAddress, KeyNumber(2).data(), 0.0).seen, Seen::No);
    // Two cookie periods on, the cookie it came with is stale and so is the record.
    EXPECT_EQ(recent.Find(kAddress, key.data(), 2.0 * kCookiePeriodSeconds).seen, Seen::Live);
    EXPECT_EQ(recent.Find(kAddress, key.data(), kHandshakeMemorySeconds + 0.5).seen, Seen::No);
    EXPECT_EQ(recent.Size(), 0u);
}

// A session closed without opening anything: its handshake is known, as one
// to answer again from where its sealing stopped, until it is taken up again.
TEST(RecentHandshakesTest, AHandshakeWhoseSessionClosedUnusedIsAnsweredAgain) {
    RecentHandshakes recent;
    const auto key = KeyNumber(7);
    ASSERT_TRUE(recent.Remember(kAddress, key.data(), 0.0));
    recent.MarkClosedUnused(kAddress, key.data(), 3);
    RecentHandshakes::Found found = recent.Find(kAddress, key.data(), 1.0);
    EXPECT_EQ(found.seen, Seen::ClosedUnused);
    EXPECT_EQ(found.sendCounter, 3u);
    recent.MarkLive(kAddress, key.data());
    EXPECT_EQ(recent.Find(kAddress, key.data(), 1.0).seen, Seen::Live);
    // The counter only moves on.
    recent.MarkClosedUnused(kAddress, key.data(), 1);
    EXPECT_EQ(recent.Find(kAddress, key.data(), 1.0).sendCounter, 3u);
    // Another address's record knows nothing of it: a cookie binds the address.
    EXPECT_EQ(recent.Find(kAddress + 1, key.data(), 1.0).seen, Seen::No);
}

// One address holds at most what its handshake rate lets it send in the
// record's time, and refuses rather than forgets past it; every other address
// has its own share. A full record still takes each address's first few.
TEST(RecentHandshakesTest, OneAddressFillsOnlyItsOwnShare) {
    RecentHandshakes recent;
    std::uint32_t n = 0;
    for (; n < kMaxRecentHandshakesPerAddress; ++n) ASSERT_TRUE(recent.Remember(kAddress, KeyNumber(n).data(), 1.0));
    EXPECT_FALSE(recent.Remember(kAddress, KeyNumber(n).data(), 1.0));
    EXPECT_EQ(recent.Find(kAddress, KeyNumber(0).data(), 1.0).seen, Seen::Live);
    EXPECT_TRUE(recent.Remember(kAddress + 1, KeyNumber(n).data(), 1.0));
    EXPECT_TRUE(recent.Remember(kAddress, KeyNumber(n).data(), 1.0 + kHandshakeMemorySeconds + 0.5));

    RecentHandshakes full;
    std::uint32_t address = 1;
    for (std::size_t held = 0; held < kMaxRecentHandshakes; ++address)
        for (std::size_t i = 0; i < kMaxRecentHandshakesPerAddress && held < kMaxRecentHandshakes; ++i, ++held)
            ASSERT_TRUE(full.Remember(address, KeyNumber(static_cast<std::uint32_t>(held)).data(), 1.0));
    // The flooding addresses get no more; a new one gets its reserve and no more.
    EXPECT_FALSE(full.Remember(1, KeyNumber(0xFFFFFF).data(), 1.0));
    const std::uint32_t player = 0x7F000100;
    for (std::uint32_t i = 0; i < kReservedHandshakesPerAddress; ++i)
        EXPECT_TRUE(full.Remember(player, KeyNumber(0x1000000 + i).data(), 1.0));
    EXPECT_FALSE(full.Remember(player, KeyNumber(0x2000000).data(), 1.0));
    EXPECT_EQ(full.Size(), kMaxRecentHandshakes + kReservedHandshakesPerAddress);
}

}  // namespace
}  // namespace zorv::net
