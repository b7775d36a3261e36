#include "core/JobSystem.h"

#include <gtest/gtest.h>

#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "CapturedLog.h"
#include "platform/Thread.h"

using zorv::core::JobCounterRef;
using zorv::core::JobSystem;

namespace {

// Polls a condition without sleeping; gives up after a generous deadline so a
// broken scheduler fails the test instead of hanging it.
template <typename Pred>
bool PollUntil(Pred pred) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!pred()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::yield();
    }
    return true;
}

std::string CurrentThreadName() {
    char name[32] = {};
    pthread_getname_np(pthread_self(), name, sizeof name);
    return name;
}

class JobSystemTest : public ::testing::Test {
protected:
    void TearDown() override { jobs.Shutdown(); }
    JobSystem jobs;
};

}  // namespace

TEST(JobSystemDefaults, WorkerCountFromHardwareThreads) {
    const std::vector<std::pair<uint32_t, uint32_t>> cases = {{8, 7}, {2, 1}, {1, 1}, {0, 1}, {65, 64}};
    for (auto [hardware, workers] : cases) EXPECT_EQ(JobSystem::DefaultWorkerCount(hardware), workers) << hardware;
}

TEST(JobSystemDefaults, CountersAndEmptyHandles) {
    EXPECT_TRUE(JobSystem::IsDone(nullptr));
    EXPECT_TRUE(JobSystem::IsDone(JobSystem::MakeCounter(0)));
    EXPECT_TRUE(JobSystem::IsDone(JobSystem::MakeCounter(-2)));
    EXPECT_FALSE(JobSystem::IsDone(JobSystem::MakeCounter(1)));
}

TEST(JobSystemDefaults, CounterHandlesCountCopiesMovesAndResets) {
    JobCounterRef a = JobSystem::MakeCounter(3);
    EXPECT_EQ(a.use_count(), 1u);
    JobCounterRef b = a;
    EXPECT_EQ(a.use_count(), 2u);
    JobCounterRef c = std::move(b);
    EXPECT_FALSE(b);
    EXPECT_EQ(a.use_count(), 2u);
    c = c;  // a self-assignment keeps the handle
    EXPECT_EQ(a.use_count(), 2u);
    b = a;
    b = JobCounterRef{};
    EXPECT_EQ(a.use_count(), 2u);
    c->count = 1;
    EXPECT_EQ(a->count.load(), 1) << "every handle reaches the one counter";
    c.reset();
    EXPECT_EQ(a.use_count(), 1u);
    EXPECT_EQ(c.use_count(), 0u);
}

TEST(JobSystemDefaults, CountAndHandlesShareAWordWithoutTouchingEachOther) {
    // Counts anywhere in the signed range, set, counted down past zero and
    // back up, leave the handle count alone, and the handles leave the count.
    const std::vector<int32_t> counts = {0, 1, -1, 4096, -4096, INT32_MAX, INT32_MIN + 1};
    for (int32_t value : counts) {
        SCOPED_TRACE(value);
        JobCounterRef a = JobSystem::MakeCounter(value);
        JobCounterRef b = a;
        EXPECT_EQ(a->count.load(), value);
        EXPECT_EQ(a.use_count(), 2u);
        EXPECT_EQ(a->count.fetch_sub(1), value);
        EXPECT_EQ(a->count.load(), static_cast<int32_t>(int64_t(value) - 1));
        EXPECT_EQ(a.use_count(), 2u);
        a->count.fetch_sub(-1);
        EXPECT_EQ(a->count.load(), value);
        b->count = value == INT32_MAX ? 0 : value + 1;
        EXPECT_EQ(a.use_count(), 2u);
        b.reset();
        EXPECT_EQ(a->count.load(), value == INT32_MAX ? 0 : value + 1);
        EXPECT_EQ(a.use_count(), 1u);
    }
}

TEST_F(JobSystemTest, CounterHandlesCopiedAndDroppedOnManyThreadsFreeTheCounterOnce) {
    // The body lives in the counter's block: its token goes when the last
    // handle does, once, whichever thread drops it.
    ASSERT_TRUE(jobs.Start(3));
    for (int round = 0; round < 50; ++round) {
        auto token = std::make_shared<int>(round);
        std::weak_ptr<int> tokenSeen = token;
        JobCounterRef done = jobs.ParallelFor(0, 64, 1, [token](uint32_t) {});
        token.reset();
        std::vector<std::thread> threads;
        for (int t = 0; t < 4; ++t) {
            threads.emplace_back([copy = done] {
                for (int i = 0; i < 1000; ++i) {
                    JobCounterRef again = copy;
                    JobCounterRef moved = std::move(again);
                }
            });
        }
        jobs.Wait(done);
        done.reset();
        for (auto& t : threads) t.join();
        ASSERT_TRUE(PollUntil([&] { return tokenSeen.expired(); })) << "round " << round;
    }
}

TEST_F(JobSystemTest, StartShutdownLifecycle) {
    jobs.Shutdown();  // before Start: nothing
    EXPECT_FALSE(jobs.IsStarted());
    EXPECT_EQ(jobs.WorkerCount(), 0u);

    ASSERT_TRUE(jobs.Start(3));
    EXPECT_TRUE(jobs.IsStarted());
    EXPECT_EQ(jobs.WorkerCount(), 3u);
    ASSERT_TRUE(jobs.Start(5));
    EXPECT_EQ(jobs.WorkerCount(), 3u) << "a second Start changes nothing";

    jobs.Shutdown();
    EXPECT_FALSE(jobs.IsStarted());
    EXPECT_EQ(jobs.WorkerCount(), 0u);

    ASSERT_TRUE(jobs.Start(0));
    EXPECT_EQ(jobs.WorkerCount(), JobSystem::DefaultWorkerCount(zorv::platform::GetHardwareThreadCount()));
    std::atomic<int> ran{0};
    jobs.Wait(jobs.Submit([&] { ++ran; }));
    EXPECT_EQ(ran, 1) << "a restarted system runs jobs on fresh queues";
}

TEST_F(JobSystemTest, ParallelForPlacesOneBlockPerQueueFromWorkerOne) {
    struct Case {
        uint32_t workers, begin, end, chunk;
        std::vector<size_t> perQueue;  // jobs queued, queue 0 first
        int chunks;
    };
    const std::vector<Case> cases = {
        {2, 0, 10, 3, {1, 1, 1}, 4},
        {2, 0, 10, 100, {0, 1, 0}, 1},
        {3, 0, 8, 1, {1, 1, 1, 1}, 8},
        {3, 5, 6, 1, {0, 1, 0, 0}, 1},
        {3, 0, 2, 1, {0, 1, 1, 0}, 2},  // fewer chunks than queues go to the workers from worker 1 on
        {1, 0, 5, 0, {1, 1}, 5},        // a chunk size of 0 acts as 1
        {1, UINT32_MAX - 5, UINT32_MAX, UINT32_MAX, {0, 1}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.workers << " workers [" << c.begin << "," << c.end << ") chunk "
                                        << c.chunk);
        jobs.Shutdown();
        ASSERT_TRUE(jobs.Start(c.workers));
        // Hold every job back so the placement can be read before anything runs.
        JobCounterRef gate = JobSystem::MakeCounter(1);
        const uint32_t count = c.end - c.begin;
        std::vector<std::atomic<int>> visits(count);
        // Each chunk runs its own copy of the body, so the copies count the chunks.
        auto copies = std::make_shared<std::atomic<int>>(0);
        struct Body {
            std::vector<std::atomic<int>>* visits;
            uint32_t begin;
            std::shared_ptr<std::atomic<int>> copies;
            Body(std::vector<std::atomic<int>>* v, uint32_t b, std::shared_ptr<std::atomic<int>> c)
                : visits(v), begin(b), copies(std::move(c)) {}
            Body(const Body& other) : visits(other.visits), begin(other.begin), copies(other.copies) { ++*copies; }
            Body(Body&&) = default;
            void operator()(uint32_t i) const { (*visits)[i - begin].fetch_add(1); }
        };
        JobCounterRef done = jobs.ParallelFor(c.begin, c.end, c.chunk, Body(&visits, c.begin, copies), gate);
        EXPECT_FALSE(JobSystem::IsDone(done));
        for (uint32_t q = 0; q <= c.workers; ++q) EXPECT_EQ(jobs.PendingJobs(q), c.perQueue[q]) << "queue " << q;

        gate->count = 0;
        jobs.Wait(done);
        EXPECT_TRUE(JobSystem::IsDone(done));
        for (uint32_t i = 0; i < count; ++i) EXPECT_EQ(visits[i].load(), 1) << "index " << c.begin + i;
        EXPECT_EQ(copies->load(), c.chunks);
    }
}

TEST_F(JobSystemTest, ParallelForOwnersWalkUpTheirBlockAndThievesTakeFromItsEnd) {
    // Worker 1 is kept busy, so the caller runs every chunk: its own block
    // [3, 5) first and upwards, then worker 1's block [0, 3) from its end.
    ASSERT_TRUE(jobs.Start(1));
    std::atomic<bool> started{false}, release{false};
    JobCounterRef blocker = jobs.Submit([&] {
        started = true;
        while (!release) std::this_thread::yield();
    });
    while (!started) std::this_thread::yield();
    std::vector<uint32_t> order;
    JobCounterRef done = jobs.ParallelFor(0, 5, 1, [&](uint32_t i) { order.push_back(i); });
    jobs.Wait(done);
    release = true;
    jobs.Wait(blocker);
    EXPECT_EQ(order, (std::vector<uint32_t>{3, 4, 2, 1, 0}));
}

TEST_F(JobSystemTest, ParallelForChunksKeepTheCounterAndBodyUntilTheLastIsGone) {
    // Many chunks claimed by a few jobs, each holding handles of its own;
    // none may let go early or keep anything after.
    constexpr uint32_t kItems = 300;
    ASSERT_TRUE(jobs.Start(3));
    // The body lives in the counter's block, so its token goes exactly when the counter does.
    JobCounterRef gate = JobSystem::MakeCounter(1);
    auto token = std::make_shared<int>(7);
    std::weak_ptr<int> tokenSeen = token;
    std::vector<std::atomic<int>> visits(kItems);
    JobCounterRef done =
        jobs.ParallelFor(0, kItems, 1, [&visits, token](uint32_t i) { visits[i].fetch_add(*token == 7 ? 1 : 100); }, gate);
    token.reset();
    EXPECT_EQ(done.use_count(), 4 + 1) << "the job queued on each of the 4 queues holds the counter";
    EXPECT_EQ(gate.use_count(), 4 + 1) << "the job queued on each of the 4 queues holds its dependency";
    done.reset();  // only the queued jobs hold the counter now
    EXPECT_FALSE(tokenSeen.expired()) << "the body lives as long as a chunk may run it";

    gate->count = 0;
    ASSERT_TRUE(PollUntil([&] { return tokenSeen.expired(); })) << "a job kept the counter after running";
    for (uint32_t i = 0; i < kItems; ++i) EXPECT_EQ(visits[i].load(), 1) << "index " << i;
    EXPECT_EQ(gate.use_count(), 1) << "a job kept its dependency after running";

    // Jobs that Shutdown drops leave the loop done and let go as well.
    zorv::test::CapturedLog log;
    JobCounterRef never = JobSystem::MakeCounter(1);
    auto droppedToken = std::make_shared<int>(0);
    std::weak_ptr<int> droppedSeen = droppedToken;
    JobCounterRef dropped = jobs.ParallelFor(
        0, kItems, 1, [&visits, droppedToken](uint32_t i) { visits[i].fetch_add(1); }, never);
    droppedToken.reset();
    jobs.Shutdown();
    EXPECT_TRUE(JobSystem::IsDone(dropped));
    EXPECT_EQ(dropped.use_count(), 1) << "dropped jobs kept the counter";
    dropped.reset();
    EXPECT_TRUE(droppedSeen.expired());
    EXPECT_EQ(never.use_count(), 1) << "dropped jobs kept their dependency";
    for (uint32_t i = 0; i < kItems; ++i) EXPECT_EQ(visits[i].load(), 1) << "index " << i;
}

TEST_F(JobSystemTest, EmptyRangeQueuesNothing) {
    ASSERT_TRUE(jobs.Start(2));
    bool called = false;
    JobCounterRef done = jobs.ParallelFor(5, 5, 4, [&](uint32_t) { called = true; });
    EXPECT_TRUE(JobSystem::IsDone(done));
    jobs.Wait(done);
    jobs.Wait(nullptr);
    for (uint32_t q = 0; q <= 2; ++q) EXPECT_EQ(jobs.PendingJobs(q), 0u);
    EXPECT_FALSE(called);
}

TEST_F(JobSystemTest, ParallelForComputesEveryItem) {
    ASSERT_TRUE(jobs.Start(4));
    constexpr uint32_t kItems = 100000;
    std::vector<uint64_t> out(kItems, 0);
    jobs.Wait(jobs.ParallelFor(0, kItems, 997, [&](uint32_t i) { out[i] = uint64_t(i) * i; }));
    for (uint32_t i = 0; i < kItems; ++i) ASSERT_EQ(out[i], uint64_t(i) * i) << i;
}

TEST_F(JobSystemTest, SubmittedJobsLandOnQueueZeroFromAnyNonWorker) {
    ASSERT_TRUE(jobs.Start(2));
    JobCounterRef gate = JobSystem::MakeCounter(1);
    jobs.Submit([] {}, gate);
    std::thread other([&] { jobs.Submit([] {}, gate); });
    other.join();
    EXPECT_EQ(jobs.PendingJobs(0), 2u);
    EXPECT_EQ(jobs.PendingJobs(1), 0u);
    EXPECT_EQ(jobs.PendingJobs(2), 0u);
    gate->count = 0;
    EXPECT_TRUE(PollUntil([&] { return jobs.PendingJobs(0) == 0; }));
}

TEST_F(JobSystemTest, OwnQueueNewestFirstAndBlockedJobsStayPut) {
    ASSERT_TRUE(jobs.Start(2));
    // Queue 0 holds [blocked, ready]. Workers steal only the front, which is
    // blocked, so only the owner reaches the ready job at the back.
    JobCounterRef gate = JobSystem::MakeCounter(1);
    std::atomic<bool> blockedRan{false};
    std::thread::id readyThread;
    JobCounterRef blocked = jobs.Submit([&] { blockedRan = true; }, gate);
    JobCounterRef ready = jobs.Submit([&] { readyThread = std::this_thread::get_id(); });

    EXPECT_TRUE(jobs.TryRunOne(0));
    EXPECT_TRUE(JobSystem::IsDone(ready));
    EXPECT_EQ(readyThread, std::this_thread::get_id());

    EXPECT_FALSE(jobs.TryRunOne(0)) << "the blocked job is passed over";
    EXPECT_EQ(jobs.PendingJobs(0), 1u) << "and left where it was";
    EXPECT_FALSE(blockedRan);

    gate->count = 0;
    jobs.Wait(blocked);
    EXPECT_TRUE(blockedRan);
}

TEST_F(JobSystemTest, DependenciesOrderAChain) {
    ASSERT_TRUE(jobs.Start(3));
    std::mutex mutex;
    std::vector<int> order;
    auto record = [&](int v) {
        return [&, v] {
            std::lock_guard lock(mutex);
            order.push_back(v);
        };
    };
    JobCounterRef a = jobs.Submit(record(1));
    JobCounterRef b = jobs.ParallelFor(0, 4, 1, [&](uint32_t) { record(2)(); }, a);
    JobCounterRef c = jobs.Submit(record(3), b);
    jobs.Wait(c);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 2, 2, 2, 3}));
}

TEST_F(JobSystemTest, ShutdownRightAfterStartEndsEveryWorkerStillBeingCreated) {
    // The workers create each other: a shutdown may come while they are
    // still at it, and must neither hang nor leave a thread behind.
    for (int round = 0; round < 20; ++round) {
        ASSERT_TRUE(jobs.Start(16)) << "round " << round;
        std::atomic<int> ran{0};
        if (round % 2 == 1) jobs.Submit([&] { ran.fetch_add(1); });
        jobs.Shutdown();
        EXPECT_FALSE(jobs.IsStarted());
        EXPECT_EQ(ran.load(), round % 2) << "round " << round << ": a ready job runs before the shutdown ends";
    }
}

TEST_F(JobSystemTest, WorkersAreNamed) {
    constexpr uint32_t kWorkers = 3;
    ASSERT_TRUE(jobs.Start(kWorkers));
    std::mutex mutex;
    std::vector<std::string> names;
    const auto main = std::this_thread::get_id();
    JobCounterRef done = jobs.ParallelFor(0, 64, 1, [&](uint32_t) {
        if (std::this_thread::get_id() == main) return;
        std::lock_guard lock(mutex);
        names.push_back(CurrentThreadName());
    });
    EXPECT_TRUE(PollUntil([&] { return JobSystem::IsDone(done); }));  // only workers run them
    ASSERT_FALSE(names.empty());
    for (const std::string& name : names) {
        bool known = false;
        for (uint32_t i = 1; i <= kWorkers; ++i) known |= name == "Worker " + std::to_string(i);
        EXPECT_TRUE(known) << name;
    }
}

TEST_F(JobSystemTest, ManySubmittersAndWaitersAtOnce) {
    ASSERT_TRUE(jobs.Start(3));
    constexpr int kThreads = 4, kJobs = 300;
    std::atomic<int> total{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&] {
            std::vector<JobCounterRef> counters;
            for (int j = 0; j < kJobs; ++j) counters.push_back(jobs.Submit([&] { total.fetch_add(1); }));
            for (auto& c : counters) jobs.Wait(c);
        });
    }
    for (auto& t : threads) t.join();
    EXPECT_EQ(total.load(), kThreads * kJobs);
}

TEST_F(JobSystemTest, EveryJobRunsExactlyOnceUnderManyPushersAndThieves) {
    // Non-worker threads fill queue 0 while workers push into their own
    // queues from inside jobs and steal from each other; every job marks its
    // own slot, so a job run twice or lost shows, not just a wrong total.
    // Bursts are deeper than a queue's first ring, so pushes and steals also
    // cross its wrap and growth.
    ASSERT_TRUE(jobs.Start(6));
    constexpr int kThreads = 6, kOuter = 400, kInner = 3, kRounds = 4;
    constexpr int kPerThread = kOuter * (1 + kInner);
    std::vector<std::atomic<int>> runs(static_cast<size_t>(kThreads) * kPerThread * kRounds);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int round = 0; round < kRounds; ++round) {
                const size_t base = (static_cast<size_t>(round) * kThreads + t) * kPerThread;
                std::vector<JobCounterRef> counters;
                counters.reserve(kOuter);
                for (int j = 0; j < kOuter; ++j) {
                    const size_t slot = base + static_cast<size_t>(j) * (1 + kInner);
                    counters.push_back(jobs.Submit([&, slot, j] {
                        runs[slot].fetch_add(1);
                        // Queued on the running worker's own queue (queue 0 off a worker).
                        JobCounterRef inner = jobs.ParallelFor(
                            0, kInner, 1, [&, slot](uint32_t i) { runs[slot + 1 + i].fetch_add(1); });
                        if (j % 2 == 0) jobs.Wait(inner);  // the rest finish on their own
                    }));
                }
                for (const auto& c : counters) jobs.Wait(c);
            }
        });
    }
    for (auto& t : threads) t.join();
    // Inner jobs left unwaited are still counted in before the check.
    const bool allRan = PollUntil([&] {
        for (const auto& r : runs)
            if (r.load() == 0) return false;
        return true;
    });
    size_t never = 0;
    for (const auto& r : runs) never += r.load() == 0;
    std::string queued;
    for (uint32_t q = 0; q <= jobs.WorkerCount(); ++q) queued += " " + std::to_string(jobs.PendingJobs(q));
    if (!allRan) jobs.Shutdown();  // runs what is stranded while `runs` still exists
    ASSERT_TRUE(allRan) << never << " job(s) never ran; queued per queue:" << queued << "; workers asleep "
                        << jobs.SleepingWorkers();
    size_t wrong = 0;
    for (const auto& r : runs) wrong += r.load() != 1;
    EXPECT_EQ(wrong, 0u);
    // A loop's jobs that found its chunks all taken by others are still run
    // by the workers, with nobody waiting, and leave no queue holding them.
    const bool drained = PollUntil([&] {
        for (uint32_t q = 0; q <= jobs.WorkerCount(); ++q)
            if (jobs.PendingJobs(q) != 0) return false;
        return true;
    });
    EXPECT_TRUE(drained);
}

TEST_F(JobSystemTest, JobsMayQueueAndWaitForMoreJobs) {
    // A job that queues work onto its own thread's queue and waits for it.
    ASSERT_TRUE(jobs.Start(2));
    std::atomic<int> inner{0};
    JobCounterRef outer = jobs.ParallelFor(0, 8, 1, [&](uint32_t) {
        jobs.Wait(jobs.Submit([&] { inner.fetch_add(1); }));
        jobs.Wait(jobs.ParallelFor(0, 4, 1, [&](uint32_t) { inner.fetch_add(1); }));
    });
    jobs.Wait(outer);
    EXPECT_EQ(inner.load(), 8 * 5);
}

// Keeps the only worker in a job of its own until released, so the caller's
// queue is served by the caller alone.
class HeldWorker {
public:
    explicit HeldWorker(JobSystem& jobs) : m_jobs(jobs) {
        m_job = jobs.Submit([this] {
            m_started = true;
            PollUntil([this] { return m_released.load(); });
        });
        held = PollUntil([this] { return m_started.load(); });  // only the worker can have taken it
    }
    ~HeldWorker() {
        m_released = true;
        m_jobs.Wait(m_job);
    }
    bool held = false;

private:
    JobSystem& m_jobs;
    JobCounterRef m_job;
    std::atomic<bool> m_started{false}, m_released{false};
};

TEST_F(JobSystemTest, AWaitRunsItsOwnJobsNewestFirstAndLeavesTheRestQueued) {
    // A deep queue lets the caller take several of its newest jobs at once;
    // whatever it took beyond its counter's job goes back, in order.
    ASSERT_TRUE(jobs.Start(1));
    HeldWorker worker(jobs);
    ASSERT_TRUE(worker.held);
    constexpr int kJobs = 64;
    std::vector<int> order;
    std::vector<JobCounterRef> counters;
    for (int i = 0; i < kJobs; ++i) counters.push_back(jobs.Submit([&order, i] { order.push_back(i); }));
    jobs.Wait(counters[kJobs - 1]);
    EXPECT_EQ(order, std::vector<int>{kJobs - 1});
    EXPECT_EQ(jobs.PendingJobs(0), size_t(kJobs - 1));
    jobs.Wait(counters[kJobs - 2]);
    EXPECT_EQ(order, (std::vector<int>{kJobs - 1, kJobs - 2}));
    jobs.Wait(counters[0]);
    ASSERT_EQ(order.size(), size_t(kJobs));
    for (int i = 0; i < kJobs; ++i) EXPECT_EQ(order[i], kJobs - 1 - i);
}

TEST_F(JobSystemTest, JobsMayWaitForJobsTheirCallerTookAlong) {
    // The caller takes the newest job and a few after it out of the queue at
    // once. Of those, one waits for another it took, which only the waiting
    // job's own Wait can run with the worker held, and the next waits for a
    // job still queued, so a Wait inside a job it took goes back to the queue.
    ASSERT_TRUE(jobs.Start(1));
    HeldWorker worker(jobs);
    ASSERT_TRUE(worker.held);
    constexpr int kJobs = 48;
    std::atomic<int> ran{0};
    std::vector<JobCounterRef> counters(kJobs);
    bool tookAlongDone = false, queuedDone = false;
    for (int i = 0; i < kJobs; ++i) {
        if (i == kJobs - 3) {
            counters[i] = jobs.Submit([&] {
                jobs.Wait(counters[20]);
                queuedDone = JobSystem::IsDone(counters[20]);
            });
        } else if (i == kJobs - 2) {
            counters[i] = jobs.Submit([&] {
                jobs.Wait(counters[kJobs - 5]);
                tookAlongDone = JobSystem::IsDone(counters[kJobs - 5]);
            });
        } else {
            counters[i] = jobs.Submit([&ran] { ran.fetch_add(1); });
        }
    }
    jobs.Wait(counters[kJobs - 2]);
    EXPECT_TRUE(tookAlongDone);
    EXPECT_TRUE(queuedDone);
    for (const JobCounterRef& c : counters) jobs.Wait(c);
    EXPECT_EQ(ran.load(), kJobs - 2);
    EXPECT_EQ(jobs.PendingJobs(0), 0u);
}

TEST_F(JobSystemTest, SubmittingNeverWaitsForARunningJob) {
    // The first job ends only once the second Submit has returned. A Submit
    // that waited for the running job would leave it to give up at its
    // deadline instead.
    ASSERT_TRUE(jobs.Start(2));
    std::atomic<bool> started{false}, released{false}, sawRelease{false};
    JobCounterRef first = jobs.Submit([&] {
        started = true;
        sawRelease = PollUntil([&] { return released.load(); });
    });
    ASSERT_TRUE(PollUntil([&] { return started.load(); }));  // only a worker can have taken it
    JobCounterRef second = jobs.Submit([] {});
    released = true;
    jobs.Wait(first);
    jobs.Wait(second);
    EXPECT_TRUE(sawRelease);
}

TEST_F(JobSystemTest, IdleWorkersSleepUntilWorkIsQueued) {
    constexpr uint32_t kWorkers = 3;
    ASSERT_TRUE(jobs.Start(kWorkers));
    auto allAsleep = [&] { return jobs.SleepingWorkers() == kWorkers; };
    std::atomic<int> ran{0};
    auto count = [&](uint32_t) { ran.fetch_add(1); };
    // Nobody waits on these counters, so only a woken worker can run the jobs.
    struct Case {
        const char* what;
        std::function<JobCounterRef()> queue;
        int runs;
    };
    const std::vector<Case> cases = {
        {"Submit", [&] { return jobs.Submit([&] { count(0); }); }, 1},
        {"ParallelFor", [&] { return jobs.ParallelFor(0, 16, 1, count); }, 16},
        {"Submit from another thread",
         [&] {
             JobCounterRef counter;
             std::thread other([&] { counter = jobs.Submit([&] { count(0); }); });
             other.join();
             return counter;
         },
         1},
        // Only some submits of a stream signal a sleeper; the rest must still run.
        {"A stream of submits",
         [&] {
             JobCounterRef all = JobSystem::MakeCounter(40);
             for (int j = 0; j < 40; ++j) jobs.Submit([&, all] {
                 count(0);
                 all->count.fetch_sub(1);
             });
             return all;
         },
         40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(PollUntil(allAsleep)) << "with nothing queued every worker sleeps";
        const int before = ran.load();
        JobCounterRef done = c.queue();
        EXPECT_TRUE(PollUntil([&] { return JobSystem::IsDone(done); }));
        EXPECT_EQ(ran.load() - before, c.runs);
    }

    // Finishing a dependency signals nobody; sleepers look again while a job waits on one.
    ASSERT_TRUE(PollUntil(allAsleep));
    JobCounterRef gate = JobSystem::MakeCounter(1);
    JobCounterRef gated = jobs.Submit([&] { count(0); }, gate);
    ASSERT_TRUE(PollUntil(allAsleep));
    gate->count = 0;
    EXPECT_TRUE(PollUntil([&] { return JobSystem::IsDone(gated); }));
}

TEST_F(JobSystemTest, ThrowingJobStillCountsDown) {
    ASSERT_TRUE(jobs.Start(2));
    std::atomic<int> ran{0};
    struct Case {
        const char* what;
        std::function<JobCounterRef()> queue;
        int runs;  // items that run besides the one that throws
    };
    const std::vector<Case> cases = {
        {"Submit", [&] { return jobs.Submit([] { throw std::runtime_error("boom"); }); }, 0},
        // A chunk that throws ends only itself: the job claiming it goes on to the next.
        {"ParallelFor", [&] {
             return jobs.ParallelFor(0, 40, 1, [&](uint32_t i) {
                 if (i == 7) throw std::runtime_error("boom");
                 ran.fetch_add(1);
             });
         }, 39},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        zorv::test::CapturedLog log;
        ran = 0;
        JobCounterRef counter = c.queue();
        jobs.Wait(counter);
        EXPECT_TRUE(JobSystem::IsDone(counter));
        EXPECT_EQ(ran.load(), c.runs);
        bool logged = false;
        for (const auto& line : log.Lines())
            logged |= line.category == "Jobs" && line.message.find("boom") != std::string::npos;
        EXPECT_TRUE(logged);
        std::atomic<int> after{0};
        jobs.Wait(jobs.Submit([&] { ++after; }));
        EXPECT_EQ(after, 1);
    }
}

TEST_F(JobSystemTest, ShutdownRunsReadyJobsAndReleasesBlockedOnes) {
    zorv::test::CapturedLog log;
    ASSERT_TRUE(jobs.Start(2));
    JobCounterRef never = JobSystem::MakeCounter(1);
    JobCounterRef gate = JobSystem::MakeCounter(1);
    std::atomic<int> readyRan{0}, blockedRan{0};

    std::vector<JobCounterRef> ready;
    for (int i = 0; i < 20; ++i) ready.push_back(jobs.Submit([&] { ++readyRan; }, gate));  // queue 0
    ready.push_back(jobs.ParallelFor(0, 30, 5, [&](uint32_t) { ++readyRan; }, gate));     // every queue
    JobCounterRef blocked = jobs.Submit([&] { ++blockedRan; }, never);
    JobCounterRef chained = jobs.Submit([&] { ++blockedRan; }, blocked);

    gate->count = 0;  // released just before shutdown: these must still run
    jobs.Shutdown();

    EXPECT_EQ(readyRan.load(), 20 + 30);
    for (auto& c : ready) EXPECT_TRUE(JobSystem::IsDone(c));
    EXPECT_EQ(blockedRan.load(), 0) << "jobs whose dependency never completes are dropped";
    EXPECT_TRUE(JobSystem::IsDone(blocked));
    EXPECT_TRUE(JobSystem::IsDone(chained));

    // The fault this guards against: Wait spinning for ever after Shutdown.
    jobs.Wait(blocked);
    jobs.Wait(JobSystem::MakeCounter(3));

    bool warned = false;
    for (const auto& line : log.Lines())
        warned |= line.level == uint8_t(zorv::core::LogLevel::Warning) &&
                  line.message.find("dropped 2 job(s)") != std::string::npos;
    EXPECT_TRUE(warned);
}

TEST(JobSystemStopped, CallsWithoutWorkersNeverHang) {
    zorv::test::CapturedLog log;
    JobSystem jobs;
    int ran = 0;
    JobCounterRef c = jobs.Submit([&] { ++ran; });
    EXPECT_EQ(ran, 1) << "run on the caller when there are no workers";
    EXPECT_TRUE(JobSystem::IsDone(c));

    std::vector<int> seen;
    JobCounterRef p = jobs.ParallelFor(2, 6, 2, [&](uint32_t i) { seen.push_back(int(i)); });
    EXPECT_EQ(seen, (std::vector<int>{2, 3, 4, 5}));
    EXPECT_TRUE(JobSystem::IsDone(p));

    JobCounterRef blocked = jobs.Submit([&] { ++ran; }, JobSystem::MakeCounter(1));
    EXPECT_EQ(ran, 1);
    EXPECT_FALSE(JobSystem::IsDone(blocked)) << "a dropped job is not reported done";
    jobs.Wait(blocked);
    EXPECT_FALSE(jobs.TryRunOne(0));
    EXPECT_EQ(jobs.PendingJobs(0), 0u);
    EXPECT_FALSE(log.Lines().empty());
}
