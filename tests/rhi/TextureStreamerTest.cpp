// The texture streamer on its own: the request queue's merging and order, the
// residency list's budget, and the read jobs started by PumpFrame.

#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <vector>

#include "StreamingTestSupport.h"
#include "rhi/assets/TextureStreamer.h"

using namespace zorv::rhi;
using zorv::test::JobsRunning;
using zorv::test::StreamScratch;
using zorv::test::WaitAll;
using zorv::test::WriteTestTexture;

TEST(MipRequestQueue, RepeatedRequestsMergeIntoTheFinestAndMostUrgent) {
    MipRequestQueue q;
    EXPECT_TRUE(q.Request(5, 3, 1.0f));
    EXPECT_TRUE(q.Request(5, 1, 0.5f));
    const std::vector<MipRequest> pending = q.ListPending();
    ASSERT_EQ(pending.size(), 1u);
    EXPECT_EQ(pending[0].mip, 1u);
    EXPECT_FLOAT_EQ(pending[0].priority, 1.0f);
    EXPECT_EQ(pending[0].sequence, 1u);
}

TEST(MipRequestQueue, PopOrderIsPriorityThenAge) {
    MipRequestQueue q;
    q.Request(1, 0, 2.0f);
    q.Request(2, 0, 2.0f);
    q.Request(3, 0, 9.0f);
    std::vector<uint32_t> order;
    while (auto r = q.PopNext()) order.push_back(r->textureId);
    EXPECT_EQ(order, (std::vector<uint32_t>{3, 1, 2}));
    EXPECT_FALSE(q.PopNext().has_value());
}

TEST(MipRequestQueue, ResidentLevelsRefuseAndCancel) {
    MipRequestQueue q;
    q.Request(7, 0, 1.0f);
    q.SetResidentMip(7, 2);
    EXPECT_FALSE(q.Request(7, 2, 1.0f));
    EXPECT_EQ(q.PendingCount(), 0u) << "the pending request for mip 0 was dropped too";
    EXPECT_FALSE(q.Request(7, 5, 1.0f));
    EXPECT_TRUE(q.Request(7, 1, 1.0f));
    // Covered while it waits: skipped by PopNext, which returns the next one.
    q.Request(8, 4, 0.5f);
    q.SetResidentMip(7, 0);
    auto next = q.PopNext();
    ASSERT_TRUE(next.has_value());
    EXPECT_EQ(next->textureId, 8u);
    q.ClearResidentMip(7);
    EXPECT_EQ(q.ResidentMip(7), kNoResidentMip);
    q.Clear();
    q.Request(9, 0, 1.0f);
    EXPECT_EQ(q.ListPending()[0].sequence, 1u);
}

TEST(TextureResidencyLru, BudgetEvictsOldestFirst) {
    TextureResidencyLru lru;
    lru.SetBudgetBytes(100);
    EXPECT_TRUE(lru.Insert(1, 60).empty());
    EXPECT_TRUE(lru.Insert(2, 30).empty());
    EXPECT_EQ(lru.Insert(3, 40), std::vector<uint32_t>{1});
    EXPECT_EQ(lru.ResidentBytes(), 70u);
    EXPECT_EQ(lru.ListOldestFirst(), (std::vector<uint32_t>{2, 3}));
    // Again under the same id: its bytes are replaced and it becomes the newest.
    EXPECT_TRUE(lru.Insert(2, 10).empty());
    EXPECT_EQ(lru.ListOldestFirst(), (std::vector<uint32_t>{3, 2}));
    EXPECT_EQ(lru.ResidentBytes(), 50u);
    lru.MarkUsed(3);
    EXPECT_EQ(lru.ListOldestFirst(), (std::vector<uint32_t>{2, 3}));
    // One entry bigger than the budget empties the list and stays.
    EXPECT_EQ(lru.Insert(4, 150), (std::vector<uint32_t>{2, 3}));
    EXPECT_EQ(lru.ResidentBytes(), 150u);
    // A lower budget evicts nothing until the next insert.
    lru.SetBudgetBytes(10);
    EXPECT_TRUE(lru.Contains(4));
    EXPECT_TRUE(lru.Remove(4));
    EXPECT_FALSE(lru.Remove(4));
    EXPECT_EQ(lru.ResidentBytes(), 0u);
}

TEST(TextureResidencyLru, ZeroBudgetNeverEvicts) {
    TextureResidencyLru lru;
    for (uint32_t i = 0; i < 100; ++i) EXPECT_TRUE(lru.Insert(i, 1u << 20).empty());
    EXPECT_EQ(lru.Size(), 100u);
    lru.Clear();
    EXPECT_EQ(lru.ResidentBytes(), 0u);
    EXPECT_FALSE(lru.Find(3).has_value());
}

namespace {

struct Delivered {
    std::mutex mutex;
    std::vector<StreamedMip> results;
    StreamedMipCallback Callback() {
        return [this](StreamedMip m) {
            std::lock_guard lock(mutex);
            results.push_back(std::move(m));
        };
    }
};

}  // namespace

TEST(TextureStreamer, PumpFrameStartsNothingWithoutJobsOrBudget) {
    TextureStreamer s;
    s.Register(1, "x.zorvtex", {});
    s.Request(1, 0, 1.0f);
    EXPECT_TRUE(s.PumpFrame(4).empty());  // job system stopped: nothing popped
    EXPECT_EQ(s.Requests().PendingCount(), 1u);
    JobsRunning jobs;
    EXPECT_TRUE(s.PumpFrame(0).empty());
    EXPECT_EQ(s.Requests().PendingCount(), 1u);
}

TEST(TextureStreamer, UnregisteredRequestsAreDroppedButCount) {
    StreamScratch dir;
    const std::string path = WriteTestTexture(dir, "t.zorvtex", 8, 1);
    TextureStreamer s;
    Delivered delivered;
    for (uint32_t id : {1u, 2u, 3u, 4u}) s.Register(id, path, delivered.Callback());
    for (uint32_t id : {1u, 2u, 3u, 4u}) s.Request(id, 1, 1.0f);
    s.Request(90, 0, 5.0f);  // the two most urgent were never registered
    s.Request(91, 0, 6.0f);
    JobsRunning jobs;
    const auto counters = s.PumpFrame(4);
    EXPECT_EQ(counters.size(), 2u);
    EXPECT_EQ(s.Requests().PendingCount(), 2u);
    WaitAll(counters);
    ASSERT_EQ(delivered.results.size(), 2u);
    for (const StreamedMip& m : delivered.results) {
        EXPECT_TRUE(m.ok);
        EXPECT_EQ(m.mip, 1u);
        EXPECT_EQ(m.bytes.size(), 4u * 4 * 4);
        EXPECT_EQ(m.bytes[0], 40 + 30);  // the chain's colour of mip 1
    }
    EXPECT_EQ(s.RegisteredCount(), 4u);
    EXPECT_FALSE(s.Unregister(1));  // its request was served
    EXPECT_TRUE(s.Unregister(3) || s.Unregister(4));
}

TEST(TextureStreamer, FailedReadsStillReachTheCallback) {
    StreamScratch dir;
    const std::string path = WriteTestTexture(dir, "t.zorvtex", 4, 1);  // three levels
    TextureStreamer s;
    Delivered delivered;
    s.Register(1, path, delivered.Callback());
    s.Register(2, dir / "missing.zorvtex", delivered.Callback());
    s.Request(1, 7, 2.0f);  // beyond the file's last level
    s.Request(2, 0, 1.0f);
    JobsRunning jobs;
    WaitAll(s.PumpFrame(4));
    ASSERT_EQ(delivered.results.size(), 2u);
    for (const StreamedMip& m : delivered.results) {
        EXPECT_FALSE(m.ok);
        EXPECT_TRUE(m.bytes.empty());
    }
}

TEST(TextureStreamer, PerFrameRequestsAreNotRepeatedWhileResidentOrInFlight) {
    StreamScratch dir;
    const std::string path = WriteTestTexture(dir, "t.zorvtex", 4, 1);
    TextureStreamer s;
    Delivered delivered;
    s.Register(1, path, delivered.Callback(), 3);
    // Mip 5 of a three-level file is asked for as its last level.
    EXPECT_TRUE(s.RequestMip(1, 5, 1.0f));
    EXPECT_EQ(s.Requests().ListPending()[0].mip, 2u);
    JobsRunning jobs;
    const auto counters = s.PumpFrame(4);
    ASSERT_EQ(counters.size(), 1u);
    EXPECT_EQ(s.InFlightMip(1), 2u);
    EXPECT_FALSE(s.RequestMip(1, 5, 1.0f)) << "the level is being read";
    EXPECT_TRUE(s.RequestMip(1, 0, 1.0f)) << "a finer one is another matter";
    s.Requests().Cancel(1);
    WaitAll(counters);
    s.MarkDelivered(1, 2);
    s.Requests().SetResidentMip(1, 2);
    s.Residency().Insert(1, 16);
    s.Residency().Insert(2, 16);
    EXPECT_FALSE(s.RequestMip(1, 2, 1.0f));
    EXPECT_EQ(s.Residency().ListOldestFirst(), (std::vector<uint32_t>{2, 1})) << "a refused request marks it used";
    EXPECT_TRUE(s.RequestMip(1, 1, 1.0f));
    // Mesh ids without a texture are not queued, so they cannot crowd out the ones that have one.
    EXPECT_FALSE(s.RequestMip(77, 0, 1000.0f));
    EXPECT_EQ(s.Requests().PendingCount(), 1u);
}

// What the editor's Texture Streaming window reads and does: emptying the queue
// keeps the resident table, so a texture already resident is not read again.
TEST(TextureStreamer, ClearingPendingRequestsKeepsWhatIsResidentAndTheToolQueriesReadTheLists) {
    TextureStreamer s;
    s.Register(1, "/nonexistent/a.zorvtex", {}, 0);
    s.Register(2, "/nonexistent/b.zorvtex", {}, 0);
    s.Requests().SetResidentMip(1, 0);
    EXPECT_TRUE(s.Request(2, 1, 0.5f));
    EXPECT_TRUE(s.Request(3, 0, 9.0f));
    const std::vector<MipRequest> pending = s.GetPendingRequests();
    ASSERT_EQ(pending.size(), 2u);
    EXPECT_EQ(pending[0].textureId, 2u);
    EXPECT_LT(pending[0].sequence, pending[1].sequence);
    s.ClearPendingRequests();
    EXPECT_TRUE(s.GetPendingRequests().empty());
    EXPECT_EQ(s.Requests().ResidentMip(1), 0u);
    EXPECT_FALSE(s.RequestMip(1, 0, 1.0f)) << "still resident after the queue was emptied";

    (void)s.Residency().Insert(5, 100);
    (void)s.Residency().Insert(6, 300);
    s.Residency().MarkUsed(5);
    EXPECT_EQ(s.GetLruOrder(), (std::vector<uint32_t>{6, 5}));
    EXPECT_EQ(s.GetResidentBytes(6), 300u);
    EXPECT_EQ(s.GetResidentBytes(42), 0u);
}
