/*
 * Picks a detail level from distance and tracks which mesh levels count as resident under a byte
 * budget. A pair enters through Request as a Requested entry plus a queued request;
 * ProcessRequests makes room with EvictUntilFits, then marks it Resident and charges its bytes.
 * Release or eviction erases the entry, after which the pair may be requested again. Only Resident
 * entries count towards m_usedBytes.
 */
#include "world/MeshLodResidency.h"

#include <algorithm>
#include <cmath>

namespace zorv::app {

uint32_t ComputeLodLevel(float distance, uint32_t levelCount, const LodStreamingSettings& s) {
    if (levelCount <= 1) return 0;
    if (std::isnan(distance)) return levelCount - 1;
    if (distance <= s.nearDistance) return 0;
    if (distance >= s.farDistance) return levelCount - 1;
    // The floor keeps log2 finite when a distance setting is zero or negative.
    const auto log2Of = [](float v) { return std::log2(std::max(v, 0.001f)); };
    const float nearLog = log2Of(s.nearDistance);
    // With near 10, far 400 and five levels, distance 80 is 3 doublings past near out of about
    // 5.32, so t is about 0.56, and 0.56 x 4 rounds to level 2.
    const float t = (log2Of(distance) - nearLog) / std::max(log2Of(s.farDistance) - nearLog, 0.000001f);
    const float level = std::round(t * static_cast<float>(levelCount - 1));
    // Written as a negation so that a NaN, for instance from a NaN near distance, also gives level
    // 0.
    if (!(level > 0.0f)) return 0;
    // The float is capped below 2^32 before the cast because converting a larger value to uint32_t
    // is undefined; the integer min then enforces the last level.
    return std::min(static_cast<uint32_t>(std::min(level, 4294967040.0f)), levelCount - 1);
}

void MeshLodResidency::Configure(const LodStreamingSettings& settings) {
    m_settings = settings;
    m_entries.clear();
    m_requests.clear();
    m_nextUse = 1;
    m_usedBytes = 0;
}

void MeshLodResidency::Request(int32_t meshId, int32_t level, uint64_t bytes, float priority) {
    const uint64_t key = Key(meshId, level);
    // A repeated request changes neither the bytes nor the priority of the first one.
    if (m_entries.count(key)) return;
    m_entries.emplace(key, LodResidencyEntry{meshId, level, bytes, static_cast<uint8_t>(LodResidencyState::Requested), 0});
    if (std::isnan(priority)) priority = 0.0f;  // keeps the order strict
    // Inserting after every request of greater or equal priority is the stable sort's result.
    auto at = std::upper_bound(m_requests.begin(), m_requests.end(), priority,
                               [](float p, const LodRequest& r) { return p > r.priority; });
    m_requests.insert(at, LodRequest{meshId, level, bytes, priority});
}

uint32_t MeshLodResidency::ProcessRequests(uint32_t maxCount) {
    const uint32_t count = static_cast<uint32_t>(std::min<size_t>(maxCount, m_requests.size()));
    for (uint32_t i = 0; i < count; ++i) {
        // The reference stays valid through the loop because eviction never changes m_requests,
        // which is trimmed only afterwards.
        const LodRequest& r = m_requests[i];
        auto it = m_entries.find(Key(r.meshId, r.level));
        if (it == m_entries.end() || it->second.state != static_cast<uint8_t>(LodResidencyState::Requested)) continue;
        EvictUntilFits(r.bytes, r.meshId, r.level);
        // Eviction erases other entries only, so the iterator still names this one.
        it->second.state = static_cast<uint8_t>(LodResidencyState::Resident);
        // Set only here, so eviction follows the order in which entries became resident, not later
        // use.
        it->second.lastUse = m_nextUse++;
        m_usedBytes += r.bytes;
    }
    m_requests.erase(m_requests.begin(), m_requests.begin() + count);
    return count;
}

void MeshLodResidency::EvictUntilFits(uint64_t neededBytes, int32_t keepMeshId, int32_t keepLevel) {
    if (m_settings.budgetBytes == 0) return;
    const uint64_t keep = Key(keepMeshId, keepLevel);
    // With budget 100, 90 used and 50 needed, evicting an oldest entry of 40 leaves 50 + 50, which
    // fits exactly, and the loop stops.
    while (m_settings.budgetBytes < m_usedBytes + neededBytes) {
        auto victim = m_entries.end();
        for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
            if (it->first == keep || it->second.state != static_cast<uint8_t>(LodResidencyState::Resident)) continue;
            if (victim == m_entries.end() || it->second.lastUse < victim->second.lastUse) victim = it;
        }
        // Nothing is left to evict, so the caller goes ahead over budget; one item larger than the
        // whole budget still becomes resident.
        if (victim == m_entries.end()) return;
        m_usedBytes -= std::min(m_usedBytes, victim->second.bytes);
        m_entries.erase(victim);
    }
}

// A pair that is still Requested is refused, so its queued request keeps its entry.
bool MeshLodResidency::Release(int32_t meshId, int32_t level) {
    auto it = m_entries.find(Key(meshId, level));
    if (it == m_entries.end() || it->second.state != static_cast<uint8_t>(LodResidencyState::Resident)) return false;
    m_usedBytes -= std::min(m_usedBytes, it->second.bytes);
    m_entries.erase(it);
    return true;
}

// Zero means no entry; it is not one of the LodResidencyState values.
uint8_t MeshLodResidency::GetState(int32_t meshId, int32_t level) const {
    const LodResidencyEntry* e = Find(meshId, level);
    return e ? e->state : 0;
}

const LodResidencyEntry* MeshLodResidency::Find(int32_t meshId, int32_t level) const {
    auto it = m_entries.find(Key(meshId, level));
    return it == m_entries.end() ? nullptr : &it->second;
}

uint32_t MeshLodResidency::CountResident() const {
    uint32_t n = 0;
    for (const auto& [key, e] : m_entries) n += e.state == static_cast<uint8_t>(LodResidencyState::Resident);
    return n;
}

}  // namespace zorv::app
