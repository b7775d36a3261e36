/*
 * Turns a graph of passes into batches per queue and the batch pairs that need a semaphore.
 * AddPass hands out the ids that later passes name in dependsOn; BuildSubmissionPlan sorts the
 * passes, cuts the order where the queue changes and derives the edges. An empty graph, an unknown
 * dependency and a cycle all give the same empty plan.
 */
#include "rhi/AsyncComputePlan.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

namespace zorv::rhi {

bool IsAsyncComputeKind(uint8_t kind) { return kind >= 2 && kind <= 5; }

// Overwrites whatever id the caller put in the node.
uint32_t PassGraph::AddPass(PassNode node) {
    node.id = nextId++;
    passes.push_back(std::move(node));
    return passes.back().id;
}

SubmissionPlan BuildSubmissionPlan(const PassGraph& graph) {
    const std::vector<PassNode>& passes = graph.passes;
    if (passes.empty()) return {};
    std::unordered_map<uint32_t, size_t> positionOf;
    for (size_t i = 0; i < passes.size(); ++i) positionOf[passes[i].id] = i;
    // Checked up front because positionOf[dep] below would insert an unknown id as position 0.
    for (const PassNode& pass : passes) {
        for (uint32_t dep : pass.dependsOn) {
            if (!positionOf.contains(dep)) return {};
        }
    }

    // A dependency listed twice adds two successor entries and two counts, so it still cancels
    // out.
    std::vector<std::vector<size_t>> successors(passes.size());
    std::vector<uint32_t> inDegree(passes.size(), 0);
    for (size_t i = 0; i < passes.size(); ++i) {
        for (uint32_t dep : passes[i].dependsOn) {
            successors[positionOf[dep]].push_back(i);
            ++inDegree[i];
        }
    }
    std::vector<size_t> ready;
    for (size_t i = 0; i < passes.size(); ++i) {
        if (inDegree[i] == 0) ready.push_back(i);
    }
    std::vector<size_t> order;
    order.reserve(passes.size());
    while (!ready.empty()) {
        // Stable, so passes sharing an id keep the order they became ready in.
        std::stable_sort(ready.begin(), ready.end(),
                         [&passes](size_t a, size_t b) { return passes[a].id < passes[b].id; });
        const size_t p = ready.front();
        ready.erase(ready.begin());
        order.push_back(p);
        for (size_t s : successors[p]) {
            if (--inDegree[s] == 0) ready.push_back(s);
        }
    }
    if (order.size() < passes.size()) return {};  // a cycle

    SubmissionPlan plan;
    std::vector<uint32_t> batchOf(passes.size(), 0);
    // Opened on the first pass's queue, so the loop's first round never cuts a batch.
    SubmitBatch current{passes[order.front()].queue, {}};
    for (size_t p : order) {
        if (passes[p].queue != current.queue) {
            if (!current.passIds.empty()) plan.batches.push_back(std::move(current));
            current = SubmitBatch{passes[p].queue, {}};
        }
        // The open batch is not in the plan yet; the current size is the index it will get.
        batchOf[p] = static_cast<uint32_t>(plan.batches.size());
        current.passIds.push_back(passes[p].id);
    }
    if (!current.passIds.empty()) plan.batches.push_back(std::move(current));

    // Same-queue dependencies need no semaphore: the queue's own order covers them.
    std::unordered_set<uint64_t> seen;
    for (size_t i = 0; i < passes.size(); ++i) {
        for (uint32_t dep : passes[i].dependsOn) {
            const uint32_t from = batchOf[positionOf[dep]];
            const uint32_t to = batchOf[i];
            if (from == to || plan.batches[from].queue == plan.batches[to].queue) continue;
            // Packs the pair into one key, so many passes crossing the same two batches share one
            // edge.
            if (!seen.insert((uint64_t(from) << 32) | to).second) continue;
            plan.edges.push_back({from, to});
        }
    }
    return plan;
}

}  // namespace zorv::rhi
