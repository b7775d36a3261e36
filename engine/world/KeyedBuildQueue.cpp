/*
 * Turns build requests into results in two stages that share one key. Enqueue merges equal
 * requests into the pending batch, and ProcessPending resolves that batch from the cache or the
 * builder. Submit and Pump put a FIFO with callbacks in front: each entry passes through Enqueue
 * and ProcessPending, and its result is picked out again by key.
 */
#include "world/KeyedBuildQueue.h"

#include "core/Sha256.h"
#include "world/LruByteCache.h"

namespace zorv::app {

using core::Sha256;

// The input enters the text as its own hash, so the final hash runs over a short string however
// large the input is. The request's name is left out, so requests differing only in name share a
// key.
std::string KeyedBuildQueue::ComputeKey(const BuildRequest& request) {
    const std::string inputHash = Sha256::ToHex(Sha256::Hash(request.input.data(), request.input.size()));
    std::string text;
    text.reserve(4 + request.builderId.size() + request.options.size() + inputHash.size());
    text.push_back(static_cast<char>(static_cast<uint8_t>(48u + request.kind)));  // kind 10 is ':'
    text += '|';
    text += request.builderId;
    text += '|';
    text += request.options;
    text += '|';
    text += inputHash;
    return Sha256::ToHex(Sha256::Hash(text));
}

std::string KeyedBuildQueue::Enqueue(const BuildRequest& request) {
    // Counts merged duplicates too, so this can exceed the number of results.
    ++m_submittedCount;
    std::string key = ComputeKey(request);
    for (const PendingBuild& p : m_pending)
        if (p.key == key) return key;
    m_pending.push_back(PendingBuild{key, request});
    return key;
}

std::vector<BuildResult> KeyedBuildQueue::ProcessPending(const BuildFunction& builder) {
    std::vector<PendingBuild> batch;
    // Taking the batch out first leaves m_pending empty, so a builder that calls Enqueue starts a
    // new batch instead of changing the one being walked.
    batch.swap(m_pending);
    std::vector<BuildResult> results;
    results.reserve(batch.size());
    for (PendingBuild& entry : batch) {
        const std::vector<uint8_t>* cached = m_cache ? m_cache->Get(entry.key) : nullptr;
        if (cached) {
            BuildResult hit;
            hit.key = entry.key;
            // The bytes are copied at once because a later Put in this loop may evict the cached
            // entry.
            hit.output = *cached;
            hit.fromCache = true;
            hit.success = true;
            results.push_back(std::move(hit));
            ++m_cacheHitCount;
            continue;
        }
        // With no builder the default result has success false; it still counts as built.
        BuildResult built = builder ? builder(entry.request) : BuildResult{};
        built.key = entry.key;
        built.fromCache = false;
        ++m_builtCount;
        // Failures are not stored, so the same request is built again next time.
        if (built.success && m_cache) m_cache->Put(entry.key, built.output, true);
        results.push_back(std::move(built));
    }
    return results;
}

void KeyedBuildQueue::ClearPending() {
    m_pending.clear();
    m_submittedCount = 0;
    m_builtCount = 0;
    m_cacheHitCount = 0;
}

void KeyedBuildQueue::Submit(QueuedBuild entry) { m_queue.push_back(std::move(entry)); }

uint32_t KeyedBuildQueue::Pump(const BuildFunction& builder, uint32_t maxCount) {
    // The limit below is tested after an entry is served, so zero needs its own exit.
    if (maxCount == 0) return 0;
    uint32_t served = 0;
    while (!m_queue.empty()) {
        // The entry leaves the queue before its callback runs, so the callback may Submit or clear
        // the queue; new entries can be served in this same call while maxCount allows.
        QueuedBuild entry = std::move(m_queue.front());
        m_queue.pop_front();
        (void)Enqueue(entry.request);
        // Whatever was enqueued directly is built in the same pass; only this entry's result is kept.
        std::vector<BuildResult> results = ProcessPending(builder);
        const std::string key = ComputeKey(entry.request);
        for (const BuildResult& r : results) {
            if (r.key != key) continue;
            if (r.success)
                ++m_succeededCount;
            else
                ++m_failedCount;
            if (entry.onComplete) entry.onComplete(r);
            break;
        }
        if (++served >= maxCount) break;
    }
    return served;
}

uint32_t KeyedBuildQueue::ClearQueue() {
    const uint32_t n = static_cast<uint32_t>(m_queue.size());
    m_queue.clear();
    return n;
}

// ClearPending also zeroes the submitted, built and cache-hit counts.
void KeyedBuildQueue::Reset() {
    (void)ClearQueue();
    m_succeededCount = 0;
    m_failedCount = 0;
    ClearPending();
}

}  // namespace zorv::app
