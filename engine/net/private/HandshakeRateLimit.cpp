#include "net/private/HandshakeRateLimit.h"

#include <algorithm>
#include <iterator>

namespace zorv::net {

void HandshakeRateLimit::Refill(Bucket& bucket, double now) {
    if (now > bucket.updated) {
        bucket.tokens = std::min(kHandshakeBurst, bucket.tokens + (now - bucket.updated) * kHandshakesPerSecond);
        bucket.updated = now;
    }
}

void HandshakeRateLimit::DropIdle(double now) {
    // A sweep walks the whole table, so a flood of new addresses triggers at most one a second.
    if (m_lastSweep >= 0.0 && now - m_lastSweep < 1.0) return;
    m_lastSweep = now;
    for (auto it = m_buckets.begin(); it != m_buckets.end();) {
        Refill(it->second, now);
        it = it->second.tokens >= kHandshakeBurst ? m_buckets.erase(it) : std::next(it);
    }
}

bool HandshakeRateLimit::Take(std::uint32_t address, double now) {
    auto found = m_buckets.find(address);
    if (found == m_buckets.end()) {
        if (m_buckets.size() >= kMaxHandshakeAddresses) DropIdle(now);
        if (m_buckets.size() >= kMaxHandshakeAddresses) return false;
        found = m_buckets.emplace(address, Bucket{kHandshakeBurst, now}).first;
    }
    Bucket& bucket = found->second;
    Refill(bucket, now);
    if (bucket.tokens < 1.0) return false;
    bucket.tokens -= 1.0;
    return true;
}

}  // namespace zorv::net
