#include "rhi/AsyncComputePlan.h"

#include <algorithm>

#include "core/Log.h"

namespace zorv::rhi {

uint32_t AsyncComputePlan::AddPass(uint32_t kind, std::vector<uint32_t> dependencies) {
    const uint32_t id = static_cast<uint32_t>(m_passes.size());
    for (uint32_t dep : dependencies) {
        if (dep >= id) {
            core::Log<"Rendering">(core::LogLevel::Warning,
                                   "AsyncComputePlan: pass {} (kind {}) depends on pass {}, which is not added yet",
                                   id, kind, dep);
            return kInvalidPass;
        }
    }
    m_passes.push_back({kind, std::move(dependencies)});
    return id;
}

void AsyncComputePlan::Build(bool asyncQueueAvailable) {
    m_batches.clear();
    m_edges.clear();
    std::vector<uint32_t> batchOf(m_passes.size(), 0);
    for (uint32_t id = 0; id < m_passes.size(); ++id) {
        const Pass& pass = m_passes[id];
        const SubmitQueue queue =
            asyncQueueAvailable && IsAsyncCapable(pass.kind) ? SubmitQueue::AsyncCompute : SubmitQueue::Graphics;
        if (m_batches.empty() || m_batches.back().queue != queue) m_batches.push_back({queue, {}});
        const uint32_t batch = static_cast<uint32_t>(m_batches.size() - 1);
        m_batches.back().passes.push_back(id);
        batchOf[id] = batch;
        // The queue's own order covers same-queue dependencies.
        for (uint32_t dep : pass.dependencies) {
            const uint32_t from = batchOf[dep];
            if (m_batches[from].queue == queue) continue;
            const AsyncComputeEdge edge{from, batch};
            if (std::find(m_edges.begin(), m_edges.end(), edge) == m_edges.end()) m_edges.push_back(edge);
        }
    }
}

uint32_t AsyncComputePlan::AsyncBatchCount() const {
    return static_cast<uint32_t>(std::count_if(m_batches.begin(), m_batches.end(), [](const AsyncComputeBatch& b) {
        return b.queue == SubmitQueue::AsyncCompute;
    }));
}

}  // namespace zorv::rhi
