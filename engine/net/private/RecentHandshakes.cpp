/*
 * Remembers accepted handshakes as digests, in one time-ordered list per source address. Remember
 * adds an entry, Find reports its state, and the two Mark methods switch that state as sessions
 * end or resume. Find and Remember both clear out old entries first, and m_size must follow every
 * addition and removal, since the overall limit is tested against it.
 */
#include "net/private/RecentHandshakes.h"

#include <algorithm>

#include <sodium.h>

namespace zorv::net {

RecentHandshakes::RecentHandshakes() {
    // A keyed digest: no one can make a key whose digest matches another's.
    if (IsEncryptionAvailable()) randombytes_buf(m_secret.data(), m_secret.size());
}

// Reads exactly 32 bytes of key and packs the 8-byte hash low byte first.
std::uint64_t RecentHandshakes::Digest(const std::uint8_t* ephemeralKey) const {
    static_assert(crypto_shorthash_BYTES == sizeof(std::uint64_t) && crypto_shorthash_KEYBYTES == 16);
    std::uint8_t out[crypto_shorthash_BYTES];
    crypto_shorthash(out, ephemeralKey, 32, m_secret.data());
    std::uint64_t digest = 0;
    for (int i = 0; i < 8; ++i) digest |= static_cast<std::uint64_t>(out[i]) << (8 * i);
    return digest;
}

// Entries are oldest first, so everything before the first live one has expired. With a memory of
// 21 seconds and now at 100, an entry from 78 goes and one from 79 stays. The count is taken
// before the erase, which invalidates `live`.
void RecentHandshakes::Expire(Partition& partition, double now) {
    const auto live = std::find_if(partition.begin(), partition.end(),
                                   [now](const Entry& e) { return now - e.at <= kHandshakeMemorySeconds; });
    m_size -= static_cast<std::size_t>(live - partition.begin());
    partition.erase(partition.begin(), live);
}

void RecentHandshakes::Sweep(double now) {
    // Addresses that went quiet leave the table; one walk a second at most.
    if (m_lastSweep >= 0.0 && now - m_lastSweep < 1.0) return;
    m_lastSweep = now;
    for (auto it = m_byAddress.begin(); it != m_byAddress.end();) {
        Expire(it->second, now);
        it = it->second.empty() ? m_byAddress.erase(it) : std::next(it);
    }
}

// The pointer leads into the address's vector, so it holds only until entries are added or
// expired.
RecentHandshakes::Entry* RecentHandshakes::FindEntry(std::uint32_t address, const std::uint8_t* ephemeralKey) {
    auto partition = m_byAddress.find(address);
    if (partition == m_byAddress.end()) return nullptr;
    const std::uint64_t digest = Digest(ephemeralKey);
    for (Entry& entry : partition->second)
        if (entry.digest == digest) return &entry;
    return nullptr;
}

RecentHandshakes::Found RecentHandshakes::Find(std::uint32_t address, const std::uint8_t* ephemeralKey, double now) {
    Sweep(now);
    // Sweep may have skipped its walk this second, so this address's own entries are expired here
    // to keep the answer exact.
    if (auto partition = m_byAddress.find(address); partition != m_byAddress.end()) Expire(partition->second, now);
    const Entry* entry = FindEntry(address, ephemeralKey);
    if (!entry) return {};
    return {entry->closedUnused ? Seen::ClosedUnused : Seen::Live, entry->sendCounter};
}

bool RecentHandshakes::Remember(std::uint32_t address, const std::uint8_t* ephemeralKey, double now) {
    Sweep(now);
    auto partition = m_byAddress.find(address);
    if (partition == m_byAddress.end()) {
        if (m_byAddress.size() >= kMaxRecentHandshakeAddresses) return false;
        partition = m_byAddress.try_emplace(address).first;
    }
    Partition& entries = partition->second;
    Expire(entries, now);
    const std::uint64_t digest = Digest(ephemeralKey);
    // A key already held succeeds without a second entry and keeps its first time and state.
    if (std::any_of(entries.begin(), entries.end(), [digest](const Entry& e) { return e.digest == digest; }))
        return true;
    // One address may hold 32 + 16 * 21 = 368 entries. Once the whole record reaches 262144, an
    // address with fewer than 8 can still add, so m_size may go past that limit.
    if (entries.size() >= kMaxRecentHandshakesPerAddress ||
        (m_size >= kMaxRecentHandshakes && entries.size() >= kReservedHandshakesPerAddress)) {
        if (entries.empty()) m_byAddress.erase(partition);
        return false;
    }
    // Appending keeps the list oldest first, which Expire depends on.
    entries.push_back({now, digest, 0, false});
    ++m_size;
    return true;
}

void RecentHandshakes::MarkClosedUnused(std::uint32_t address, const std::uint8_t* ephemeralKey,
                                        std::uint64_t sendCounter) {
    if (Entry* entry = FindEntry(address, ephemeralKey)) {
        entry->closedUnused = true;
        // The counter only moves up, so a later report with a lower value cannot set it back. An
        // entry that has already expired is left alone.
        entry->sendCounter = std::max(entry->sendCounter, sendCounter);
    }
}

void RecentHandshakes::MarkLive(std::uint32_t address, const std::uint8_t* ephemeralKey) {
    // Only the flag changes; the counter stays for the next MarkClosedUnused to compare with.
    if (Entry* entry = FindEntry(address, ephemeralKey)) entry->closedUnused = false;
}

}  // namespace zorv::net
