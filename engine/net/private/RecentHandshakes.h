#pragma once
// The client ephemeral keys of the handshakes accepted while their cookies can
// still be valid, so a captured handshake sent again is recognised instead of
// rebuilding the same session keys and resetting the replay window.

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <set>

#include "net/private/Cookie.h"

namespace zorv::net {

// A cookie lives at most two periods; a record outlives it.
inline constexpr double kHandshakeMemorySeconds = 2.0 * kCookiePeriodSeconds + 1.0;
inline constexpr std::size_t kMaxRecentHandshakes = 16384;

class RecentHandshakes {
public:
    using EphemeralKey = std::array<std::uint8_t, 32>;

    bool Contains(const std::uint8_t* ephemeralKey, double now);
    // False when the record is full of live entries: the handshake must then be
    // refused, since forgetting one would let its replay in.
    bool Remember(const std::uint8_t* ephemeralKey, double now);
    std::size_t Size() const { return m_keys.size(); }

private:
    void Expire(double now);

    std::set<EphemeralKey> m_keys;
    std::deque<std::pair<double, EphemeralKey>> m_order;  // oldest first
};

}  // namespace zorv::net
