#pragma once
// Fixed pool of worker threads with one queue each, plus queue 0 for every
// thread that is not a worker. Threads run their own newest job first and
// otherwise steal the oldest job of the other queues. A job is taken out of
// its queue before it runs, so jobs may Submit, ParallelFor and Wait.
// Queueing work wakes a sleeping worker; workers with nothing queued anywhere
// sleep until then, and look again every 100 microseconds while queued jobs
// wait on dependencies.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <thread>
#include <type_traits>
#include <utility>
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
    JobSystem();
    ~JobSystem();
    JobSystem(const JobSystem&) = delete;
    JobSystem& operator=(const JobSystem&) = delete;

    static JobSystem& Instance();

    // Worker count for a count of 0: hardware threads minus one, at least one.
    static uint32_t DefaultWorkerCount(uint32_t hardwareThreads);

    // Returns false (and logs) when the first worker thread cannot be
    // created; the system then stays stopped. The workers create the others,
    // so the caller goes on at once; one that cannot be created is logged and
    // the queues stay served by the workers that run. Does nothing and
    // returns true when started.
    bool Start(uint32_t workerCount);
    // Joins the workers after they have run every ready job. Jobs whose
    // dependency can no longer complete are dropped and their counters
    // released, so no Wait spins on them. Call from a non-worker thread.
    void Shutdown();

    bool IsStarted() const { return m_started; }
    uint32_t WorkerCount() const { return m_workerCount; }

    JobCounterRef Submit(std::function<void()> work, JobCounterRef dependency = {});
    // Every chunk runs its own copy of body. The body is stored once, in the
    // block that holds the counter, so queueing a chunk allocates nothing and
    // the body lives as long as any handle to the counter.
    template <typename Body>
    JobCounterRef ParallelFor(uint32_t begin, uint32_t end, uint32_t chunkSize, Body&& body,
                              JobCounterRef dependency = {}) {
        using BodyType = std::decay_t<Body>;
        struct State {
            explicit State(Body&& b) : body(std::forward<Body>(b)) {}
            JobCounter counter{0};
            const BodyType body;
        };
        auto state = std::make_shared<State>(std::forward<Body>(body));
        const BodyType* shared = &state->body;
        JobCounterRef counter(state, &state->counter);
        ParallelForChunks(
            begin, end, chunkSize, counter,
            [shared](uint32_t first, uint32_t last) -> std::function<void()> {
                return [shared, first, last] {
                    BodyType chunkBody = *shared;
                    for (uint32_t i = first; i < last; ++i) chunkBody(i);
                };
            },
            std::move(dependency));
        return counter;
    }
    // Runs jobs on the calling thread until the counter is done; returns at once
    // when the system is not started, since nothing could count it down.
    void Wait(const JobCounterRef& counter);
    static bool IsDone(const JobCounterRef& counter) {
        return !counter || counter->count.load(std::memory_order_seq_cst) <= 0;
    }
    static JobCounterRef MakeCounter(int32_t count);

    bool TryRunOne(uint32_t queueIndex);
    void WorkerLoop(uint32_t workerIndex);

    // Jobs waiting in one queue, and workers asleep now, for diagnostics.
    size_t PendingJobs(uint32_t queueIndex) const;
    uint32_t SleepingWorkers() const { return m_sleepers.load(); }

private:
    struct Job {
        std::function<void()> work;
        JobCounterRef counter;
        JobCounterRef dependency;
    };
    // A lock and the jobs of one thread, and where one idle worker sleeps;
    // both are defined beside the scheduler.
    struct JobQueue;
    struct Parking;

    using ChunkFactory = std::function<std::function<void()>(uint32_t first, uint32_t last)>;
    // Sets the counter to the chunk count and queues the chunks.
    void ParallelForChunks(uint32_t begin, uint32_t end, uint32_t chunkSize, const JobCounterRef& counter,
                           const ChunkFactory& makeChunk, const JobCounterRef& dependency);
    uint32_t CallerQueue() const;
    // Run by each worker before its loop: creates its children in a tree
    // rooted at worker 1.
    void StartChildWorkers(uint32_t workerIndex);
    // Returns how many jobs the queue holds with this one.
    size_t Push(uint32_t queueIndex, Job job);
    void PushAll(uint32_t queueIndex, std::vector<Job>& jobs);
    bool TakeNewest(JobQueue& queue, Job& job);
    bool TakeOldest(JobQueue& queue, Job& job);
    // Own queue first, then the others; the job is out of its queue on return.
    bool TakeJob(uint32_t queueIndex, Job& job, bool* stolen = nullptr);
    static void Run(Job& job);
    bool AnyQueued() const;
    enum class Queued { kNothing, kBlocked, kRunnable };
    Queued LookUnderLocks() const;
    uint32_t QueuedJobs() const;
    bool SearchBeforeSleeping(uint32_t workerIndex, Job& job, bool* stolen);
    // True when a push signalled this worker, false on a time-out or Shutdown.
    bool Sleep(uint32_t workerIndex);
    // Signals up to `count` sleeping workers that no signal is on its way to
    // yet; returns how many it signalled.
    uint32_t Wake(uint32_t count);
    void WakeForSubmit();
    void EndSubmitWake();
    void WakeForQueuedJobs();
    void WakeEveryWorker();
    static void Signal(Parking& parking);
    void Stop(bool logDropped);

    std::vector<std::thread> m_workers;
    std::vector<std::unique_ptr<JobQueue>> m_queues;
    uint32_t m_workerCount = 0;
    std::atomic<bool> m_running{false};
    bool m_started = false;
    // One per worker, index 0 unused.
    std::vector<std::unique_ptr<Parking>> m_parking;
    // Workers asleep: a push with nobody asleep costs one load. Both counts
    // change often, so each has a cache line of its own, away from the
    // members every search reads.
    alignas(64) std::atomic<uint32_t> m_sleepers{0};
    // Workers looking for work before they sleep: a push needs no signal while one is.
    alignas(64) std::atomic<uint32_t> m_searching{0};
    // Set from the moment Submit signals a worker until a worker takes a job
    // or sleeps: submits meanwhile leave the waking to that worker, so a
    // stream of them pays for one signal.
    alignas(64) std::atomic<bool> m_submitWakePending{false};
};

}  // namespace zorv::core
