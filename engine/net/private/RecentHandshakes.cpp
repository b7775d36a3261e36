#include "net/private/RecentHandshakes.h"

#include <cstring>

namespace zorv::net {

namespace {
RecentHandshakes::EphemeralKey KeyOf(const std::uint8_t* bytes) {
    RecentHandshakes::EphemeralKey key;
    std::memcpy(key.data(), bytes, key.size());
    return key;
}
}  // namespace

void RecentHandshakes::Expire(double now) {
    while (!m_order.empty() && now - m_order.front().first > kHandshakeMemorySeconds) {
        m_keys.erase(m_order.front().second);
        m_order.pop_front();
    }
}

bool RecentHandshakes::Contains(const std::uint8_t* ephemeralKey, double now) {
    Expire(now);
    return m_keys.contains(KeyOf(ephemeralKey));
}

bool RecentHandshakes::Remember(const std::uint8_t* ephemeralKey, double now) {
    Expire(now);
    if (m_keys.size() >= kMaxRecentHandshakes) return false;
    const EphemeralKey key = KeyOf(ephemeralKey);
    if (m_keys.insert(key).second) m_order.emplace_back(now, key);
    return true;
}

}  // namespace zorv::net
