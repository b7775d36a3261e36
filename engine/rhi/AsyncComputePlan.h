#pragma once
// Which queue each pass of a frame is submitted on, and the semaphores between
// the queues. Passes are added in submission order; a pass may depend only on
// passes added before it, so the order is already a topological one.

#include <cstdint>
#include <vector>

namespace zorv::rhi {

enum class SubmitQueue : uint8_t { Graphics, AsyncCompute };

struct AsyncComputeBatch {
    SubmitQueue queue = SubmitQueue::Graphics;
    std::vector<uint32_t> passes;  // pass ids in submission order
};

// The later batch waits on a semaphore the earlier one signals.
struct AsyncComputeEdge {
    uint32_t signalBatch = 0;
    uint32_t waitBatch = 0;
    bool operator==(const AsyncComputeEdge&) const = default;
};

class AsyncComputePlan {
public:
    static constexpr uint32_t kInvalidPass = 0xFFFFFFFFu;
    // Kinds 2 to 5 are the compute work that may leave the graphics queue.
    static bool IsAsyncCapable(uint32_t kind) { return kind >= 2 && kind <= 5; }

    // The new pass's id (0, 1, 2 ...); kInvalidPass (logged) when a dependency
    // names a pass not added yet.
    uint32_t AddPass(uint32_t kind, std::vector<uint32_t> dependencies = {});
    // Consecutive passes on one queue share a batch; a dependency across queues
    // becomes one edge per pair of batches. Without an async queue everything is
    // one graphics batch.
    void Build(bool asyncQueueAvailable);

    const std::vector<AsyncComputeBatch>& Batches() const { return m_batches; }
    const std::vector<AsyncComputeEdge>& Edges() const { return m_edges; }
    uint32_t AsyncBatchCount() const;

private:
    struct Pass {
        uint32_t kind = 0;
        std::vector<uint32_t> dependencies;
    };
    std::vector<Pass> m_passes;
    std::vector<AsyncComputeBatch> m_batches;
    std::vector<AsyncComputeEdge> m_edges;
};

}  // namespace zorv::rhi
