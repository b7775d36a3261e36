// The keyed build queue: keys computed from content, merging of pending
// requests, answers from the cache, and the pumped FIFO with its counters.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/Sha256.h"
#include "world/KeyedBuildQueue.h"
#include "world/LruByteCache.h"

using namespace zorv::app;
using zorv::core::Sha256;

namespace {

// Feeds small requests to a KeyedBuildQueue and checks keys, merging, caching and counters.
// Enqueue puts a request straight among the pending ones and returns its key, while Submit places
// it with a callback in a FIFO that Pump serves. Pump asks the cache first, if there is one, and
// calls the builder on a miss, so the builder's call count shows which requests were really built.
// This helper fixes the builder id, so the keys of its requests differ only by kind and input
// unless a test sets more.
BuildRequest Req(std::string name, std::vector<uint8_t> input, uint8_t kind = 0) {
    BuildRequest r;
    r.name = std::move(name);
    r.input = std::move(input);
    r.builderId = "CellStreamer v1";
    r.kind = kind;
    return r;
}

// Doubles every input byte; counts its calls.
struct CountingBuilder {
    int calls = 0;
    BuildFunction Fn() {
        // The function keeps a pointer to this object, so the builder must outlive every Pump that
        // uses it.
        return [this](const BuildRequest& r) {
            ++calls;
            BuildResult out;
            // The cast keeps the low 8 bits: 200 * 2 = 400 is stored as 144.
            for (uint8_t b : r.input) out.output.push_back(static_cast<uint8_t>(b * 2));
            out.success = true;
            out.message = "built";
            return out;
        };
    }
};

}  // namespace

TEST(KeyedBuildQueue, KeyIsTheHashOfKindBuilderOptionsAndInputHash) {
    const std::string emptyHash = "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855";
    BuildRequest empty = Req("any", {});
    empty.options = "opt";
    EXPECT_EQ(KeyedBuildQueue::ComputeKey(empty), Sha256::ToHex(Sha256::Hash("0|CellStreamer v1|opt|" + emptyHash)));

    // Kind 10 enters as the single character ':' (48 + 10), not as "10".
    const BuildRequest ten = Req("x", {}, 10);
    // The options are empty here, yet both separators around them stay.
    EXPECT_EQ(KeyedBuildQueue::ComputeKey(ten), Sha256::ToHex(Sha256::Hash(":|CellStreamer v1||" + emptyHash)));

    const std::string key = KeyedBuildQueue::ComputeKey(Req("a", {1, 2, 3}));
    EXPECT_EQ(key.size(), 64u);
    // The name is not part of the key, so equal content under two names shares one build.
    EXPECT_EQ(key, KeyedBuildQueue::ComputeKey(Req("other name", {1, 2, 3})));
    EXPECT_NE(key, KeyedBuildQueue::ComputeKey(Req("a", {1, 2, 4})));
    EXPECT_NE(key, KeyedBuildQueue::ComputeKey(Req("a", {1, 2, 3}, 1)));
}

TEST(KeyedBuildQueue, EnqueueMergesEqualKeysButCountsEverySubmission) {
    KeyedBuildQueue queue;
    const std::string k1 = queue.Enqueue(Req("a", {1}));
    const std::string k2 = queue.Enqueue(Req("b", {1}));
    EXPECT_EQ(k1, k2);
    EXPECT_EQ(queue.Pending().size(), 1u);
    EXPECT_EQ(queue.SubmittedCount(), 2u);
    // This resets the submission count along with the list.
    queue.ClearPending();
    EXPECT_TRUE(queue.Pending().empty());
    EXPECT_EQ(queue.SubmittedCount(), 0u);
}

TEST(KeyedBuildQueue, SecondRequestWithSameContentComesFromTheCache) {
    LruByteCache cache;
    KeyedBuildQueue queue(&cache);
    CountingBuilder builder;
    std::vector<BuildResult> seen;
    queue.Submit({Req("first", {3, 4}), [&](const BuildResult& r) { seen.push_back(r); }});
    queue.Submit({Req("second", {3, 4}), [&](const BuildResult& r) { seen.push_back(r); }});
    // Both requests are served in one call, and the first result is already cached when the second
    // is looked up.
    EXPECT_EQ(queue.Pump(builder.Fn(), 4), 2u);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_FALSE(seen[0].fromCache);
    EXPECT_EQ(seen[0].message, "built");
    EXPECT_TRUE(seen[1].fromCache);
    // A cached answer brings back the output but not the builder's message.
    EXPECT_TRUE(seen[1].message.empty());
    EXPECT_EQ(seen[1].output, (std::vector<uint8_t>{6, 8}));
    EXPECT_EQ(seen[0].key, seen[1].key);
    EXPECT_EQ(builder.calls, 1);
    EXPECT_EQ(queue.BuiltCount(), 1u);
    EXPECT_EQ(queue.CacheHitCount(), 1u);
    // Cache hits count as successes: one built plus one hit makes two.
    EXPECT_EQ(queue.SucceededCount(), 2u);
}

TEST(KeyedBuildQueue, PumpServesAtMostMaxCountInOrder) {
    KeyedBuildQueue queue;
    CountingBuilder builder;
    std::vector<std::string> order;
    // i is captured by value because the callbacks run later, in Pump, when the loop variable is
    // gone.
    for (int i = 0; i < 6; ++i)
        queue.Submit({Req("r" + std::to_string(i), {static_cast<uint8_t>(i)}),
                      [&order, i](const BuildResult&) { order.push_back("r" + std::to_string(i)); }});
    EXPECT_EQ(queue.Pump(builder.Fn(), 0), 0u);
    EXPECT_EQ(queue.QueuedCount(), 6u);
    EXPECT_EQ(queue.Pump(builder.Fn(), 4), 4u);
    EXPECT_EQ(order, (std::vector<std::string>{"r0", "r1", "r2", "r3"}));
    EXPECT_EQ(queue.Pump(builder.Fn(), 4), 2u);
    EXPECT_EQ(queue.Pump(builder.Fn(), 4), 0u);  // empty queue
    EXPECT_EQ(order.size(), 6u);
}

TEST(KeyedBuildQueue, FailedBuildsAreCountedAndNeverCached) {
    LruByteCache cache;
    KeyedBuildQueue queue(&cache);
    int callbacks = 0;
    queue.Submit({Req("a", {1}), [&](const BuildResult& r) {
                      ++callbacks;
                      EXPECT_FALSE(r.success);
                  }});
    queue.Submit({Req("b", {2}), {}});  // an empty callback still counts
    EXPECT_EQ(queue.Pump(BuildFunction{}, 4), 2u);  // no builder: every build fails
    // Only the first request has a callback to run, yet both failures are counted below.
    EXPECT_EQ(callbacks, 1);
    EXPECT_EQ(queue.FailedCount(), 2u);
    EXPECT_EQ(queue.SucceededCount(), 0u);
    // A stored failure would be handed to later requests with the same key.
    EXPECT_EQ(cache.Size(), 0u);
}

TEST(KeyedBuildQueue, DirectlyEnqueuedRequestsAreBuiltInThePumpsPass) {
    LruByteCache cache;
    KeyedBuildQueue queue(&cache);
    CountingBuilder builder;
    const std::string direct = queue.Enqueue(Req("direct", {9}));
    int callbacks = 0;
    queue.Submit({Req("queued", {1}), [&](const BuildResult&) { ++callbacks; }});
    // The result counts only requests from the FIFO. The directly enqueued one is built in the
    // same pass without using up the limit of 1, hence two builder calls.
    EXPECT_EQ(queue.Pump(builder.Fn(), 1), 1u);
    EXPECT_EQ(builder.calls, 2);
    EXPECT_EQ(callbacks, 1);
    EXPECT_TRUE(cache.Contains(direct));  // its result was stored, though nobody received it
    EXPECT_TRUE(queue.Pending().empty());
}

TEST(KeyedBuildQueue, ClearQueueAndResetDropWithoutCallbacks) {
    KeyedBuildQueue queue;
    int callbacks = 0;
    for (int i = 0; i < 3; ++i) queue.Submit({Req("r", {static_cast<uint8_t>(i)}), [&](const BuildResult&) { ++callbacks; }});
    // Returns how many requests were dropped; their callbacks never run.
    EXPECT_EQ(queue.ClearQueue(), 3u);
    EXPECT_EQ(callbacks, 0);

    CountingBuilder builder;
    queue.Submit({Req("r", {1}), {}});
    (void)queue.Pump(builder.Fn(), 1);
    queue.Submit({Req("r", {2}), {}});
    (void)queue.Enqueue(Req("p", {3}));
    // By now one request has been built, one waits in the FIFO and one is pending, so Reset has
    // something to clear in each place.
    queue.Reset();
    EXPECT_EQ(queue.QueuedCount(), 0u);
    EXPECT_TRUE(queue.Pending().empty());
    // Counts cannot be negative, so a sum of 0 means that each one is 0.
    EXPECT_EQ(queue.SucceededCount() + queue.FailedCount() + queue.SubmittedCount() + queue.BuiltCount(), 0u);
}
