#pragma once
// Fixed pool of worker threads with one queue each, plus queue 0 for every
// thread that is not a worker. Threads run their own newest job first and
// otherwise steal the oldest job of the other queues, passing over a queue
// whose lock is busy. A job runs while the lock of its source queue is held,
// so a job must never Submit, ParallelFor, Wait or TryRunOne. Idle workers
// look for work every 100 microseconds.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace zorv::core {

// Count of unfinished jobs; done at zero or below. Always shared through JobCounterRef.
struct JobCounter {
    explicit JobCounter(int32_t initial) : count(initial) {}
    std::atomic<int32_t> count;
};
using JobCounterRef = std::shared_ptr<JobCounter>;

class JobSystem {
public:
    JobSystem() = default;
    ~JobSystem();
    JobSystem(const JobSystem&) = delete;
    JobSystem& operator=(const JobSystem&) = delete;

    static JobSystem& Instance();

    // Worker count for a count of 0: hardware threads minus one, at least one.
    static uint32_t DefaultWorkerCount(uint32_t hardwareThreads);

    // Returns false (and logs) when a worker thread cannot be created; the
    // system then stays stopped. Does nothing and returns true when started.
    bool Start(uint32_t workerCount);
    // Joins the workers after they have run every ready job. Jobs whose
    // dependency can no longer complete are dropped and their counters
    // released, so no Wait spins on them. Call from a non-worker thread.
    void Shutdown();

    bool IsStarted() const { return m_started; }
    uint32_t WorkerCount() const { return m_workerCount; }

    JobCounterRef Submit(std::function<void()> work, JobCounterRef dependency = {});
    // Every chunk holds its own copy of body; keeping the body's own type lets
    // the per-index loop inline it.
    template <typename Body>
    JobCounterRef ParallelFor(uint32_t begin, uint32_t end, uint32_t chunkSize, Body&& body,
                              JobCounterRef dependency = {}) {
        return ParallelForChunks(
            begin, end, chunkSize,
            [&body](uint32_t first, uint32_t last) -> std::function<void()> {
                return [chunkBody = body, first, last]() mutable {
                    for (uint32_t i = first; i < last; ++i) chunkBody(i);
                };
            },
            std::move(dependency));
    }
    // Runs jobs on the calling thread until the counter is done; returns at once
    // when the system is not started, since nothing could count it down.
    void Wait(const JobCounterRef& counter);
    static bool IsDone(const JobCounterRef& counter) {
        return !counter || counter->count.load(std::memory_order_seq_cst) <= 0;
    }
    static JobCounterRef MakeCounter(int32_t count) { return std::make_shared<JobCounter>(count); }

    bool TryRunOne(uint32_t queueIndex);
    void WorkerLoop(uint32_t workerIndex);

    // Jobs waiting in one queue, for diagnostics.
    size_t PendingJobs(uint32_t queueIndex) const;

private:
    struct Job {
        std::function<void()> work;
        JobCounterRef counter;
        JobCounterRef dependency;
    };
    // Two cache lines per queue so neighbouring queues never share one.
    struct alignas(64) JobQueue {
        std::mutex mutex;
        std::deque<Job> jobs;
        // Written under the mutex; read without it so searches pass over empty queues cheaply.
        std::atomic<uint32_t> size{0};
    };

    using ChunkFactory = std::function<std::function<void()>(uint32_t first, uint32_t last)>;
    JobCounterRef ParallelForChunks(uint32_t begin, uint32_t end, uint32_t chunkSize, const ChunkFactory& makeChunk,
                                    JobCounterRef dependency);
    uint32_t CallerQueue() const;
    void Push(uint32_t queueIndex, Job job);
    static void RunLocked(Job& job);
    void Stop(bool logDropped);

    std::vector<std::thread> m_workers;
    std::vector<std::unique_ptr<JobQueue>> m_queues;
    uint32_t m_workerCount = 0;
    std::atomic<bool> m_running{false};
    bool m_started = false;
    std::condition_variable m_wake;
    std::mutex m_wakeMutex;
};

}  // namespace zorv::core
