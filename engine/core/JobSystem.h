#pragma once
// Fixed pool of worker threads with one queue each, plus queue 0 for every
// thread that is not a worker. Threads run their own newest job first and
// otherwise steal the oldest job of the other queues. A job is taken out of
// its queue before it runs, so jobs may Submit, ParallelFor and Wait.
// Queueing work wakes a sleeping worker; workers with nothing queued anywhere
// sleep until then, and look again every 100 microseconds while queued jobs
// wait on dependencies.

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

namespace zorv::core {

// Count of unfinished jobs; done at zero or below. Always shared through
// JobCounterRef. The counter counts its handles itself: every job holds one,
// and a general shared pointer would cost each job a second locked increment
// and a virtual release.
class JobCounter {
public:
    JobCounter(const JobCounter&) = delete;
    JobCounter& operator=(const JobCounter&) = delete;

    // The count shares one atomic word with the handle count, so a job that
    // finishes counts down and lets go of its handle in one locked step.
    // Read and changed like a std::atomic<int32_t>.
    class Count {
    public:
        int32_t load(std::memory_order order = std::memory_order_seq_cst) const { return Decode(m_word.load(order)); }
        void store(int32_t value, std::memory_order order = std::memory_order_seq_cst) {
            uint64_t word = m_word.load(std::memory_order_relaxed);
            while (!m_word.compare_exchange_weak(word, (word & kHandlesMask) | Encode(value), order,
                                                 std::memory_order_relaxed)) {
            }
        }
        Count& operator=(int32_t value) {
            store(value);
            return *this;
        }
        // Offset binary, so the low half never borrows from the handles short
        // of the count passing INT32_MIN.
        int32_t fetch_sub(int32_t value, std::memory_order order = std::memory_order_seq_cst) {
            return Decode(m_word.fetch_sub(static_cast<uint64_t>(static_cast<int64_t>(value)), order));
        }

    private:
        friend class JobCounter;
        friend class JobCounterRef;
        static constexpr uint64_t kOneHandle = uint64_t(1) << 32;
        static constexpr uint64_t kHandlesMask = ~uint64_t(0xffffffffu);
        static constexpr uint32_t kBias = 0x80000000u;
        static uint64_t Encode(int32_t value) { return static_cast<uint32_t>(value) ^ kBias; }
        static int32_t Decode(uint64_t word) { return static_cast<int32_t>(static_cast<uint32_t>(word) ^ kBias); }
        static uint32_t Handles(uint64_t word) { return static_cast<uint32_t>(word >> 32); }
        Count(int32_t initial, uint32_t handles) : m_word(uint64_t(handles) << 32 | Encode(initial)) {}
        std::atomic<uint64_t> m_word;
    };
    Count count;

protected:
    // Frees the block the counter lives in once the last handle goes.
    using Destroy = void (*)(JobCounter*);
    JobCounter(int32_t initial, uint32_t handles, Destroy destroy) : count(initial, handles), m_destroy(destroy) {}
    ~JobCounter() = default;

private:
    friend class JobCounterRef;
    Destroy m_destroy;
};

// A shared handle to a JobCounter; empty handles are done counters.
class JobCounterRef {
public:
    JobCounterRef() = default;
    JobCounterRef(std::nullptr_t) {}
    JobCounterRef(const JobCounterRef& other) : m_counter(other.m_counter) {
        if (m_counter) Word().fetch_add(JobCounter::Count::kOneHandle, std::memory_order_relaxed);
    }
    JobCounterRef(JobCounterRef&& other) noexcept : m_counter(std::exchange(other.m_counter, nullptr)) {}
    JobCounterRef& operator=(const JobCounterRef& other) {
        JobCounterRef(other).swap(*this);
        return *this;
    }
    JobCounterRef& operator=(JobCounterRef&& other) noexcept {
        JobCounterRef(std::move(other)).swap(*this);
        return *this;
    }
    ~JobCounterRef() { Release(); }

    JobCounter* get() const { return m_counter; }
    JobCounter* operator->() const { return m_counter; }
    explicit operator bool() const { return m_counter != nullptr; }
    // Handles to the counter, this one included; 0 when empty.
    uint32_t use_count() const {
        return m_counter ? JobCounter::Count::Handles(Word().load(std::memory_order_acquire)) : 0;
    }
    void reset() { JobCounterRef().swap(*this); }
    void swap(JobCounterRef& other) noexcept { std::swap(m_counter, other.m_counter); }

private:
    friend class JobSystem;
    // Takes over one of the handles the counter was made with.
    static JobCounterRef Adopt(JobCounter* counter) {
        JobCounterRef ref;
        ref.m_counter = counter;
        return ref;
    }
    // Another handle to a counter no other thread can reach yet, counted
    // without a locked add.
    JobCounterRef AnotherWhileUnshared() const {
        Word().store(Word().load(std::memory_order_relaxed) + JobCounter::Count::kOneHandle,
                     std::memory_order_relaxed);
        return Adopt(m_counter);
    }
    // Handles for `count` more owners, taken in one add and handed out with
    // Adopt: a queue of chunks would otherwise add one at a time to a line
    // the running chunks are counting down on.
    void AddHandles(uint32_t count) const {
        if (m_counter) Word().fetch_add(count * JobCounter::Count::kOneHandle, std::memory_order_relaxed);
    }
    void Release() {
        if (!m_counter) return;
        // The last handle needs no locked subtract: no other handle is left to
        // copy from, so the count cannot rise meanwhile.
        if (JobCounter::Count::Handles(Word().load(std::memory_order_acquire)) == 1 ||
            JobCounter::Count::Handles(Word().fetch_sub(JobCounter::Count::kOneHandle, std::memory_order_acq_rel)) == 1)
            m_counter->m_destroy(m_counter);
        m_counter = nullptr;
    }
    // A finished job's count-down and the release of its handle, in one step.
    void CountDownAndRelease() {
        if (!m_counter) return;
        if (JobCounter::Count::Handles(Word().fetch_sub(JobCounter::Count::kOneHandle + 1, std::memory_order_seq_cst)) == 1)
            m_counter->m_destroy(m_counter);
        m_counter = nullptr;
    }
    std::atomic<uint64_t>& Word() const { return m_counter->count.m_word; }

    JobCounter* m_counter = nullptr;
};

// The counter of one ParallelFor and its chunks' claims. The chunks are
// split into one block per queue; a block's untaken chunks are one range,
// its owner taking from the front and helpers from the back, so the owner
// streams through neighbouring chunks while helpers start far from it.
class ParallelForWork : public JobCounter {
protected:
    using RunChunkFn = void (*)(const ParallelForWork& work, uint32_t first, uint32_t last);
    ParallelForWork(RunChunkFn run, Destroy destroy) : JobCounter(0, 1, destroy), m_run(run) {}
    ~ParallelForWork() = default;

private:
    friend class JobSystem;
    // The untaken chunks of one block, [front, back), as front << 32 | back;
    // a cache line each, since every claim writes it.
    struct alignas(64) Block {
        std::atomic<uint64_t> range{0};
    };
    RunChunkFn m_run;
    uint32_t m_begin = 0;
    uint32_t m_end = 0;
    uint32_t m_chunkSize = 1;
    uint32_t m_blockCount = 0;
    std::unique_ptr<Block[]> m_blocks;
    // Chunks not yet finished.
    alignas(64) std::atomic<uint32_t> m_chunksLeft{0};
};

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
    // block that holds the counter, with the chunks' claims: one job per
    // queue claims chunks, its own block's first and then the others', so
    // queueing costs a job per queue, not per chunk, and a chunk waits for
    // any thread that runs rather than for the one whose queue holds it.
    template <typename Body>
    JobCounterRef ParallelFor(uint32_t begin, uint32_t end, uint32_t chunkSize, Body&& body,
                              JobCounterRef dependency = {}) {
        using BodyType = std::decay_t<Body>;
        struct State final : ParallelForWork {
            explicit State(Body&& b) : ParallelForWork(&RunChunk, &Free), body(std::forward<Body>(b)) {}
            static void Free(JobCounter* counter) { delete static_cast<State*>(counter); }
            static void RunChunk(const ParallelForWork& work, uint32_t first, uint32_t last) {
                BodyType chunkBody = static_cast<const State&>(work).body;
                for (uint32_t i = first; i < last; ++i) chunkBody(i);
            }
            const BodyType body;
        };
        JobCounterRef counter = JobCounterRef::Adopt(new State(std::forward<Body>(body)));
        ParallelForChunks(begin, end, chunkSize, counter, std::move(dependency));
        return counter;
    }
    // Runs jobs on the calling thread until the counter is done; returns at once
    // when the system is not started, since nothing could count it down. From
    // a deep queue of its own it takes a few of the newest jobs under one lock,
    // and puts back what it has not run when the counter is done.
    void Wait(const JobCounterRef& counter);
    static bool IsDone(const JobCounterRef& counter) {
        return !counter || counter->count.load(std::memory_order_seq_cst) <= 0;
    }
    static JobCounterRef MakeCounter(int32_t count);

    bool TryRunOne(uint32_t queueIndex);
    void WorkerLoop(uint32_t workerIndex);

    // Jobs waiting in one queue, and workers asleep now and not yet signalled,
    // for diagnostics.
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
    // A few of a waiting thread's newest jobs, taken out of its queue under
    // one lock; defined beside the scheduler.
    struct OwnBatch;

    // Splits the range into chunks and queues one job per block of them,
    // each claiming chunks until none is left; the counter's block is a
    // ParallelForWork.
    void ParallelForChunks(uint32_t begin, uint32_t end, uint32_t chunkSize, const JobCounterRef& counter,
                           const JobCounterRef& dependency);
    // Claims and runs chunks, from block `home` first, until none is left.
    static void RunClaims(ParallelForWork& work, uint32_t home);
    uint32_t CallerQueue() const;
    // Run by each worker before its loop: creates its children in a tree
    // rooted at worker 1.
    void StartChildWorkers(uint32_t workerIndex);
    // Returns how many jobs the queue holds with this one.
    // The job is built in its slot, so queueing it moves each member once.
    size_t Push(uint32_t queueIndex, std::function<void()>&& work, JobCounterRef&& counter,
                JobCounterRef&& dependency);
    bool TakeNewest(JobQueue& queue, Job& job, OwnBatch* batch);
    bool TakeOldest(JobQueue& queue, Job& job);
    // Own queue first, then the others; the job is out of its queue on return.
    // With a batch, a deep own queue also hands over its next newest jobs.
    bool TakeJob(uint32_t queueIndex, Job& job, bool* stolen = nullptr, OwnBatch* batch = nullptr);
    // Puts a batch's jobs back at the back of the queue, in their order.
    void ReturnBatch(uint32_t queueIndex, OwnBatch& batch);
    static OwnBatch& ThisThreadBatch();
    static void Run(Job& job);
    bool AnyQueued() const;
    enum class Queued { kNothing, kBlocked, kRunnable };
    Queued LookUnderLocks() const;
    uint32_t QueuedJobs() const;
    bool SearchBeforeSleeping(uint32_t workerIndex, Job& job, bool* stolen,
                              std::chrono::steady_clock::duration searchFor);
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
    // Workers asleep and not yet signalled: a push with nobody left to wake
    // costs one load. Both counts
    // change often, so each has a cache line of its own, away from the
    // members every search reads.
    alignas(64) std::atomic<uint32_t> m_sleepers{0};
    // Workers looking for work before they sleep: a push needs no signal while one is.
    alignas(64) std::atomic<uint32_t> m_searching{0};
    // Workers searching for longer because their last wait for work was short.
    std::atomic<uint32_t> m_longSearchers{0};
    // Set from the moment Submit signals a worker until a worker takes a job
    // or sleeps: submits meanwhile leave the waking to that worker, so a
    // stream of them pays for one signal.
    alignas(64) std::atomic<bool> m_submitWakePending{false};
};

}  // namespace zorv::core
