#pragma once
// A token bucket per source IPv4 address for the handshakes that open
// sessions, in a table of bounded size: one address cannot churn the server's
// connections, and many addresses cannot grow its memory.

#include <cstddef>
#include <cstdint>
#include <unordered_map>

namespace zorv::net {

inline constexpr double kHandshakeBurst = 32.0;
inline constexpr double kHandshakesPerSecond = 16.0;
inline constexpr std::size_t kMaxHandshakeAddresses = 4096;
// An address whose handshakes of about the last second come to this many is
// a frequent one: when a frame has no room for all handshakes, the rare ones
// (a player's first attempt) go first.
inline constexpr double kFrequentHandshakes = 4.0;

class HandshakeRateLimit {
public:
    // Takes one token from the address's bucket at transport time `now`; false
    // when the bucket is empty, or when the table is full of busy addresses.
    bool Take(std::uint32_t address, double now);
    // Whether the address has taken kFrequentHandshakes or more in about the last second.
    bool Frequent(std::uint32_t address, double now) const;
    std::size_t AddressCount() const { return m_buckets.size(); }

private:
    struct Bucket {
        double tokens = kHandshakeBurst;
        double updated = 0.0;
        double recent = 0.0;  // handshakes taken, fading by e each second
        double recentAt = 0.0;
    };
    static double RecentAt(const Bucket& bucket, double now);
    static void Refill(Bucket& bucket, double now);
    void DropIdle(double now);

    std::unordered_map<std::uint32_t, Bucket> m_buckets;
    double m_lastSweep = -1.0;
};

}  // namespace zorv::net
