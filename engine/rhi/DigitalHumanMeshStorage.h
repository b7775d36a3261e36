#pragma once
// The renderer's CPU copies of DigitalHuman face point clouds, with the ids
// changed since their GPU copies were last refreshed.

#include <cstdint>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <glm/glm.hpp>

#include "world/DigitalHumanComponents.h"

namespace zorv::rhi {

class DigitalHumanMeshStorage {
public:
    // A new cloud of vertexCount points at the origin; ids count up from 1.
    uint32_t Allocate(uint32_t vertexCount);
    // Copies at most the cloud's own point count and queues the id once.
    DigitalHumanMeshUploader MakeUploader();
    // The queued ids in first-change order; the queue is emptied.
    uint32_t TakeDirty(std::vector<uint32_t>& out);
    const glm::vec3* GetPositions(uint32_t id) const;
    uint32_t GetVertexCount(uint32_t id) const;
    void Clear();
    bool Remove(uint32_t id);

private:
    struct Entry {
        uint32_t vertexCount = 0;
        std::vector<glm::vec3> positions;
    };
    void Upload(uint32_t id, const glm::vec3* positions, uint32_t count);

    std::unordered_map<uint32_t, Entry> m_entries;
    std::vector<uint32_t> m_dirty;
    std::unordered_set<uint32_t> m_dirtySet;
    uint32_t m_nextId = 1;
};

}  // namespace zorv::rhi
