#include "net/private/HandshakeRateLimit.h"

#include <algorithm>
#include <cmath>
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

double HandshakeRateLimit::RecentAt(const Bucket& bucket, double now) {
    return now > bucket.recentAt ? bucket.recent * std::exp(bucket.recentAt - now) : bucket.recent;
}

bool HandshakeRateLimit::Frequent(std::uint32_t address, double now) const {
    auto found = m_buckets.find(address);
    return found != m_buckets.end() && RecentAt(found->second, now) >= kFrequentHandshakes;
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
    bucket.recent = RecentAt(bucket, now) + 1.0;
    bucket.recentAt = std::max(bucket.recentAt, now);
    return true;
}

}  // namespace zorv::net
