#pragma once
// Splits a graph of render passes between the graphics and the async-compute
// queue: batches of consecutive same-queue passes in dependency order, and the
// semaphore edges between batches of different queues. Plain data, no GPU.

#include <cstdint>
#include <vector>

namespace zorv::rhi {

inline constexpr uint8_t kGraphicsQueue = 0;
inline constexpr uint8_t kAsyncComputeQueue = 1;

struct PassNode {
    uint32_t id = 0;  // assigned by PassGraph::AddPass
    uint8_t kind = 0;
    uint8_t queue = kGraphicsQueue;
    std::vector<uint32_t> dependsOn;  // ids of the passes that finish first
};

// Kinds 2 to 5 are the compute work that may leave the graphics queue; graph
// builders put exactly those on the async-compute queue.
bool IsAsyncComputeKind(uint8_t kind);

struct PassGraph {
    std::vector<PassNode> passes;  // in insertion order
    uint32_t nextId = 0;

    // Gives the node the next id and appends it; returns the id.
    uint32_t AddPass(PassNode node);
};

struct SubmitBatch {
    uint8_t queue = kGraphicsQueue;
    std::vector<uint32_t> passIds;  // in execution order
};

// The batch `toBatch` waits on a semaphore that `fromBatch` signals.
struct SemaphoreEdge {
    uint32_t fromBatch = 0;
    uint32_t toBatch = 0;
    bool operator==(const SemaphoreEdge&) const = default;
};

struct SubmissionPlan {
    std::vector<SubmitBatch> batches;  // in submission order
    std::vector<SemaphoreEdge> edges;
};

// Empty for an empty graph, a dependency on an id no pass has, or a cycle.
// Among the passes ready at once the smallest id runs first.
SubmissionPlan BuildSubmissionPlan(const PassGraph& graph);

}  // namespace zorv::rhi
