#pragma once
// Fixed-size blocks from Bullet pools made one chunk at a time as the earlier
// ones fill. A chunk is written only when it is needed, and the blocks of a
// chunk lie together, unlike blocks taken from the heap one by one.

#include <memory>
#include <vector>

#include <LinearMath/btPoolAllocator.h>

namespace zorv::physics::detail {

class ChunkedPool {
public:
    // At most maxBlocks blocks of blockSize bytes, chunkBlocks to a chunk.
    ChunkedPool(int blockSize, int chunkBlocks, int maxBlocks);

    int BlockSize() const { return m_blockSize; }
    // A chunk with a free block, made when none has one; null once the chunks
    // hold maxBlocks blocks and all are taken.
    btPoolAllocator* ChunkWithRoom();
    // The chunk the block came from, or null for a block from elsewhere.
    btPoolAllocator* Owner(void* block);

private:
    int m_blockSize;
    int m_chunkBlocks;
    int m_maxBlocks;
    int m_blocks = 0;
    size_t m_withRoom = 0;  // where the search for room starts
    std::vector<std::unique_ptr<btPoolAllocator>> m_chunks;
};

}  // namespace zorv::physics::detail
