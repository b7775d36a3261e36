#include "core/JobSystem.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <mutex>
#include <system_error>

#include <fmt/format.h>

#include "core/Log.h"
#include "core/private/JobCounterPool.h"
#include "core/private/JobRing.h"
#include "platform/SignalStack.h"
#include "platform/Thread.h"

namespace zorv::core {

namespace {
// Queue of the calling thread: 0 for every thread but the workers.
thread_local uint32_t t_queueIndex = 0;
// How often sleeping workers look at queued jobs that wait on a dependency.
constexpr auto kIdleWait = std::chrono::microseconds(100);
// How long a worker that ran out of work keeps looking before it sleeps: a
// few rounds of short spins, then yields.
constexpr auto kSearchBeforeSleep = std::chrono::microseconds(50);
// A worker whose last wait for work was shorter than this looks for this long
// the next time: waking a sleeper costs its waker a system call and the
// sleeper tens of microseconds, more than bursts this close together save by
// sleeping. Bursts a frame apart keep the short search. Only a few workers
// look that long at once, so a program whose bursts never stop burns a few
// cores on looking, not every core; the rest are woken by those few.
constexpr auto kCloseBursts = std::chrono::microseconds(1000);
constexpr uint32_t kLongSearchers = 3;
constexpr uint32_t kSpinRounds = 8;
constexpr int kRelaxSpins = 32;
// Sleepers a worker wakes when it takes a job and more are queued.
constexpr uint32_t kWakeFanOut = 2;
// Jobs a stream of submits to one queue queues per signal to a sleeper.
constexpr size_t kSubmitsPerWake = 16;
// Sleepers a ParallelFor's caller signals itself.
constexpr uint32_t kParallelForWakes = 3;
// Finished ParallelFor chunks a thread counts in one step.
constexpr uint32_t kChunksPerCount = 8;
// Jobs a waiting thread takes from its own deep queue under one lock.
constexpr uint32_t kOwnBatch = 8;
// Empty looks Wait spins through before it starts to yield.
constexpr uint32_t kWaitSpinRounds = 64;
// A thief whose stolen job ran shorter than kTinyJob leaves the queues alone
// for kStealPause, doubled for each such steal in a row up to kMaxStealPause.
constexpr auto kTinyJob = std::chrono::microseconds(2);
constexpr std::chrono::steady_clock::duration kStealPause = std::chrono::microseconds(20);
constexpr std::chrono::steady_clock::duration kMaxStealPause = std::chrono::microseconds(640);

inline void CpuRelax() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#elif defined(__aarch64__)
    asm volatile("yield");
#endif
}

// Runs work whose exception must not leave the job system: a job or chunk
// that throws is logged and counted down like one that returns.
template <typename Work>
void RunGuarded(Work&& work) {
    try {
        work();
    } catch (const std::exception& e) {
        Log<"Jobs">(LogLevel::Error, "JobSystem: a job threw: {}", e.what());
    } catch (...) {
        Log<"Jobs">(LogLevel::Error, "JobSystem: a job threw an unknown exception");
    }
}

// A queue is locked for a push or a pop only. Spinning through that beats
// the futex sleep and wake of a std::mutex, which a pusher would pay every
// time a thief held the lock; spinners yield in case the holder was preempted.
class QueueMutex {
public:
    void lock() {
        for (uint32_t spins = 0; m_locked.exchange(true, std::memory_order_acquire);) {
            while (m_locked.load(std::memory_order_relaxed)) {
                if (++spins < kSpinsBeforeYield) {
                    CpuRelax();
                } else {
                    std::this_thread::yield();
                }
            }
        }
    }
    bool try_lock() {
        return !m_locked.load(std::memory_order_relaxed) && !m_locked.exchange(true, std::memory_order_acquire);
    }
    void unlock() { m_locked.store(false, std::memory_order_release); }

private:
    static constexpr uint32_t kSpinsBeforeYield = 64;
    std::atomic<bool> m_locked{false};
};
}  // namespace

// Two cache lines per queue so neighbouring queues never share one.
struct alignas(64) JobSystem::JobQueue {
    QueueMutex mutex;
    // Written under the mutex; read without it to count queued jobs. Beside
    // the mutex, so a push or a pop touches one line.
    std::atomic<uint32_t> size{0};
    detail::JobRing<Job> jobs;
    // Whether any job is queued, on a line of its own: idle workers poll it,
    // and it changes only when the queue empties or stops being empty, so a
    // thread pushing and popping a stream of jobs keeps its lines to itself.
    alignas(64) std::atomic<bool> nonEmpty{false};

    void SetSize(size_t count, std::memory_order order) {
        size.store(static_cast<uint32_t>(count), order);
        const bool any = count != 0;
        if (nonEmpty.load(std::memory_order_relaxed) != any) nonEmpty.store(any, std::memory_order_seq_cst);
    }
};

// Each worker sleeps on its own condition, so waking one never queues behind the rest.
struct alignas(64) JobSystem::Parking {
    enum : uint32_t { kAwake, kAsleep, kSignalled };
    std::atomic<uint32_t> state{kAwake};
    std::mutex mutex;
    std::condition_variable wake;
};

// Taken from the back of the waiter's own queue, newest first; slot `next`
// runs next. One per thread, shared by a Wait and the Waits of the jobs it
// runs: a nested Wait may need a job the outer one took, so it runs the
// batch first. Only a Wait with no batch job running takes a new batch, so a
// running job's slot is never written over. A Wait on another system leaves
// the batch alone.
struct JobSystem::OwnBatch {
    alignas(Job) unsigned char storage[kOwnBatch * sizeof(Job)]{};
    const JobSystem* owner = nullptr;
    uint32_t next = 0;
    uint32_t count = 0;
    uint32_t running = 0;
    Job* Slot(uint32_t i) { return reinterpret_cast<Job*>(storage) + i; }
    bool Empty() const { return next == count; }
    void RunNext() {
        Job* job = Slot(next++);
        ++running;
        Run(*job);
        --running;
        job->~Job();
    }
};

JobSystem::OwnBatch& JobSystem::ThisThreadBatch() {
    // Raw storage and two counts: nothing to build or destroy per thread, and
    // every Wait leaves it empty.
    static thread_local constinit OwnBatch batch;
    return batch;
}

JobSystem::JobSystem() = default;

JobSystem::~JobSystem() { Stop(false); }

JobSystem& JobSystem::Instance() {
    static JobSystem system;
    return system;
}

JobCounterRef JobSystem::MakeCounter(int32_t count) { return JobCounterRef::Adopt(NewPooledCounter(count)); }

uint32_t JobSystem::DefaultWorkerCount(uint32_t hardwareThreads) {
    return hardwareThreads > 1 ? hardwareThreads - 1 : 1;
}

bool JobSystem::Start(uint32_t workerCount) {
    if (m_started) return true;
    const uint32_t n = workerCount == 0 ? DefaultWorkerCount(platform::GetHardwareThreadCount()) : workerCount;
    m_workerCount = n;
    m_queues.clear();
    m_queues.reserve(n + 1);
    for (uint32_t i = 0; i <= n; ++i) m_queues.push_back(std::make_unique<JobQueue>());
    static_assert(sizeof(JobQueue) == 128, "a queue fills exactly two cache lines");
    m_parking.clear();
    m_parking.reserve(n + 1);
    for (uint32_t i = 0; i <= n; ++i) m_parking.push_back(std::make_unique<Parking>());
    m_sleepers = 0;
    m_searching = 0;
    m_longSearchers = 0;
    m_submitWakePending = false;
    m_running = true;
    // The caller creates worker 1 and the workers create the rest: creating
    // a thread costs the creator a fraction of a millisecond, more on a busy
    // machine, and the caller goes on starting the engine meanwhile. Each
    // slot is written by the one thread that creates it, before that thread
    // takes any job.
    m_workers.resize(n);
    try {
        m_workers[0] = std::thread([this] { WorkerLoop(1); });
    } catch (const std::system_error& e) {
        Log<"Jobs">(LogLevel::Error, "JobSystem::Start: cannot create worker 1 of {}: {}", n, e.what());
        m_running = false;
        m_workers.clear();
        m_queues.clear();
        m_parking.clear();
        m_workerCount = 0;
        return false;
    }
    t_queueIndex = 0;
    m_started = true;
    return true;
}

void JobSystem::Shutdown() { Stop(true); }

void JobSystem::Stop(bool logDropped) {
    if (!m_started) return;
    m_running = false;
    WakeEveryWorker();
    // A worker has created its children by the time it ends, and comes
    // before them here; those that see the stop as they begin end at once.
    for (auto& t : m_workers)
        if (t.joinable()) t.join();
    m_workers.clear();

    // Whatever became ready after the last worker's final search runs here.
    while (TryRunOne(0)) {
    }
    // What is left waits on a dependency that nothing can complete any more.
    // Releasing its counters keeps Wait and IsDone from spinning for ever.
    size_t dropped = 0;
    for (auto& queue : m_queues) {
        std::lock_guard lock(queue->mutex);
        for (size_t i = 0; i < queue->jobs.size(); ++i) {
            Job& job = queue->jobs[i];
            // Released as a finished job releases them, so waiters see the same.
            // A ParallelFor's job stands for every chunk not yet claimed, and
            // none will be: its counter goes to 1 first, so the count-down
            // leaves it done.
            job.dependency.reset();
            if (job.counter) job.counter->count.store(1);
            job.counter.CountDownAndRelease();
            ++dropped;
        }
        queue->jobs.clear();
        queue->SetSize(0, std::memory_order_seq_cst);
    }
    m_queues.clear();
    m_parking.clear();
    m_workerCount = 0;
    m_started = false;
    if (dropped > 0 && logDropped) {
        Log<"Jobs">(LogLevel::Warning,
                    "JobSystem::Shutdown: dropped {} job(s) whose dependency never completed; their counters were "
                    "released",
                    dropped);
    }
}

uint32_t JobSystem::CallerQueue() const {
    // A thread-local index left over from a larger pool never indexes past our queues.
    return t_queueIndex < m_queues.size() ? t_queueIndex : 0;
}

size_t JobSystem::Push(uint32_t queueIndex, std::function<void()>&& work, JobCounterRef&& counter,
                       JobCounterRef&& dependency) {
    JobQueue& queue = *m_queues[queueIndex];
    std::lock_guard lock(queue.mutex);
    queue.jobs.emplace_back(std::move(work), std::move(counter), std::move(dependency));
    const size_t queued = queue.jobs.size();
    // The count needs no fence of its own: a pusher that leaves the waking to
    // a worker already up relies on the empty-to-queued flag (stored
    // sequentially consistent) and the queue locks, and a worker that counts
    // too few jobs here takes the rest itself once its own job is done.
    queue.SetSize(queued, std::memory_order_relaxed);
    return queued;
}

bool JobSystem::AnyQueued() const {
    for (const auto& queue : m_queues)
        if (queue->nonEmpty.load(std::memory_order_relaxed)) return true;
    return false;
}

JobSystem::Queued JobSystem::LookUnderLocks() const {
    // Each queue's lock orders this look against every push to it: a push
    // either is seen here, or comes after and sees this worker counted as
    // asleep (and, so, signals it).
    Queued found = Queued::kNothing;
    for (const auto& queue : m_queues) {
        std::lock_guard lock(queue->mutex);
        if (queue->jobs.empty()) continue;
        if (IsDone(queue->jobs.back().dependency) || IsDone(queue->jobs.front().dependency)) return Queued::kRunnable;
        found = Queued::kBlocked;
    }
    return found;
}

uint32_t JobSystem::QueuedJobs() const {
    uint32_t total = 0;
    for (const auto& queue : m_queues) total += queue->size.load(std::memory_order_seq_cst);
    return total;
}

uint32_t JobSystem::Wake(uint32_t count) {
    // Called after a push: a sleeper not counted yet will see the job when
    // it looks under the queue locks (LookUnderLocks).
    if (count == 0 || m_sleepers.load(std::memory_order_seq_cst) == 0) return 0;
    uint32_t signalled = 0;
    for (uint32_t i = 1; i < m_parking.size() && signalled < count; ++i) {
        Parking& parking = *m_parking[i];
        uint32_t asleep = Parking::kAsleep;
        if (parking.state.load(std::memory_order_relaxed) != asleep ||
            !parking.state.compare_exchange_strong(asleep, Parking::kSignalled, std::memory_order_seq_cst))
            continue;
        // Counted out here, not when it runs: until a signalled worker gets a
        // core, every job taken would otherwise look for sleepers to wake.
        m_sleepers.fetch_sub(1, std::memory_order_seq_cst);
        Signal(parking);
        ++signalled;
    }
    return signalled;
}

void JobSystem::WakeForSubmit() {
    // The sleeper count changes rarely, so reading it first keeps a stream of
    // pushes off the lines that change with every job taken. Nobody is woken
    // while a worker searches, or while a worker Submit woke has not taken a
    // job yet: either comes to this job, and wakes more if more are queued.
    if (m_sleepers.load(std::memory_order_seq_cst) == 0 || m_searching.load(std::memory_order_seq_cst) != 0 ||
        m_submitWakePending.load(std::memory_order_seq_cst) ||
        m_submitWakePending.exchange(true, std::memory_order_seq_cst))
        return;
    if (Wake(1) == 0) m_submitWakePending.store(false, std::memory_order_seq_cst);
}

void JobSystem::EndSubmitWake() {
    // Read first: most takers find it clear and leave its line alone.
    if (m_submitWakePending.load(std::memory_order_relaxed))
        m_submitWakePending.store(false, std::memory_order_seq_cst);
}

void JobSystem::Signal(Parking& parking) {
    // Taking the mutex orders the signal after the sleeper's last look at
    // its state: it either sees the change or is already waiting.
    { std::lock_guard lock(parking.mutex); }
    parking.wake.notify_one();
}

void JobSystem::WakeEveryWorker() {
    // Running is cleared before this, which every sleeper's wait checks.
    for (uint32_t i = 1; i < m_parking.size(); ++i) Signal(*m_parking[i]);
}

void JobSystem::WakeForQueuedJobs() {
    // More jobs queued than workers looking for them: each worker that takes
    // one from its own queue, or steals one that was not tiny, wakes up to two
    // more, so a burst reaches every worker in a few hops and no thread pays
    // for all the signals. The searchers left out take jobs and look again
    // themselves.
    if (m_sleepers.load(std::memory_order_seq_cst) == 0) return;
    const uint32_t queued = QueuedJobs();
    const uint32_t searching = m_searching.load(std::memory_order_relaxed);
    if (queued > searching) Wake(std::min(queued - searching, kWakeFanOut));
}

JobCounterRef JobSystem::Submit(std::function<void()> work, JobCounterRef dependency) {
    // One handle for the caller and one for the job, both counted before
    // any other thread can see the counter.
    JobCounterRef counter = MakeCounter(1);
    JobCounterRef forJob = counter.AnotherWhileUnshared();
    if (!m_started) {
        // No workers to hand it to: run it here when it may run at all.
        if (!IsDone(dependency)) {
            Log<"Jobs">(LogLevel::Error, "JobSystem::Submit: not started and the dependency is not done; job dropped");
            return counter;
        }
        Job job{std::move(work), std::move(forJob), {}};
        Run(job);
        return counter;
    }
    // A stream of submits signals a sleeper for its first job and then once
    // every kSubmitsPerWake jobs: a signal costs the submitting thread a
    // system call, the jobs between are reached by the workers already up
    // (each wakes more as it takes one), and the submitter runs what is left
    // when it waits.
    const size_t queued = Push(CallerQueue(), std::move(work), std::move(forJob), std::move(dependency));
    if (queued == 1 || queued % kSubmitsPerWake == 0) WakeForSubmit();
    return counter;
}

void JobSystem::ParallelForChunks(uint32_t begin, uint32_t end, uint32_t chunkSize, const JobCounterRef& counter,
                                  const JobCounterRef& dependency) {
    if (begin >= end) return;  // the counter stays at 0: done
    // 64-bit arithmetic so no range or chunk size can wrap, and chunks large
    // enough that their number fits the signed counter.
    const uint64_t span = uint64_t(end) - begin;
    const uint64_t minChunk = (span + INT32_MAX - 1) / INT32_MAX;
    chunkSize = static_cast<uint32_t>(std::max<uint64_t>({chunkSize, minChunk, 1}));
    const uint32_t chunks = static_cast<uint32_t>((span + chunkSize - 1) / chunkSize);
    auto& work = static_cast<ParallelForWork&>(*counter.get());
    work.m_begin = begin;
    work.m_end = end;
    work.m_chunkSize = chunkSize;
    work.m_chunksLeft.store(chunks, std::memory_order_relaxed);
    counter->count.store(static_cast<int32_t>(chunks));

    if (!m_started) {
        if (!IsDone(dependency)) {
            Log<"Jobs">(LogLevel::Error,
                        "JobSystem::ParallelFor: not started and the dependency is not done; {} chunk(s) dropped",
                        chunks);
            return;
        }
        RunGuarded([&] { work.m_run(work, begin, end); });
        counter->count = 0;
        return;
    }

    // Each queue's job owns one block of consecutive chunks, block b queue
    // (b + 1) mod m, as even as the count allows, so a thread runs
    // neighbouring chunks and its stores stream through memory. Fewer chunks
    // than queues go to the workers from worker 1 on.
    const uint32_t m = m_workerCount + 1;
    const uint32_t blocks = std::min(chunks, m);
    work.m_blockCount = blocks;
    // One for the chunks, taken when the last is done, and one for each job,
    // which counts down when it ends: so the loop is done when its last chunk
    // is, whether or not every job has run meanwhile, and stays done.
    counter->count.store(static_cast<int32_t>(blocks + 1));
    work.m_blocks = std::make_unique<ParallelForWork::Block[]>(blocks);
    const auto blockStart = [&](uint32_t b) { return (uint64_t(chunks) * b + blocks - 1) / blocks; };
    for (uint32_t b = 0; b < blocks; ++b)
        work.m_blocks[b].range.store(blockStart(b) << 32 | blockStart(b + 1), std::memory_order_relaxed);
    // Every job holds a handle to the counter, which keeps the claims and the
    // body, and to the dependency, all added before the first is queued.
    counter.AddHandles(blocks);
    dependency.AddHandles(blocks);
    for (uint32_t b = 0; b < blocks; ++b) {
        ParallelForWork* const shared = &work;
        Push((b + 1) % m, [shared, b] { RunClaims(*shared, b); }, JobCounterRef::Adopt(counter.get()),
             JobCounterRef::Adopt(dependency.get()));
        // A few sleepers are woken at the first, and each wakes more as it
        // takes its job: every signal costs this thread several microseconds
        // of the work it shares.
        if (b == 0) Wake(std::min({blocks, m_workerCount, kParallelForWakes}));
    }
    // The workers woken for the first job may have gone back to sleep before
    // a later one was queued (this thread preempted in between).
    if (blocks > 1) WakeForQueuedJobs();
}

void JobSystem::RunClaims(ParallelForWork& work, uint32_t home) {
    // A job taken after the last chunk was claimed finds nothing and ends.
    const uint32_t blocks = work.m_blockCount;
    // Finished chunks are counted a few at a time: the count is one line that
    // every thread of the loop writes.
    uint32_t finished = 0;
    const auto countFinished = [&] {
        // The last chunk's thread has seen every other chunk's writes
        // through this count, and hands them on with the counter's.
        if (finished != 0 && work.m_chunksLeft.fetch_sub(finished, std::memory_order_acq_rel) == finished)
            work.count.fetch_sub(static_cast<int32_t>(blocks + 1), std::memory_order_seq_cst);
        finished = 0;
    };
    for (uint32_t k = 0; k < blocks; ++k) {
        std::atomic<uint64_t>& range = work.m_blocks[(home + k) % blocks].range;
        const bool owner = k == 0;
        uint64_t r = range.load(std::memory_order_relaxed);
        for (;;) {
            const uint32_t front = static_cast<uint32_t>(r >> 32), back = static_cast<uint32_t>(r);
            if (front >= back) break;
            const uint64_t rest = owner ? r + (uint64_t(1) << 32) : r - 1;
            if (!range.compare_exchange_weak(r, rest, std::memory_order_relaxed, std::memory_order_relaxed)) continue;
            const uint32_t g = owner ? front : back - 1;
            const uint32_t first = static_cast<uint32_t>(work.m_begin + uint64_t(g) * work.m_chunkSize);
            const uint32_t last =
                static_cast<uint32_t>(std::min<uint64_t>(work.m_end, uint64_t(first) + work.m_chunkSize));
            RunGuarded([&] { work.m_run(work, first, last); });
            // The block's last chunk is counted at once: the loop may be waiting for it.
            if (++finished == kChunksPerCount || front + 1 >= back) countFinished();
            r = range.load(std::memory_order_relaxed);
        }
        countFinished();
    }
}

void JobSystem::Run(Job& job) {
    // A job that throws still counts down, so nobody waits on it for ever.
    RunGuarded(job.work);
    // The dependency goes first: whoever sees the count reach zero may rely
    // on the job holding nothing of it any more.
    job.dependency.reset();
    job.counter.CountDownAndRelease();
}

bool JobSystem::TakeNewest(JobQueue& queue, Job& job, OwnBatch* batch) {
    if (!queue.nonEmpty.load(std::memory_order_relaxed)) return false;
    std::lock_guard lock(queue.mutex);
    // A job that is not ready stays exactly where it is.
    if (queue.jobs.empty() || !IsDone(queue.jobs.back().dependency)) return false;
    queue.jobs.take_back_into(job);
    // What the queue keeps beyond a batch: a batch's worth for every thief.
    const size_t keep = size_t(kOwnBatch) * (m_workerCount + 1);
    if (batch && queue.jobs.size() > keep) {
        // A stream of jobs queued by the waiter itself costs it a lock per
        // job otherwise. The queue keeps plenty at its front for thieves, and
        // the batch stops at a job that is not ready, which stays in place.
        uint32_t taken = 0;
        while (taken < kOwnBatch && queue.jobs.size() > keep && IsDone(queue.jobs.back().dependency))
            queue.jobs.take_back_to(batch->Slot(taken++));
        batch->owner = this;
        batch->next = 0;
        batch->count = taken;
    }
    queue.SetSize(queue.jobs.size(), std::memory_order_relaxed);
    return true;
}

bool JobSystem::TakeOldest(JobQueue& queue, Job& job) {
    // A queue seen empty is passed over without touching its lock, and so is
    // one whose lock is held: queueing behind its owner or another thief would
    // serialise every thief on one queue. The next search looks again.
    if (!queue.nonEmpty.load(std::memory_order_relaxed)) return false;
    std::unique_lock lock(queue.mutex, std::try_to_lock);
    if (!lock.owns_lock()) return false;
    if (queue.jobs.empty() || !IsDone(queue.jobs.front().dependency)) return false;
    queue.jobs.take_front_into(job);
    queue.SetSize(queue.jobs.size(), std::memory_order_relaxed);
    return true;
}

bool JobSystem::TakeJob(uint32_t queueIndex, Job& job, bool* stolen, OwnBatch* batch) {
    const uint32_t m = static_cast<uint32_t>(m_queues.size());
    if (queueIndex >= m) return false;
    if (stolen) *stolen = false;
    if (TakeNewest(*m_queues[queueIndex], job, batch)) return true;
    for (uint32_t k = 1; k < m; ++k) {
        if (TakeOldest(*m_queues[(queueIndex + k) % m], job)) {
            if (stolen) *stolen = true;
            return true;
        }
    }
    return false;
}

bool JobSystem::TryRunOne(uint32_t queueIndex) {
    // The job runs after its queue is unlocked, so pushers and thieves never
    // wait for it, and it may queue more work itself.
    Job job;
    if (!TakeJob(queueIndex, job)) return false;
    Run(job);
    return true;
}

bool JobSystem::SearchBeforeSleeping(uint32_t workerIndex, Job& job, bool* stolen,
                                     std::chrono::steady_clock::duration searchFor) {
    // Work often comes in bursts a few microseconds apart; looking again for a
    // short while costs less than a sleep and a wake-up per burst. After the
    // first few looks the searcher yields between looks, so on a busy machine
    // it gives its core to threads with real work.
    m_searching.fetch_add(1, std::memory_order_seq_cst);
    bool longSearch = searchFor > kSearchBeforeSleep;
    if (longSearch && m_longSearchers.fetch_add(1, std::memory_order_relaxed) >= kLongSearchers) {
        m_longSearchers.fetch_sub(1, std::memory_order_relaxed);
        longSearch = false;
        searchFor = kSearchBeforeSleep;
    }
    bool found = false;
    const auto deadline = std::chrono::steady_clock::now() + searchFor;
    for (uint32_t round = 0; !found && m_running.load(std::memory_order_relaxed); ++round) {
        if (round < kSpinRounds) {
            for (int i = 0; i < kRelaxSpins; ++i) CpuRelax();
        } else {
            if (std::chrono::steady_clock::now() >= deadline) break;
            std::this_thread::yield();
        }
        found = AnyQueued() && TakeJob(workerIndex, job, stolen);
    }
    if (longSearch) m_longSearchers.fetch_sub(1, std::memory_order_relaxed);
    m_searching.fetch_sub(1, std::memory_order_seq_cst);
    return found;
}

bool JobSystem::Sleep(uint32_t workerIndex) {
    // Going back to sleep hands the waking back to the submits; the look
    // under the locks below then catches any job whose submit left it to us.
    EndSubmitWake();
    Parking& parking = *m_parking[workerIndex];
    // Counted before it can be signalled, so the signaller's count-out never
    // comes first.
    m_sleepers.fetch_add(1, std::memory_order_seq_cst);
    parking.state.store(Parking::kAsleep, std::memory_order_seq_cst);
    const Queued queued = LookUnderLocks();
    if (queued != Queued::kRunnable) {
        std::unique_lock lock(parking.mutex);
        const auto woken = [&] {
            return parking.state.load(std::memory_order_seq_cst) != Parking::kAsleep ||
                   !m_running.load(std::memory_order_seq_cst);
        };
        // Queued jobs that wait on a dependency are looked at again every
        // 100 microseconds, since finishing a counter signals nobody. With
        // nothing queued anywhere only a push or Shutdown ends the wait.
        if (queued == Queued::kBlocked) {
            parking.wake.wait_for(lock, kIdleWait, woken);
        } else {
            parking.wake.wait(lock, woken);
        }
    }
    // A signalled worker was counted out by its signaller.
    if (parking.state.exchange(Parking::kAwake, std::memory_order_seq_cst) == Parking::kSignalled) return true;
    m_sleepers.fetch_sub(1, std::memory_order_seq_cst);
    return false;
}

void JobSystem::StartChildWorkers(uint32_t workerIndex) {
    // A tree: worker i creates workers 2i and 2i + 1, so every worker is up
    // after a few creations in a row, and none spends long creating before
    // it takes jobs. Stop joins in index order, parents before children.
    const uint32_t n = m_workerCount;
    for (uint32_t i = 2 * workerIndex; i <= 2 * workerIndex + 1 && i <= n; ++i) {
        if (!m_running.load(std::memory_order_relaxed)) return;
        try {
            m_workers[i - 1] = std::thread([this, i] { WorkerLoop(i); });
        } catch (const std::system_error& e) {
            // The queues of workers that never started are served by the others' steals.
            Log<"Jobs">(LogLevel::Error, "JobSystem::Start: cannot create worker {} of {}: {}", i, n, e.what());
        }
    }
}

void JobSystem::WorkerLoop(uint32_t workerIndex) {
    t_queueIndex = workerIndex;
    platform::SetCurrentThreadName(fmt::format("Worker {}", workerIndex));
    (void)platform::EnsureSignalStack();  // a worker's crash is reported like the main thread's
    StartChildWorkers(workerIndex);
    bool timedOut = false;
    auto stealPause = kStealPause;
    std::chrono::steady_clock::duration searchFor = kSearchBeforeSleep;
    std::chrono::steady_clock::time_point idleFrom;
    while (m_running.load()) {
        Job job;
        bool stolen = false;
        bool found = TakeJob(workerIndex, job, &stolen);
        // After a time-out one look is enough: what is still queued waits on
        // dependencies, and searching for it would only burn the core.
        if (!found && !timedOut) {
            idleFrom = std::chrono::steady_clock::now();
            found = SearchBeforeSleeping(workerIndex, job, &stolen, searchFor);
        }
        if (found) {
            timedOut = false;
            EndSubmitWake();
            if (!stolen) {
                WakeForQueuedJobs();
                Run(job);
                continue;
            }
            // Every steal moves the queue's lock and the job's lines away from
            // the thread that fills that queue. For jobs of a microsecond that
            // costs the filler more than the thief saves it, so after one the
            // thief leaves the queues alone for a while, longer after each
            // such steal in a row. It sleeps through the pause: yielding over
            // and over would, on a machine whose cores are all busy, keep
            // taking time from the threads with real work. Nor does it wake
            // more thieves for such jobs: the filler runs them faster than a
            // woken worker arrives, and each arrival may take the filler's core.
            const auto start = std::chrono::steady_clock::now();
            Run(job);
            const auto end = std::chrono::steady_clock::now();
            if (end - start < kTinyJob) {
                std::this_thread::sleep_for(stealPause);
                stealPause = std::min(stealPause * 2, kMaxStealPause);
            } else {
                stealPause = kStealPause;
                WakeForQueuedJobs();
            }
            continue;
        }
        stealPause = kStealPause;
        // A woken worker wakes more only once it has taken a job worth sharing
        // (above), so a stream of tiny submits wakes one worker, not a cascade.
        timedOut = !Sleep(workerIndex);
        if (!timedOut)
            searchFor = std::chrono::steady_clock::now() - idleFrom < kCloseBursts ? kCloseBursts : kSearchBeforeSleep;
    }
    while (TryRunOne(workerIndex)) {
    }
}

void JobSystem::Wait(const JobCounterRef& counter) {
    if (IsDone(counter)) return;
    const uint32_t queue = CallerQueue();
    OwnBatch& threadBatch = ThisThreadBatch();
    OwnBatch* const batch = threadBatch.Empty() || threadBatch.owner == this ? &threadBatch : nullptr;
    // What is left usually finishes on another thread within microseconds, so
    // spin briefly before yielding: on a busy machine a yield can hand the
    // core to another process for a whole time slice.
    uint32_t idleRounds = 0;
    while (!IsDone(counter)) {
        if (!m_started) break;
        if (batch && !batch->Empty()) {
            batch->RunNext();
            idleRounds = 0;
            continue;
        }
        Job job;
        if (TakeJob(queue, job, nullptr, batch && batch->running == 0 ? batch : nullptr)) {
            Run(job);
            idleRounds = 0;
        } else if (++idleRounds <= kWaitSpinRounds) {
            for (int i = 0; i < kRelaxSpins; ++i) CpuRelax();
        } else {
            std::this_thread::yield();
        }
    }
    // Whatever the batch still holds goes back for the others, or, with the
    // system stopped meanwhile, runs here: it was ready when taken.
    if (!batch || batch->Empty()) return;
    if (m_started) {
        ReturnBatch(queue, *batch);
    } else {
        while (!batch->Empty()) batch->RunNext();
    }
}

void JobSystem::ReturnBatch(uint32_t queueIndex, OwnBatch& batch) {
    JobQueue& queue = *m_queues[queueIndex];
    {
        std::lock_guard lock(queue.mutex);
        // Oldest first, so the newest is at the back again.
        for (uint32_t i = batch.count; i > batch.next; --i) {
            Job* job = batch.Slot(i - 1);
            queue.jobs.push_back(std::move(*job));
            job->~Job();
        }
        queue.SetSize(queue.jobs.size(), std::memory_order_seq_cst);
    }
    batch.next = batch.count = 0;
    WakeForQueuedJobs();
}

size_t JobSystem::PendingJobs(uint32_t queueIndex) const {
    if (queueIndex >= m_queues.size()) return 0;
    JobQueue& queue = *m_queues[queueIndex];
    std::lock_guard lock(queue.mutex);
    return queue.jobs.size();
}

}  // namespace zorv::core
