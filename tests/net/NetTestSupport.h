/*
 * Builds channel packets byte by byte, apart from the channel's own writer, and supplies
 * repeatable random numbers. A piece from MakeFragment can serve as the payload of a TestEntry,
 * which MakePacket then wraps.
 */
#pragma once
// Helpers for the network tests: hand-built channel packets and a lossy,
// delayed link between two endpoints driven by simulated time.

#include <cstdint>
#include <vector>

#include "net/ReliableChannel.h"

namespace zorv::test {

struct TestEntry {
    std::uint8_t flags = 0;
    std::uint16_t id = 0;
    net::Bytes payload;
};

// Low byte first: 0x1234 is written as 34 12.
inline void PutU16(net::Bytes& out, std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

// Writes a 10-byte header, then 5 bytes plus payload for each entry. Counts and sizes are cut to
// 16 bits, so keep them below 65536.
inline net::Bytes MakePacket(std::uint16_t sequence, std::uint16_t ack, std::uint32_t ackBits,
                             const std::vector<TestEntry>& entries) {
    net::Bytes out;
    PutU16(out, sequence);
    PutU16(out, ack);
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(ackBits >> (8 * i)));
    PutU16(out, static_cast<std::uint16_t>(entries.size()));
    for (const TestEntry& e : entries) {
        out.push_back(e.flags);
        PutU16(out, e.id);
        PutU16(out, static_cast<std::uint16_t>(e.payload.size()));
        out.insert(out.end(), e.payload.begin(), e.payload.end());
    }
    return out;
}

inline net::Bytes MakeFragment(std::uint16_t group, std::uint16_t index, std::uint16_t count, net::Bytes piece) {
    net::Bytes out;
    PutU16(out, group);
    PutU16(out, index);
    PutU16(out, count);
    out.insert(out.end(), piece.begin(), piece.end());
    return out;
}

// Deterministic xorshift for loss decisions.
class TestRng {
public:
    // The seed must not be zero: xorshift never leaves a zero state, and Next would always return
    // 0.
    explicit TestRng(std::uint64_t seed) : m_state(seed) {}
    double Next() {
        m_state ^= m_state << 13;
        m_state ^= m_state >> 7;
        m_state ^= m_state << 17;
        // Keeps the top 53 bits and scales by 2^-53, which gives a value from 0 up to but not
        // including 1.
        return static_cast<double>(m_state >> 11) * (1.0 / 9007199254740992.0);
    }

private:
    std::uint64_t m_state;
};

}  // namespace zorv::test
