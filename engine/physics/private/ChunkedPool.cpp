/*
 * Hands out Bullet pools that have a free block and finds the pool a block belongs to, adding
 * pools on demand up to a fixed total.
 */
#include "physics/private/ChunkedPool.h"

#include <algorithm>

namespace zorv::physics::detail {

ChunkedPool::ChunkedPool(int blockSize, int chunkBlocks, int maxBlocks)
    : m_blockSize(blockSize), m_chunkBlocks(std::max(1, chunkBlocks)), m_maxBlocks(std::max(0, maxBlocks)) {}

btPoolAllocator* ChunkedPool::ChunkWithRoom() {
    for (size_t n = 0; n < m_chunks.size(); ++n) {
        // The search resumes at the chunk that last had room and wraps round.
        const size_t i = (m_withRoom + n) % m_chunks.size();
        if (m_chunks[i]->getFreeCount() > 0) {
            m_withRoom = i;
            return m_chunks[i].get();
        }
    }
    // The last chunk may be smaller: a limit of 100 with 64 per chunk gives 64, then 36.
    const int blocks = std::min(m_chunkBlocks, m_maxBlocks - m_blocks);
    if (blocks <= 0) return nullptr;
    m_chunks.push_back(std::make_unique<btPoolAllocator>(m_blockSize, blocks));
    m_blocks += blocks;
    m_withRoom = m_chunks.size() - 1;
    return m_chunks.back().get();
}

btPoolAllocator* ChunkedPool::Owner(void* block) {
    for (const std::unique_ptr<btPoolAllocator>& chunk : m_chunks)
        if (chunk->validPtr(block)) return chunk.get();
    return nullptr;
}

}  // namespace zorv::physics::detail
