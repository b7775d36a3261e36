#pragma once
// The client ephemeral keys of the handshakes accepted while their cookies can
// still be valid, so a captured handshake sent again is recognised instead of
// rebuilding the same session keys and resetting the replay window. Kept per
// source address (a cookie binds one, so a replay comes from it): each address
// holds at most what its handshake rate lets it send in that time, and a
// table that is full still takes the first few of every other address.

#include <array>
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "net/private/Cookie.h"
#include "net/private/HandshakeRateLimit.h"

namespace zorv::net {

// A cookie lives at most two periods; a record outlives it.
inline constexpr double kHandshakeMemorySeconds = 2.0 * kCookiePeriodSeconds + 1.0;
// What one address can have accepted within that time at its handshake rate.
inline constexpr std::size_t kMaxRecentHandshakesPerAddress =
    static_cast<std::size_t>(kHandshakeBurst + kHandshakesPerSecond * kHandshakeMemorySeconds);
// The whole record: past it, an address still has its first few, up to the
// most addresses it keeps at once.
inline constexpr std::size_t kMaxRecentHandshakes = 1u << 18;
inline constexpr std::size_t kReservedHandshakesPerAddress = 8;
inline constexpr std::size_t kMaxRecentHandshakeAddresses = 16384;

class RecentHandshakes {
public:
    using EphemeralKey = std::array<std::uint8_t, 32>;
    enum class Seen : std::uint8_t {
        No,
        Live,
        // Its session was closed without ever opening a datagram: the client
        // sending it again has lost nothing to a replay, and gets a session again.
        ClosedUnused,
    };
    struct Found {
        Seen seen = Seen::No;
        std::uint64_t sendCounter = 0;  // where the server's sealing stopped, for ClosedUnused
    };

    RecentHandshakes();

    Found Find(std::uint32_t address, const std::uint8_t* ephemeralKey, double now);
    // False when the address already holds its share, or when the record is
    // full and the address has its reserve: the handshake must then be
    // refused, since forgetting one would let its replay in.
    bool Remember(std::uint32_t address, const std::uint8_t* ephemeralKey, double now);
    // The session of this handshake ended without opening a datagram, having
    // sealed up to `sendCounter`; Live again once it is taken up (MarkLive).
    void MarkClosedUnused(std::uint32_t address, const std::uint8_t* ephemeralKey, std::uint64_t sendCounter);
    void MarkLive(std::uint32_t address, const std::uint8_t* ephemeralKey);
    std::size_t Size() const { return m_size; }
    std::size_t AddressCount() const { return m_byAddress.size(); }

private:
    struct Entry {
        double at = 0.0;
        std::uint64_t digest = 0;
        std::uint64_t sendCounter = 0;
        bool closedUnused = false;
    };
    using Partition = std::vector<Entry>;  // oldest first

    std::uint64_t Digest(const std::uint8_t* ephemeralKey) const;
    void Expire(Partition& partition, double now);
    void Sweep(double now);
    Entry* FindEntry(std::uint32_t address, const std::uint8_t* ephemeralKey);

    std::array<std::uint8_t, 16> m_secret{};
    std::unordered_map<std::uint32_t, Partition> m_byAddress;
    std::size_t m_size = 0;
    double m_lastSweep = -1.0;
};

}  // namespace zorv::net
