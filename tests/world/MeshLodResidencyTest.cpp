// Level of detail by distance and the byte-budgeted residency record.

#include <limits>

#include <gtest/gtest.h>

#include "world/MeshLodResidency.h"

using namespace zorv::app;

namespace {

// GetState returns plain numbers. Besides these two, 0 stands for a pair without an entry, as
// after an eviction or a release.
constexpr uint8_t kRequested = 1;
constexpr uint8_t kResident = 2;
constexpr uint64_t MiB = 1048576;

}  // namespace

TEST(ComputeLodLevel, DistanceTable) {
    // The boundaries fit 10 * 40^(k/6) for k = 1, 3 and 5, where 40 is 400 / 10. The levels are
    // thus evenly spaced in the logarithm of the distance, and a distance takes the nearest one.
    const LodStreamingSettings s{10.0f, 400.0f, 0};
    // The level boundaries of four levels lie at about 18.5, 63.2 and 216.3.
    const struct {
        float distance;
        uint32_t levels;
        uint32_t expected;
    } cases[] = {
        {0.0f, 4, 0},    {5.0f, 4, 0},   {10.0f, 4, 0},    {18.4f, 4, 0},  {18.6f, 4, 1},  {63.1f, 4, 1},
        {63.3f, 4, 2},   {100.0f, 4, 2}, {216.2f, 4, 2},   {216.4f, 4, 3}, {400.0f, 4, 3}, {1000.0f, 4, 3},
        {1000.0f, 1, 0}, {50.0f, 0, 0},  {-3.0f, 4, 0},    {200.0f, 2, 1},
        {std::numeric_limits<float>::quiet_NaN(), 4, 3},
    };
    // The odd rows pin the edges: zero levels give 0, a negative distance gives the finest level,
    // and NaN gives the last level, 3.
    for (const auto& c : cases)
        EXPECT_EQ(ComputeLodLevel(c.distance, c.levels, s), c.expected) << c.distance << " / " << c.levels;
}

TEST(MeshLodResidency, SamePairIsQueuedOnce) {
    MeshLodResidency r;
    r.Configure({10, 400, 0});
    r.Request(5, 0, MiB, 3.0f);
    // The pair is already waiting, so this call adds neither a queue element nor an entry, even
    // though the distance differs.
    r.Request(5, 0, MiB, 4.0f);
    EXPECT_EQ(r.Requests().size(), 1u);
    EXPECT_EQ(r.EntryCount(), 1u);
    EXPECT_EQ(r.GetState(5, 0), kRequested);
    EXPECT_EQ(r.ProcessRequests(4), 1u);
    EXPECT_EQ(r.GetState(5, 0), kResident);
    r.Request(5, 0, MiB, 1.0f);  // resident: nothing is queued
    EXPECT_TRUE(r.Requests().empty());
}

TEST(MeshLodResidency, FarthestRequestIsServedFirstTiesInArrivalOrder) {
    MeshLodResidency r;
    r.Configure({10, 400, 0});
    r.Request(1, 0, 10, 5.0f);
    r.Request(2, 3, 10, 500.0f);
    r.Request(3, 1, 10, 50.0f);
    // Mesh 4 ties with mesh 3 at 50 and arrived later, so it must come out behind it: 2 (500), 3,
    // 4, 1 (5).
    r.Request(4, 1, 10, 50.0f);
    ASSERT_EQ(r.Requests().size(), 4u);
    EXPECT_EQ(r.Requests()[0].meshId, 2);
    EXPECT_EQ(r.Requests()[1].meshId, 3);
    EXPECT_EQ(r.Requests()[2].meshId, 4);
    EXPECT_EQ(r.Requests()[3].meshId, 1);
    // The argument caps how many requests are served, so only mesh 2 becomes resident and only its
    // 10 bytes count as used.
    EXPECT_EQ(r.ProcessRequests(1), 1u);
    EXPECT_EQ(r.GetState(2, 3), kResident);
    EXPECT_EQ(r.GetState(1, 0), kRequested);
    EXPECT_EQ(r.UsedBytes(), 10u);
}

TEST(MeshLodResidency, BudgetEvictsTheOldestResident) {
    MeshLodResidency r;
    r.Configure({10, 400, 2 * MiB});
    // Meshes 1 and 2 fill the 2 MiB. Mesh 3 then pushes out mesh 1, which became resident first.
    // The check inside the loop holds after each step, not just at the end.
    for (int32_t mesh = 1; mesh <= 3; ++mesh) {
        r.Request(mesh, 0, MiB, 1.0f);
        r.ProcessRequests(1);
        EXPECT_LE(r.UsedBytes(), 2 * MiB);
    }
    EXPECT_EQ(r.GetState(1, 0), 0);
    EXPECT_EQ(r.GetState(2, 0), kResident);
    EXPECT_EQ(r.GetState(3, 0), kResident);
    EXPECT_EQ(r.CountResident(), 2u);
    EXPECT_EQ(r.UsedBytes(), 2 * MiB);
}

TEST(MeshLodResidency, RequestedEntriesAreNeverEvictedAndOversizedGoesOverBudget) {
    MeshLodResidency r;
    r.Configure({10, 400, MiB});
    r.Request(1, 0, MiB, 10.0f);
    r.Request(2, 0, MiB, 1.0f);
    r.ProcessRequests(1);  // mesh 1 resident, mesh 2 still requested
    // Distance 20 puts mesh 3 ahead of the waiting mesh 2 at distance 1, so the next call serves
    // mesh 3 while mesh 2 is still only requested.
    r.Request(3, 0, 4 * MiB, 20.0f);
    r.ProcessRequests(1);
    // Mesh 1 made room; the still-requested mesh 2 stays; mesh 3 alone exceeds the budget.
    EXPECT_EQ(r.GetState(1, 0), 0);
    EXPECT_EQ(r.GetState(2, 0), kRequested);
    EXPECT_EQ(r.GetState(3, 0), kResident);
    // 4 MiB against a budget of 1 MiB: a mesh larger than the whole budget is still made resident
    // once nothing else can be evicted.
    EXPECT_EQ(r.UsedBytes(), 4 * MiB);
}

TEST(MeshLodResidency, UnlimitedBudgetAndLevelChanges) {
    MeshLodResidency r;
    r.Configure({10, 400, 0});
    for (int32_t mesh = 0; mesh < 500; ++mesh) r.Request(mesh, 0, MiB, 1.0f);
    // ProcessRequests returns how many it served, so zero means the queue is empty. 500 requests
    // take seven batches of 64 and one of 52.
    while (r.ProcessRequests(64) > 0) {
    }
    EXPECT_EQ(r.CountResident(), 500u);
    // The mesh moves from level 0 to level 1: a second entry; the first stays resident.
    r.Request(7, 1, MiB / 2, 1.0f);
    r.ProcessRequests(1);
    // Levels of one mesh are separate entries. Loading level 1 does not release level 0; the
    // caller does that with Release.
    EXPECT_EQ(r.GetState(7, 0), kResident);
    EXPECT_EQ(r.GetState(7, 1), kResident);
}

TEST(MeshLodResidency, ReleaseAndConfigure) {
    MeshLodResidency r;
    r.Configure({10, 400, 0});
    r.Request(1, 2, 300, 1.0f);
    EXPECT_FALSE(r.Release(1, 2));  // only resident entries are released
    r.ProcessRequests(1);
    EXPECT_TRUE(r.Release(1, 2));
    EXPECT_EQ(r.UsedBytes(), 0u);
    EXPECT_EQ(r.GetState(1, 2), 0);
    // After a release the same pair can be requested again. The first residency took use number 1,
    // so this one gets 2.
    r.Request(1, 2, 300, 1.0f);
    r.ProcessRequests(1);
    EXPECT_EQ(r.Find(1, 2)->lastUse, 2u);
    // Configuring again, even with the same values, drops all entries and restarts the use counter
    // at 1.
    r.Configure({10, 400, 0});
    EXPECT_EQ(r.EntryCount(), 0u);
    EXPECT_EQ(r.NextUse(), 1u);
}
