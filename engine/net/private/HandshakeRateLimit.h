#pragma once
// The bounds on the work hellos and handshakes cost: a token bucket per source
// IPv4 address for key agreements, in a table of bounded size, and buckets all
// addresses share, so that neither one address nor many can make the server
// spend more than a set amount of work a second on addresses that have proven
// nothing. Each address's recent hellos and handshakes also rank it: the fewer
// it has sent, the sooner it is served, so a player's first try goes ahead of a flood's.

#include <cstddef>
#include <cstdint>
#include <unordered_map>

namespace zorv::net {

inline constexpr double kHandshakeBurst = 32.0;
inline constexpr double kHandshakesPerSecond = 16.0;
inline constexpr std::size_t kMaxHandshakeAddresses = 16384;
// All addresses together: a burst of one poll's worth, then this many a
// second, which a server's frame affords many times over (a key agreement and
// a session each) and a crowd of players rejoining at once needs a second of.
inline constexpr double kSharedHandshakeBurst = 256.0;
inline constexpr double kSharedHandshakesPerSecond = 512.0;
// Hello replies all addresses together are sent: a hash and a send each.
inline constexpr double kSharedHelloBurst = 2048.0;
inline constexpr double kSharedHellosPerSecond = 8192.0;
// How long an address's handshakes count towards its rank: each weighs e
// times less after this; long enough that a flood which has run a while at a
// player's retry rate or above ranks behind the player's first tries.
inline constexpr double kHandshakeRankSeconds = 30.0;

class HandshakeRateLimit {
public:
    // Notes a hello or handshake that came from the address at transport time `now`
    // and returns its rank: what the address had sent lately before it. An
    // address the full table cannot take ranks as one never seen.
    double Note(std::uint32_t address, double now);
    // The address's rank now, without a handshake.
    double Rank(std::uint32_t address, double now) const;
    // Takes one token from the address's bucket; false when it is empty. An
    // address the full table does not hold has no bucket: only the shared one keeps it.
    bool Take(std::uint32_t address, double now);
    // Takes one token from the bucket all addresses share; false when it is empty.
    bool TakeShared(double now);
    // The same for the hello replies all addresses share.
    bool TakeSharedHello(double now);
    std::size_t AddressCount() const { return m_buckets.size(); }
    // Handshakes noted from addresses the full table could not take.
    std::uint64_t Unrecorded() const { return m_unrecorded; }

private:
    struct Bucket {
        double tokens = kHandshakeBurst;
        double updated = 0.0;
        double rank = 0.0;  // handshakes noted, fading by e every kHandshakeRankSeconds
        double rankAt = 0.0;
    };
    static double RankAt(const Bucket& bucket, double now);
    static void Refill(Bucket& bucket, double now);
    // An address's entry, made when there is room; null when the table is full.
    Bucket* Entry(std::uint32_t address, double now);
    void DropIdle(double now);

    std::unordered_map<std::uint32_t, Bucket> m_buckets;
    double m_lastSweep = -1.0;
    // A bucket all addresses share.
    struct Shared {
        double burst;
        double perSecond;
        double tokens = burst;
        double at = 0.0;
        bool Take(double now);
    };
    Shared m_sharedHandshakes{kSharedHandshakeBurst, kSharedHandshakesPerSecond};
    Shared m_sharedHellos{kSharedHelloBurst, kSharedHellosPerSecond};
    std::uint64_t m_unrecorded = 0;
};

}  // namespace zorv::net
