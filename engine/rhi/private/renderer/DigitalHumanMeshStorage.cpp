/*
 * Holds the CPU copy of point positions under numeric ids and remembers which ids changed. Upload
 * writes an entry and queues its id, and TakeDirty hands the queue to the consumer, which then
 * reads the points back through the getters.
 */
#include "rhi/DigitalHumanMeshStorage.h"

#include <algorithm>

namespace zorv::rhi {

uint32_t DigitalHumanMeshStorage::Allocate(uint32_t vertexCount) {
    const uint32_t id = m_nextId++;
    Entry& e = m_entries[id];
    e.vertexCount = vertexCount;
    e.positions.assign(vertexCount, glm::vec3(0.0f));
    return id;
}

// The returned callable captures this storage's address, so it must not outlive it.
DigitalHumanMeshUploader DigitalHumanMeshStorage::MakeUploader() {
    return [this](uint32_t id, const glm::vec3* positions, uint32_t count) { Upload(id, positions, count); };
}

void DigitalHumanMeshStorage::Upload(uint32_t id, const glm::vec3* positions, uint32_t count) {
    if (!positions || count == 0) return;
    const auto it = m_entries.find(id);
    if (it == m_entries.end()) return;
    // Ten points sent to an entry of eight store eight; five replace the first five and leave the
    // rest.
    const uint32_t n = std::min(count, it->second.vertexCount);
    std::copy(positions, positions + n, it->second.positions.begin());
    // The set keeps an id queued once, however many uploads precede TakeDirty.
    if (m_dirtySet.insert(id).second) m_dirty.push_back(id);
}

uint32_t DigitalHumanMeshStorage::TakeDirty(std::vector<uint32_t>& out) {
    out = m_dirty;
    m_dirty.clear();
    m_dirtySet.clear();
    return static_cast<uint32_t>(out.size());
}

const glm::vec3* DigitalHumanMeshStorage::GetPositions(uint32_t id) const {
    const auto it = m_entries.find(id);
    return it == m_entries.end() ? nullptr : it->second.positions.data();
}

uint32_t DigitalHumanMeshStorage::GetVertexCount(uint32_t id) const {
    const auto it = m_entries.find(id);
    return it == m_entries.end() ? 0 : it->second.vertexCount;
}

void DigitalHumanMeshStorage::Clear() {
    m_entries.clear();
    m_dirty.clear();
    m_dirtySet.clear();
    // Ids start over, so those handed out before must be dropped.
    m_nextId = 1;
}

bool DigitalHumanMeshStorage::Remove(uint32_t id) {
    if (m_entries.erase(id) == 0) return false;
    m_dirty.erase(std::remove(m_dirty.begin(), m_dirty.end(), id), m_dirty.end());
    m_dirtySet.erase(id);
    return true;
}

}  // namespace zorv::rhi
