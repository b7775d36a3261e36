/*
 * Keeps a token bucket and a fading rank for each address in one table, plus two buckets shared by
 * all addresses. Note raises the rank and Take spends a token, each making the address's entry if
 * there is room; idle entries are dropped only when a new address finds the table full.
 */
#include "net/private/HandshakeRateLimit.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace zorv::net {

namespace {
// An entry with its bucket full again and a rank below this is as good as none.
constexpr double kForgottenRank = 0.25;
}  // namespace

// An empty bucket regains 8 tokens in half a second. A clock reading that is not newer changes
// nothing, so no time is credited twice.
void HandshakeRateLimit::Refill(Bucket& bucket, double now) {
    if (now > bucket.updated) {
        bucket.tokens = std::min(kHandshakeBurst, bucket.tokens + (now - bucket.updated) * kHandshakesPerSecond);
        bucket.updated = now;
    }
}

double HandshakeRateLimit::RankAt(const Bucket& bucket, double now) {
    // A rank of 4 fades to about 1.47 after 30 seconds.
    return now > bucket.rankAt ? bucket.rank * std::exp((bucket.rankAt - now) / kHandshakeRankSeconds) : bucket.rank;
}

void HandshakeRateLimit::DropIdle(double now) {
    // A sweep walks the whole table, so a flood of new addresses triggers at most one a second.
    if (m_lastSweep >= 0.0 && now >= m_lastSweep && now - m_lastSweep < 1.0) return;
    m_lastSweep = now;
    for (auto it = m_buckets.begin(); it != m_buckets.end();) {
        Refill(it->second, now);
        // Both must hold: an empty bucket is full after 2 seconds, but a rank of 1 takes about 42
        // to fall below 0.25, and dropping it sooner would forget the flood.
        const bool idle = it->second.tokens >= kHandshakeBurst && RankAt(it->second, now) < kForgottenRank;
        it = idle ? m_buckets.erase(it) : std::next(it);
    }
}

HandshakeRateLimit::Bucket* HandshakeRateLimit::Entry(std::uint32_t address, double now) {
    auto found = m_buckets.find(address);
    if (found != m_buckets.end()) return &found->second;
    if (m_buckets.size() >= kMaxHandshakeAddresses) DropIdle(now);
    if (m_buckets.size() >= kMaxHandshakeAddresses) return nullptr;
    Bucket fresh;
    fresh.updated = now;
    fresh.rankAt = now;
    return &m_buckets.emplace(address, fresh).first->second;
}

double HandshakeRateLimit::Rank(std::uint32_t address, double now) const {
    auto found = m_buckets.find(address);
    return found == m_buckets.end() ? 0.0 : RankAt(found->second, now);
}

// Returns the rank before this message is added, so an address's first one gets 0.
double HandshakeRateLimit::Note(std::uint32_t address, double now) {
    Bucket* bucket = Entry(address, now);
    if (!bucket) {
        ++m_unrecorded;
        return 0.0;
    }
    const double before = RankAt(*bucket, now);
    bucket->rank = before + 1.0;
    bucket->rankAt = std::max(bucket->rankAt, now);
    return before;
}

bool HandshakeRateLimit::Take(std::uint32_t address, double now) {
    Bucket* bucket = Entry(address, now);
    // Without an entry there is nothing to charge, so the caller still needs TakeShared to bound
    // these.
    if (!bucket) return true;
    Refill(*bucket, now);
    if (bucket->tokens < 1.0) return false;
    bucket->tokens -= 1.0;
    return true;
}

bool HandshakeRateLimit::Shared::Take(double now) {
    if (now > at) {
        tokens = std::min(burst, tokens + (now - at) * perSecond);
        at = now;
    }
    if (tokens < 1.0) return false;
    tokens -= 1.0;
    return true;
}

bool HandshakeRateLimit::TakeShared(double now) { return m_sharedHandshakes.Take(now); }

bool HandshakeRateLimit::TakeSharedHello(double now) { return m_sharedHellos.Take(now); }

}  // namespace zorv::net
