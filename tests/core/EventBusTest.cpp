/*
 * Tests a typed event bus along its two paths: Publish calls the subscribers of the event's type
 * before it returns, while Enqueue stores a copy that waits for Dispatch. Queued events may come
 * from many threads, but their handlers run on the thread that calls Dispatch. Handlers may
 * subscribe, unsubscribe, publish or enqueue while a delivery is under way, and the tests fix when
 * each of these takes effect. Subscription ids keep rising within a bus, even across Clear.
 */
#include "core/EventBus.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

using zorv::core::EventBus;
using zorv::core::EventTypeId;

namespace {

struct Ping {
    int value;
};
// Has the same layout as Ping, so only the type itself can keep the two apart.
struct Pong {
    int value;
};
// Carries the producer's index and its running number, enough to check each producer's order after
// the events have been mixed.
struct Tagged {
    uint32_t thread;
    uint32_t sequence;
};

}  // namespace

TEST(EventBus, TypeIdsAreStablePerType) {
    const uint32_t ping = EventTypeId<Ping>();
    EXPECT_EQ(EventTypeId<Ping>(), ping);
    EXPECT_NE(EventTypeId<Pong>(), ping);
}

TEST(EventBus, PublishCallsSubscribersInOrder) {
    EventBus bus;
    bus.Publish(Ping{1});  // no subscribers: nothing happens

    std::vector<std::string> calls;
    const uint64_t first = bus.Subscribe<Ping>([&](const Ping& p) { calls.push_back("a" + std::to_string(p.value)); });
    const uint64_t second = bus.Subscribe<Ping>([&](const Ping& p) { calls.push_back("b" + std::to_string(p.value)); });
    bus.Subscribe<Pong>([&](const Pong& p) { calls.push_back("pong"); });
    // Ids start at 1 on a new bus, which leaves 0 free to mean "no subscription".
    EXPECT_EQ(first, 1u);
    EXPECT_EQ(second, first + 1);

    bus.Publish(Ping{7});
    EXPECT_EQ(calls, (std::vector<std::string>{"a7", "b7"}));
}

TEST(EventBus, HandlersMaySubscribeAndPublishDuringDelivery) {
    EventBus bus;
    int late = 0, pongs = 0;
    bool added = false;
    bus.Subscribe<Ping>([&](const Ping&) {
        // Without this check the second Ping would add yet another subscriber.
        if (!added) {
            added = true;
            bus.Subscribe<Ping>([&](const Ping&) { ++late; });
        }
        bus.Publish(Pong{1});
    });
    bus.Subscribe<Pong>([&](const Pong&) { ++pongs; });

    bus.Publish(Ping{0});
    EXPECT_EQ(late, 0) << "a subscription made during delivery joins from the next publication";
    // The nested Publish has already delivered its Pong by the time the outer one returns.
    EXPECT_EQ(pongs, 1);
    bus.Publish(Ping{0});
    EXPECT_EQ(late, 1);
}

TEST(EventBus, DispatchDeliversQueuedCopiesInOrder) {
    EventBus bus;
    std::vector<int> seen;
    bus.Subscribe<Ping>([&](const Ping& p) {
        seen.push_back(p.value);
        // Had this event joined the running Dispatch, 99 would already be in the first result.
        if (p.value == 2) bus.Enqueue(Ping{99});  // waits for the next Dispatch
    });
    {
        Ping local{1};
        bus.Enqueue(local);
        local.value = 1000;  // the queue holds a copy
    }
    bus.Enqueue(Ping{2});
    // Nobody subscribes to Pong here; the event is taken off the queue without effect.
    bus.Enqueue(Pong{5});
    EXPECT_TRUE(seen.empty()) << "queued events wait for Dispatch";

    bus.Dispatch();
    EXPECT_EQ(seen, (std::vector<int>{1, 2}));
    bus.Dispatch();
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 99}));
    bus.Dispatch();
    EXPECT_EQ(seen.size(), 3u);
}

TEST(EventBus, EventsFromManyThreadsArriveOnTheDispatcherInQueueOrder) {
    EventBus bus;
    constexpr uint32_t kThreads = 6, kPerThread = 500;
    const auto dispatcher = std::this_thread::get_id();
    std::vector<Tagged> seen;
    std::atomic<bool> offThread{false};
    // The handler appends without a lock, which holds only because delivery stays on the
    // dispatching thread.
    bus.Subscribe<Tagged>([&](const Tagged& t) {
        if (std::this_thread::get_id() != dispatcher) offThread = true;
        seen.push_back(t);
    });

    std::vector<std::thread> threads;
    for (uint32_t i = 0; i < kThreads; ++i)
        threads.emplace_back([&bus, i] {
            for (uint32_t s = 0; s < kPerThread; ++s) bus.Enqueue(Tagged{i, s});
        });
    // Joining first guarantees that all 6 * 500 = 3000 events are queued, so a single Dispatch
    // must deliver them all.
    for (auto& t : threads) t.join();
    bus.Dispatch();

    EXPECT_FALSE(offThread);
    ASSERT_EQ(seen.size(), size_t(kThreads * kPerThread));
    // Each producer's events keep their own order within the single queue order.
    std::vector<uint32_t> next(kThreads, 0);
    for (const Tagged& t : seen) {
        // Stops the test before a bad index could reach past the end of next.
        ASSERT_LT(t.thread, kThreads);
        EXPECT_EQ(t.sequence, next[t.thread]++);
    }
}

TEST(EventBus, ClearDropsEverythingButKeepsIdsRising) {
    EventBus bus;
    int calls = 0;
    const uint64_t before = bus.Subscribe<Ping>([&](const Ping&) { ++calls; });
    bus.Subscribe<Pong>([&](const Pong&) { ++calls; });
    // Queued before Clear, so the later Dispatch shows that the queue is emptied along with the
    // subscriptions.
    bus.Enqueue(Ping{1});
    bus.Clear();

    bus.Dispatch();
    bus.Publish(Ping{1});
    bus.Publish(Pong{1});
    EXPECT_EQ(calls, 0);
    // Ids before and before + 1 were already handed out. The new one must lie above both, so a
    // stale id kept by a caller cannot remove a newer subscription.
    EXPECT_GT(bus.Subscribe<Ping>([](const Ping&) {}), before + 1);
}

TEST(EventBus, UnsubscribeRemovesOnlyThatSubscription) {
    EventBus bus;
    std::vector<std::string> calls;
    const uint64_t a = bus.Subscribe<Ping>([&](const Ping&) { calls.push_back("a"); });
    bus.Subscribe<Ping>([&](const Ping&) { calls.push_back("b"); });
    bus.Subscribe<Pong>([&](const Pong&) { calls.push_back("pong"); });

    bus.Unsubscribe(a);
    bus.Unsubscribe(a);        // already gone
    bus.Unsubscribe(0);        // never an id
    bus.Unsubscribe(12345);    // unknown
    bus.Publish(Ping{1});
    bus.Publish(Pong{1});
    EXPECT_EQ(calls, (std::vector<std::string>{"b", "pong"}));

    // A handler may unsubscribe itself: the delivery in progress still runs on its copy.
    uint64_t self = 0;
    int selfCalls = 0;
    self = bus.Subscribe<Pong>([&](const Pong&) {
        ++selfCalls;
        bus.Unsubscribe(self);
    });
    bus.Publish(Pong{2});
    bus.Publish(Pong{3});
    EXPECT_EQ(selfCalls, 1);
}
