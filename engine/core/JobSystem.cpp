#include "core/JobSystem.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <exception>
#include <system_error>

#include <fmt/format.h>

#include "core/Log.h"
#include "platform/Thread.h"

namespace zorv::core {

namespace {
// Queue of the calling thread: 0 for every thread but the workers.
thread_local uint32_t t_queueIndex = 0;
constexpr auto kIdleWait = std::chrono::microseconds(100);
}  // namespace

JobSystem::~JobSystem() { Stop(false); }

JobSystem& JobSystem::Instance() {
    static JobSystem system;
    return system;
}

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

    m_running = true;
    m_workers.reserve(n);
    for (uint32_t i = 1; i <= n; ++i) {
        try {
            m_workers.emplace_back([this, i] { WorkerLoop(i); });
        } catch (const std::system_error& e) {
            Log<"Jobs">(LogLevel::Error, "JobSystem::Start: cannot create worker {} of {}: {}", i, n, e.what());
            m_running = false;
            m_wake.notify_all();
            for (auto& t : m_workers) t.join();
            m_workers.clear();
            m_queues.clear();
            m_workerCount = 0;
            return false;
        }
    }
    t_queueIndex = 0;
    m_started = true;
    return true;
}

void JobSystem::Shutdown() { Stop(true); }

void JobSystem::Stop(bool logDropped) {
    if (!m_started) return;
    m_running = false;
    m_wake.notify_all();
    for (auto& t : m_workers) t.join();
    m_workers.clear();

    // Whatever became ready after the last worker's final search runs here.
    while (TryRunOne(0)) {
    }
    // What is left waits on a dependency that nothing can complete any more.
    // Releasing its counters keeps Wait and IsDone from spinning for ever.
    size_t dropped = 0;
    for (auto& queue : m_queues) {
        std::lock_guard lock(queue->mutex);
        for (Job& job : queue->jobs) {
            if (job.counter) job.counter->count.fetch_sub(1);
            ++dropped;
        }
        queue->jobs.clear();
        queue->size = 0;
    }
    m_queues.clear();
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

void JobSystem::Push(uint32_t queueIndex, Job job) {
    JobQueue& queue = *m_queues[queueIndex];
    std::lock_guard lock(queue.mutex);
    queue.jobs.push_back(std::move(job));
    queue.size.store(static_cast<uint32_t>(queue.jobs.size()), std::memory_order_relaxed);
}

JobCounterRef JobSystem::Submit(std::function<void()> work, JobCounterRef dependency) {
    JobCounterRef counter = MakeCounter(1);
    if (!m_started) {
        // No workers to hand it to: run it here when it may run at all.
        if (!IsDone(dependency)) {
            Log<"Jobs">(LogLevel::Error, "JobSystem::Submit: not started and the dependency is not done; job dropped");
            return counter;
        }
        Job job{std::move(work), counter, {}};
        RunLocked(job);
        return counter;
    }
    // No wake-up signal: an idle worker's wait ends only when running is
    // cleared, so a signal here would cost a futex wake per job and change
    // nothing; idle workers look again within 100 microseconds.
    Push(CallerQueue(), Job{std::move(work), counter, std::move(dependency)});
    return counter;
}

JobCounterRef JobSystem::ParallelForChunks(uint32_t begin, uint32_t end, uint32_t chunkSize,
                                           const ChunkFactory& makeChunk, JobCounterRef dependency) {
    if (begin >= end) return MakeCounter(0);
    // 64-bit arithmetic so no range or chunk size can wrap, and chunks large
    // enough that their number fits the signed counter.
    const uint64_t span = uint64_t(end) - begin;
    const uint64_t minChunk = (span + INT32_MAX - 1) / INT32_MAX;
    chunkSize = static_cast<uint32_t>(std::max<uint64_t>({chunkSize, minChunk, 1}));
    const uint32_t chunks = static_cast<uint32_t>((span + chunkSize - 1) / chunkSize);
    JobCounterRef counter = MakeCounter(static_cast<int32_t>(chunks));

    if (!m_started) {
        if (!IsDone(dependency)) {
            Log<"Jobs">(LogLevel::Error,
                        "JobSystem::ParallelFor: not started and the dependency is not done; {} chunk(s) dropped",
                        chunks);
            return counter;
        }
        Job job{makeChunk(begin, end), {}, {}};
        RunLocked(job);
        counter->count = 0;
        return counter;
    }

    const uint32_t queueCount = m_workerCount + 1;
    for (uint32_t g = 0; g < chunks; ++g) {
        const uint32_t first = static_cast<uint32_t>(begin + uint64_t(g) * chunkSize);
        const uint32_t last = static_cast<uint32_t>(std::min<uint64_t>(end, first + uint64_t(chunkSize)));
        Push((g + 1) % queueCount, Job{makeChunk(first, last), counter, dependency});
    }
    return counter;  // no signal, as in Submit
}

void JobSystem::RunLocked(Job& job) {
    // A job that throws still counts down, so nobody waits on it for ever.
    try {
        job.work();
    } catch (const std::exception& e) {
        Log<"Jobs">(LogLevel::Error, "JobSystem: a job threw: {}", e.what());
    } catch (...) {
        Log<"Jobs">(LogLevel::Error, "JobSystem: a job threw an unknown exception");
    }
    if (job.counter) job.counter->count.fetch_sub(1);
}

bool JobSystem::TryRunOne(uint32_t queueIndex) {
    const uint32_t m = static_cast<uint32_t>(m_queues.size());
    if (queueIndex >= m) return false;

    // Own queue, newest first. A job that is not ready stays exactly where it is.
    if (JobQueue& queue = *m_queues[queueIndex]; queue.size.load(std::memory_order_relaxed) != 0) {
        std::lock_guard lock(queue.mutex);
        if (!queue.jobs.empty() && IsDone(queue.jobs.back().dependency)) {
            Job job = std::move(queue.jobs.back());
            queue.jobs.pop_back();
            queue.size.store(static_cast<uint32_t>(queue.jobs.size()), std::memory_order_relaxed);
            RunLocked(job);
            return true;
        }
    }
    // Steal the oldest job of each other queue in turn. A queue seen empty is
    // passed over without touching its lock, and so is one whose lock is held:
    // a job is running from it, and queueing behind that job would serialise
    // every thief on one queue. Either way the next search looks again.
    for (uint32_t k = 1; k < m; ++k) {
        JobQueue& queue = *m_queues[(queueIndex + k) % m];
        if (queue.size.load(std::memory_order_relaxed) == 0) continue;
        std::unique_lock lock(queue.mutex, std::try_to_lock);
        if (!lock.owns_lock()) continue;
        if (!queue.jobs.empty() && IsDone(queue.jobs.front().dependency)) {
            Job job = std::move(queue.jobs.front());
            queue.jobs.pop_front();
            queue.size.store(static_cast<uint32_t>(queue.jobs.size()), std::memory_order_relaxed);
            RunLocked(job);
            return true;
        }
    }
    return false;
}

void JobSystem::WorkerLoop(uint32_t workerIndex) {
    t_queueIndex = workerIndex;
    platform::SetCurrentThreadName(fmt::format("Worker {}", workerIndex));
    while (m_running.load()) {
        if (TryRunOne(workerIndex)) continue;
        std::unique_lock lock(m_wakeMutex);
        m_wake.wait_for(lock, kIdleWait, [this] { return !m_running.load(); });
    }
    while (TryRunOne(workerIndex)) {
    }
}

void JobSystem::Wait(const JobCounterRef& counter) {
    const uint32_t queue = CallerQueue();
    while (!IsDone(counter)) {
        if (!m_started) return;
        if (!TryRunOne(queue)) std::this_thread::yield();
    }
}

size_t JobSystem::PendingJobs(uint32_t queueIndex) const {
    if (queueIndex >= m_queues.size()) return 0;
    JobQueue& queue = *m_queues[queueIndex];
    std::lock_guard lock(queue.mutex);
    return queue.jobs.size();
}

}  // namespace zorv::core
