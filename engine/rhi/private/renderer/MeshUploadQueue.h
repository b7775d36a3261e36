#pragma once
// Vertex and index data that replaces a mesh's contents in place (CPU
// skinning, dynamic meshes). A frame still in flight may be drawing from the
// slot's buffers and its megabuffer range, so the host never writes them:
// the data waits here, and the next frame copies it through its own staging
// buffer inside its command buffer, ordered after earlier frames' reads.

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "rhi/private/renderer/RendererCore.h"
#include "rhi/assets/MeshData.h"

namespace zorv::rhi {

class MeshUploadQueue {
public:
    MeshUploadQueue();
    ~MeshUploadQueue();
    MeshUploadQueue(const MeshUploadQueue&) = delete;
    MeshUploadQueue& operator=(const MeshUploadQueue&) = delete;

    // The latest contents of a mesh win over contents queued earlier.
    void Queue(uint32_t meshID, const MeshData& mesh);
    // Forgets what is queued for a mesh whose buffers were replaced.
    void Drop(uint32_t meshID);
    size_t PendingCount() const { return m_pending.size(); }
    // Records the queued copies into the open frame (after its slot's fence was waited on).
    void Record(RendererCore& r);
    void Destroy();

private:
    struct Pending {
        uint32_t meshID = 0;
        std::vector<Vertex> vertices;
        std::vector<uint32_t> indices;
    };
    std::vector<Pending> m_pending;
    std::array<std::unique_ptr<vulkan::StagingBuffer>, kFramesInFlight> m_staging;
    std::array<uint64_t, kFramesInFlight> m_stagingSize{};
};

}  // namespace zorv::rhi
