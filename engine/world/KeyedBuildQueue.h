#pragma once
// A small content-addressed build pipeline: requests are keyed by the SHA-256
// of their kind, builder, options and input, merged while pending, answered
// from an LRU byte cache when possible and otherwise built; a FIFO of requests
// with completion callbacks is pumped a few entries per frame. Main thread only.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace zorv::app {

class LruByteCache;

struct BuildRequest {
    std::string name;  // a label only; not part of the key
    std::vector<uint8_t> input;
    std::string builderId;
    std::string options;
    uint8_t kind = 0;
};

struct BuildResult {
    std::string key;  // 64 lowercase hexadecimal characters
    std::vector<uint8_t> output;
    bool fromCache = false;
    bool success = false;
    std::string message;
};

using BuildFunction = std::function<BuildResult(const BuildRequest&)>;
using BuildCompletion = std::function<void(const BuildResult&)>;

struct QueuedBuild {
    BuildRequest request;
    BuildCompletion onComplete;
};

class KeyedBuildQueue {
public:
    struct PendingBuild {
        std::string key;
        BuildRequest request;
    };

    // The cache is not owned and may be null (nothing is then looked up or stored).
    explicit KeyedBuildQueue(LruByteCache* cache = nullptr) : m_cache(cache) {}

    static std::string ComputeKey(const BuildRequest& request);

    // Adds a copy to the pending batch unless one with the same key is pending.
    std::string Enqueue(const BuildRequest& request);
    // Resolves and empties the whole batch: one result per entry, in batch order.
    std::vector<BuildResult> ProcessPending(const BuildFunction& builder);
    void ClearPending();

    void Submit(QueuedBuild entry);
    // Serves up to maxCount queued entries from the front; returns how many.
    uint32_t Pump(const BuildFunction& builder, uint32_t maxCount);
    // Drops every queued entry without calling its callback.
    uint32_t ClearQueue();
    void Reset();

    LruByteCache* Cache() const { return m_cache; }
    const std::vector<PendingBuild>& Pending() const { return m_pending; }
    size_t QueuedCount() const { return m_queue.size(); }
    uint32_t SubmittedCount() const { return m_submittedCount; }
    uint32_t BuiltCount() const { return m_builtCount; }
    uint32_t CacheHitCount() const { return m_cacheHitCount; }
    uint32_t SucceededCount() const { return m_succeededCount; }
    uint32_t FailedCount() const { return m_failedCount; }

private:
    LruByteCache* m_cache = nullptr;
    std::vector<PendingBuild> m_pending;
    uint32_t m_submittedCount = 0;
    uint32_t m_builtCount = 0;
    uint32_t m_cacheHitCount = 0;
    std::deque<QueuedBuild> m_queue;
    uint32_t m_succeededCount = 0;
    uint32_t m_failedCount = 0;
};

}  // namespace zorv::app
