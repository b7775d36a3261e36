/*
 * Keeps at most one entry of vertices and indices for each mesh ID and writes them all to the GPU
 * in one batch between two barriers. Record first drops entries that no longer fit their slot,
 * packs the rest into the current frame slot's staging buffer, and copies each one twice: into the
 * mesh's own buffers and into its range of the shared megabuffers. It has to run while the frame's
 * command buffer is recording and outside any open rendering, where Vulkan allows no buffer
 * copies.
 */
#include "rhi/private/renderer/MeshUploadQueue.h"

#include <algorithm>
#include <cstring>

#include "core/Log.h"
#include "rhi/private/renderer/RendererGpu.h"
#include "rhi/private/vulkan/vulkan_buffer.h"
#include "rhi/private/vulkan/vulkan_device.h"

namespace zorv::rhi {

// Defined here because destroying a unique_ptr to StagingBuffer needs the complete type, which
// this file includes.
MeshUploadQueue::MeshUploadQueue() = default;
MeshUploadQueue::~MeshUploadQueue() = default;

void MeshUploadQueue::Queue(uint32_t meshID, const MeshData& mesh) {
    auto it = std::find_if(m_pending.begin(), m_pending.end(), [meshID](const Pending& p) { return p.meshID == meshID; });
    if (it == m_pending.end()) {
        m_pending.push_back({meshID, {}, {}});
        // The push may have moved the vector's storage, so the iterator is taken again.
        it = m_pending.end() - 1;
    }
    it->vertices = mesh.vertices;
    it->indices = mesh.indices;
}

void MeshUploadQueue::Drop(uint32_t meshID) {
    std::erase_if(m_pending, [meshID](const Pending& p) { return p.meshID == meshID; });
}

void MeshUploadQueue::Record(RendererCore& r) {
    // With no open frame the entries stay queued for a later call.
    if (m_pending.empty() || !r.recording || !r.vk || !r.megaVertexBuffer || !r.megaIndexBuffer) return;
    // Only slots whose counts still match their buffers are copied.
    std::erase_if(m_pending, [&r](const Pending& p) {
        if (p.meshID >= r.meshes.size()) return true;
        const MeshSlot& slot = r.meshes[p.meshID];
        // The copies below use the queued sizes, so a count that differs from the slot's could run
        // past its own buffer or into a neighbour's megabuffer range.
        return !slot.inMegabuffer || !slot.vertexBuffer || !slot.indexBuffer ||
               slot.vertexCount != p.vertices.size() || slot.indexCount != p.indices.size();
    });
    uint64_t total = 0;
    for (const Pending& p : m_pending) total += p.vertices.size() * sizeof(Vertex) + p.indices.size() * sizeof(uint32_t);
    if (total == 0) return;

    // This slot's fence was waited on, so its staging buffer is free to refill or replace.
    const uint32_t f = r.frameIndex;
    // A buffer is kept while it is large enough, so each frame slot's size only grows until
    // Destroy or a failed allocation.
    if (!m_staging[f] || m_stagingSize[f] < total) {
        m_staging[f] = std::make_unique<vulkan::StagingBuffer>();
        if (!vulkan::CreateStagingBuffer(*m_staging[f], r.vk, total, VK_BUFFER_USAGE_TRANSFER_SRC_BIT) ||
            !m_staging[f]->mapped) {
            core::Log<"Rendering">(core::LogLevel::Error, "Mesh update: no staging buffer of {} bytes; {} meshes keep their contents",
                                   total, m_pending.size());
            m_staging[f].reset();
            m_stagingSize[f] = 0;
            m_pending.clear();
            return;
        }
        m_stagingSize[f] = total;
    }

    VkCommandBuffer cmd = detail::CommandBufferHandle(r.frames[f].commandBuffer.get());
    // Earlier frames' vertex fetches and the skinning pass's writes finish before the copies.
    VkMemoryBarrier before{VK_STRUCTURE_TYPE_MEMORY_BARRIER};
    // Earlier vertex and index reads need no access bit here: for a write after a read, waiting on
    // their stages is enough.
    before.srcAccessMask = VK_ACCESS_SHADER_WRITE_BIT | VK_ACCESS_TRANSFER_WRITE_BIT;
    before.dstAccessMask = VK_ACCESS_TRANSFER_WRITE_BIT;
    vkCmdPipelineBarrier(cmd,
                         VK_PIPELINE_STAGE_VERTEX_INPUT_BIT | VK_PIPELINE_STAGE_VERTEX_SHADER_BIT |
                             VK_PIPELINE_STAGE_COMPUTE_SHADER_BIT | VK_PIPELINE_STAGE_TRANSFER_BIT,
                         VK_PIPELINE_STAGE_TRANSFER_BIT, 0, 1, &before, 0, nullptr, 0, nullptr);

    uint8_t* staging = static_cast<uint8_t*>(m_staging[f]->mapped);
    const VkBuffer source = m_staging[f]->buffer;
    const VkBuffer megaVertices = detail::BufferHandle(r.megaVertexBuffer.get());
    const VkBuffer megaIndices = detail::BufferHandle(r.megaIndexBuffer.get());
    // Each mesh is packed as vertices, then indices. With 960 vertex bytes and 144 index bytes,
    // the first mesh's indices start at 960 and the second mesh starts at 1104.
    uint64_t offset = 0;
    for (const Pending& p : m_pending) {
        const MeshSlot& slot = r.meshes[p.meshID];
        const uint64_t vertexBytes = p.vertices.size() * sizeof(Vertex);
        const uint64_t indexBytes = p.indices.size() * sizeof(uint32_t);
        std::memcpy(staging + offset, p.vertices.data(), vertexBytes);
        std::memcpy(staging + offset + vertexBytes, p.indices.data(), indexBytes);
        // The slot's own buffers feed single-mesh, wireframe and selection draws; the
        // megabuffer range feeds the batched scene draw.
        const VkBufferCopy toOwnVertices{offset, 0, vertexBytes};
        const VkBufferCopy toMegaVertices{offset, static_cast<uint64_t>(slot.megaVertexOffset) * sizeof(Vertex),
                                          vertexBytes};
        const VkBufferCopy toOwnIndices{offset + vertexBytes, 0, indexBytes};
        // Megabuffer offsets count elements, not bytes: a megaIndexOffset of 300 becomes byte
        // 1200.
        const VkBufferCopy toMegaIndices{offset + vertexBytes, uint64_t(slot.megaIndexOffset) * sizeof(uint32_t),
                                         indexBytes};
        vkCmdCopyBuffer(cmd, source, detail::BufferHandle(slot.vertexBuffer.get()), 1, &toOwnVertices);
        vkCmdCopyBuffer(cmd, source, megaVertices, 1, &toMegaVertices);
        vkCmdCopyBuffer(cmd, source, detail::BufferHandle(slot.indexBuffer.get()), 1, &toOwnIndices);
        vkCmdCopyBuffer(cmd, source, megaIndices, 1, &toMegaIndices);
        offset += vertexBytes + indexBytes;
    }
    m_pending.clear();

    VkMemoryBarrier after{VK_STRUCTURE_TYPE_MEMORY_BARRIER};
    after.srcAccessMask = VK_ACCESS_TRANSFER_WRITE_BIT;
    // Transfer reads are included so that a later copy out of these buffers also sees the new
    // data.
    after.dstAccessMask = VK_ACCESS_VERTEX_ATTRIBUTE_READ_BIT | VK_ACCESS_INDEX_READ_BIT | VK_ACCESS_SHADER_READ_BIT |
                          VK_ACCESS_TRANSFER_READ_BIT;
    vkCmdPipelineBarrier(cmd, VK_PIPELINE_STAGE_TRANSFER_BIT,
                         VK_PIPELINE_STAGE_VERTEX_INPUT_BIT | VK_PIPELINE_STAGE_VERTEX_SHADER_BIT |
                             VK_PIPELINE_STAGE_COMPUTE_SHADER_BIT | VK_PIPELINE_STAGE_TRANSFER_BIT,
                         0, 1, &after, 0, nullptr, 0, nullptr);
}

// Frees the staging buffers at once, so no submitted frame may still be copying from them.
void MeshUploadQueue::Destroy() {
    m_pending.clear();
    for (auto& s : m_staging) s.reset();
    m_stagingSize.fill(0);
}

}  // namespace zorv::rhi
