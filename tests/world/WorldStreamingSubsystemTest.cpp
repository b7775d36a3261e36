// World streaming over real cell files: a camera moves across a grid of cell
// documents and the tests check which cells are loaded, which entities are
// queued for release and when the tickets go, the level of detail chosen at
// each distance, the residency budget, refused cell files, the console
// command and the project settings.

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "WorldTestSupport.h"
#include "world/Components.h"
#include "world/FixedText.h"
#include "world/SceneFile.h"
#include "world/World.h"
#include "world/WorldSettings.h"
#include "world/WorldStreamingSubsystem.h"

using namespace zorv;
using namespace zorv::app;
using zorv::core::World;
using zorv::test::CapturedLog;
using zorv::test::ScratchDir;

namespace {

// One entity as a test describes it. WriteCell gives it a transform and a name, and a mesh only if
// meshID is not 0; without a mesh, visible has no effect.
struct CellEntity {
    std::string name;
    glm::vec3 position{0.0f};
    uint32_t meshID = 0;  // 0: no mesh component
    bool visible = true;
};

// Writes a cell document the way the editor saves scenes.
void WriteCell(const ScratchDir& dir, int32_t x, int32_t z, const std::vector<CellEntity>& entities) {
    // A throwaway world, so that writing the file adds nothing to the world under test.
    World w;
    for (const CellEntity& c : entities) {
        const EntityID e = w.CreateEntity();
        Transform t;
        t.position = c.position;
        w.AddComponent(e, t);
        NameComponent n;
        core::CopyText(n.name, c.name.c_str());
        w.AddComponent(e, n);
        if (c.meshID != 0) {
            MeshComponent m;
            m.meshID = c.meshID;
            m.visible = c.visible;
            w.AddComponent(e, m);
        }
    }
    // A failed ASSERT here leaves only this helper; the calling test carries on.
    ASSERT_TRUE(core::SaveScene(w, dir / CellFileName(x, z)));
}

// Three entities in the middle of the cell, named after it.
std::vector<CellEntity> ThreeIn(int32_t x, int32_t z, float cellSize = 100.0f) {
    std::vector<CellEntity> out;
    // With the default size, cell (0,0) gets x = 30, 50 and 70 at z = 50. The mesh ID of 0 keeps
    // these entities out of the level-of-detail work.
    for (int i = 0; i < 3; ++i) {
        out.push_back({"c" + std::to_string(x) + "_" + std::to_string(z) + "_" + std::to_string(i),
                       glm::vec3((x + 0.3f + 0.2f * i) * cellSize, 0.0f, (z + 0.5f) * cellSize), 0});
    }
    return out;
}

// Reduces the loaded cells to their coordinates. As a set it ignores the order in which they are
// reported.
std::set<std::pair<int32_t, int32_t>> Loaded(const WorldStreamingSubsystem& s) {
    std::set<std::pair<int32_t, int32_t>> out;
    for (const LoadedCellInfo& c : s.GetLoadedCells()) out.insert({c.x, c.z});
    return out;
}

// The (2 * ring + 1) squared cells wanted around a centre, built independently of the grid so the
// tests do not check it against itself.
std::set<std::pair<int32_t, int32_t>> Square(int32_t cx, int32_t cz, int32_t ring) {
    std::set<std::pair<int32_t, int32_t>> out;
    for (int32_t z = cz - ring; z <= cz + ring; ++z)
        for (int32_t x = cx - ring; x <= cx + ring; ++x) out.insert({x, z});
    return out;
}

// Gives a default EntityID when no entity has the name, which the tests recognise through
// IsValid(). With several matches, the last one visited wins.
EntityID FindByName(World& w, const std::string& name) {
    EntityID found{};
    w.Each<NameComponent>([&](EntityID e, NameComponent& n) {
        if (core::TextOf(n.name) == name) found = e;
    });
    return found;
}

// Stands in for the texture streamer by writing down what it is asked. RequestMip always accepts
// and PumpFrame returns no jobs, so there is no background work to wait for. Both lists grow over
// the whole test, not per tick.
class FakeMipStreamer final : public ITextureMipStreamer {
public:
    struct Call {
        uint32_t id, mip;
        float priority;
    };
    bool RequestMip(uint32_t id, uint32_t mip, float priority) override {
        calls.push_back({id, mip, priority});
        return true;
    }
    std::vector<core::JobCounterRef> PumpFrame(uint32_t maxCount) override {
        pumps.push_back(maxCount);
        return {};
    }
    std::vector<Call> calls;
    std::vector<uint32_t> pumps;
};

class WorldStreaming : public ::testing::Test {
protected:
    WorldStreaming() {
        auto fake = std::make_unique<FakeMipStreamer>();
        // Ownership moves to the subsystem on the next line. This raw pointer is kept to read the
        // recorded calls and is good only while the subsystem holds the fake.
        mips = fake.get();
        streaming.SetTextureStreamer(std::move(fake));
    }
    // Repeats the tick with an unmoved camera, to work off operations that exceed the limit of one
    // tick.
    void TickN(const glm::vec3& camera, int n) {
        for (int i = 0; i < n; ++i) streaming.Tick(world, camera);
    }

    // Members are built in this order and destroyed in reverse: the log exists before the others
    // and outlives them, and the world outlives the streaming that refers to its entities.
    CapturedLog log;
    ScratchDir dir;
    World world;
    WorldStreamingSubsystem streaming;
    FakeMipStreamer* mips = nullptr;
};

}  // namespace

TEST_F(WorldStreaming, CameraFlightLoadsTheRingAndReleasesWhatItLeaves) {
    // A 6 x 3 strip of cells, x -1..4, z -1..1; cell (4, 1) has no file.
    for (int32_t z = -1; z <= 1; ++z)
        for (int32_t x = -1; x <= 4; ++x)
            if (!(x == 4 && z == 1)) WriteCell(dir, x, z, ThreeIn(x, z));
    // The trailing slash is given on purpose; the stored folder must come back without it.
    streaming.Enable(dir.Path().string() + "/", 100.0f, 1);
    EXPECT_EQ(streaming.GetCellFolder(), dir.Path().string());

    glm::vec3 camera(50.0f, 10.0f, 50.0f);
    TickN(camera, 3);  // nine loads, four per tick
    EXPECT_EQ(Loaded(streaming), Square(0, 0, 1));
    EXPECT_EQ(world.GetEntityCount(), 27u);
    EXPECT_TRUE(log.Contains("Streamed in cell (0,0) - 3 entities"));

    uint64_t released = streaming.GetReleasedTicketCount();
    for (int32_t cell = 1; cell <= 3; ++cell) {
        // Jumps to the middle of the next cell, x = 150, 250 and 350, so each step swaps exactly
        // one column of the ring.
        camera.x = 50.0f + 100.0f * cell;
        const size_t waitingBefore = streaming.GetReleaseQueue().WaitingTickets().size();
        ASSERT_EQ(waitingBefore, 0u);

        // Tick A: the new column's three loads, then the first unload (four operations).
        streaming.Tick(world, camera);
        const size_t afterA = streaming.GetReleaseQueue().WaitingTickets().size();
        EXPECT_EQ(streaming.GetReleasedTicketCount(), released);
        // Tick B: the two remaining unloads.
        streaming.Tick(world, camera);
        const size_t afterB = streaming.GetReleaseQueue().WaitingTickets().size();
        EXPECT_EQ(streaming.GetReleasedTicketCount(), released) << "nothing is released before its third frame";
        EXPECT_EQ(Loaded(streaming), Square(cell, 0, 1)) << "camera in cell " << cell;
        // With the camera in cell 1 the ring covers 0..2, so the column left behind is -1.
        const int32_t left = cell - 2;
        for (int32_t z = -1; z <= 1; ++z) {
            EXPECT_FALSE(streaming.IsCellLoaded(left, z));
            for (int i = 0; i < 3; ++i) {
                const std::string name = "c" + std::to_string(left) + "_" + std::to_string(z) + "_" + std::to_string(i);
                EXPECT_FALSE(FindByName(world, name).IsValid()) << name;
            }
        }
        EXPECT_EQ(afterA, 3u);  // one cell of three entities
        EXPECT_EQ(afterB, 9u);
        // Tick C releases tick A's tickets, tick D those of tick B.
        streaming.Tick(world, camera);
        EXPECT_EQ(streaming.GetReleasedTicketCount(), released + 3);
        streaming.Tick(world, camera);
        EXPECT_EQ(streaming.GetReleasedTicketCount(), released + 9);
        released += 9;
    }
    // Each destroyed entity has one ticket, and numbers start at 1: three moves of nine entities
    // release 27 tickets, so the next number is 28.
    EXPECT_EQ(streaming.GetDestroyedEntityCount(), released);
    EXPECT_EQ(streaming.GetNextTicketId(), released + 1);
    // The camera is in cell 3; cell (4, 1) has no file, so it counts as loaded with nothing in it.
    EXPECT_EQ(world.GetEntityCount(), 24u);
    // The list of a loaded but empty cell exists and has no entries, so the pointer can be
    // followed here.
    EXPECT_EQ(streaming.GetCellEntities(4, 1)->size(), 0u);
    EXPECT_FALSE(log.Contains("Streamed in cell (4,1)"));
    EXPECT_TRUE(log.Contains("Streamed out cell (1,-1) - 3 entities"));
}

TEST_F(WorldStreaming, FirstTicksLoadNearestFirstFourAtATime) {
    streaming.Enable(dir.Path().string(), 100.0f, 1);  // no files at all: every cell is empty
    const glm::vec3 camera(50.0f, 0.0f, 50.0f);
    // The sets are cumulative. The limit of four cuts through the group of equally near cells:
    // (0,1) is as close as (1,0) but has to wait for the second tick, and the ninth cell for the
    // third.
    const std::vector<std::set<std::pair<int32_t, int32_t>>> expected = {
        {{0, 0}, {0, -1}, {-1, 0}, {1, 0}},
        {{0, 0}, {0, -1}, {-1, 0}, {1, 0}, {0, 1}, {-1, -1}, {1, -1}, {-1, 1}},
        Square(0, 0, 1),
    };
    for (const auto& cells : expected) {
        streaming.Tick(world, camera);
        EXPECT_EQ(Loaded(streaming), cells);
    }
    for (const LoadedCellInfo& c : streaming.GetLoadedCells()) EXPECT_EQ(c.entityCount, 0);
    EXPECT_FALSE(log.Contains("Streamed in"));
}

TEST_F(WorldStreaming, CellEntitiesWithChildrenAndGameplayDestroyedOnes) {
    World author;
    const EntityID root = author.CreateEntity();
    author.AddComponent(root, Transform{});
    const EntityID child = author.CreateEntity();
    author.AddComponent(child, Transform{});
    ASSERT_TRUE(author.SetParent(child, root));
    const EntityID other = author.CreateEntity();
    author.AddComponent(other, Transform{});
    ASSERT_TRUE(core::SaveScene(author, dir / "cell_0_0.json"));

    // Unloading must go by the cell's own list, not sweep the world, so this entity has to survive
    // it.
    const EntityID bystander = world.CreateEntity();  // not the cell's
    streaming.Enable(dir.Path().string(), 100.0f, 0);
    streaming.Tick(world, {50.0f, 0.0f, 50.0f});
    EXPECT_TRUE(log.Contains("Streamed in cell (0,0) - 3 entities"));
    // A copy, because the IDs are still needed after the unload, when the subsystem no longer
    // keeps the list.
    const std::vector<EntityID> cell = *streaming.GetCellEntities(0, 0);
    // The child is listed as an entry of its own beside its parent, which is why the count is 3.
    ASSERT_EQ(cell.size(), 3u);
    EXPECT_TRUE(std::is_sorted(cell.begin(), cell.end(), [](EntityID a, EntityID b) { return a.index < b.index; }));

    // The cell's list now holds a dead ID. The unload has to skip it: the log line still says 3,
    // but only two entities are destroyed and get tickets.
    world.DestroyEntity(cell[2]);  // gameplay removed one of them
    // One tick is enough: the load of (5,0) and the unload of (0,0) fit within its four
    // operations.
    streaming.Tick(world, {550.0f, 0.0f, 50.0f});
    EXPECT_TRUE(log.Contains("Streamed out cell (0,0) - 3 entities"));  // the full list length
    EXPECT_EQ(streaming.GetDestroyedEntityCount(), 2u);
    const auto& waiting = streaming.GetReleaseQueue().WaitingTickets();
    ASSERT_EQ(waiting.size(), 2u);
    for (size_t i = 0; i < waiting.size(); ++i) {
        EXPECT_EQ(waiting[i].ticket.handle, i + 1);
        EXPECT_EQ(waiting[i].ticket.kind, 2);
        EXPECT_EQ(waiting[i].ticket.tag, 20u);
    }
    for (EntityID e : cell) EXPECT_FALSE(world.IsAlive(e));
    EXPECT_TRUE(world.IsAlive(bystander));
}

TEST_F(WorldStreaming, LevelOfDetailAndMipRequestedForEachDistance) {
    const glm::vec3 camera(50.0f, 0.0f, 50.0f);
    // The distances sit on both sides of each switch: level 1 starts between 18 and 19, level 2
    // between 63 and 64, level 3 between 216 and 217.
    const struct {
        float distance;
        uint32_t level;
    } table[] = {{5, 0}, {18, 0}, {19, 1}, {63, 1}, {64, 2}, {100, 2}, {216, 2}, {217, 3}, {400, 3}, {1000, 3}};
    // Probes reach up to 1000 units out, far beyond a cell of 100. They still belong to cell
    // (0,0), because the file decides membership, not the position, so a ring of 0 loads them all.
    std::vector<CellEntity> probes;
    for (uint32_t i = 0; i < std::size(table); ++i)
        probes.push_back({"p" + std::to_string(i), camera + glm::vec3(table[i].distance, 0, 0), 200 + i});
    // Nearer than all the others, so only its visible flag can keep it from being requested.
    probes.push_back({"hidden", camera + glm::vec3(3, 0, 0), 999, false});
    probes.push_back({"twin", camera + glm::vec3(0, 0, 5), 200});  // same mesh, same level as p0
    WriteCell(dir, 0, 0, probes);

    streaming.Enable(dir.Path().string(), 100.0f, 0);
    streaming.Tick(world, camera);
    const MeshLodResidency& lod = streaming.GetLodResidency();
    std::map<uint32_t, FakeMipStreamer::Call> mipById;
    // emplace keeps the first call for an ID, so a later request, such as one from the twin, does
    // not replace it.
    for (const auto& c : mips->calls) mipById.emplace(c.id, c);
    for (uint32_t i = 0; i < std::size(table); ++i) {
        const int32_t mesh = static_cast<int32_t>(200 + i);
        // Only "not 0" is asked here, because after one tick some entries are resident (2) and
        // others still wait (1).
        EXPECT_NE(lod.GetState(mesh, static_cast<int32_t>(table[i].level)), 0) << table[i].distance;
        for (int32_t other = 0; other < 4; ++other) {
            if (other != static_cast<int32_t>(table[i].level)) {
                EXPECT_EQ(lod.GetState(mesh, other), 0);
            }
        }
        ASSERT_TRUE(mipById.count(200 + i));
        // The mip follows the level with an offset of two: level 0 asks for mip 2 and level 3 for
        // mip 5.
        EXPECT_EQ(mipById[200 + i].mip, table[i].level + 2) << table[i].distance;
        // This priority is the plain distance, unlike the squared distance of the cell grid.
        EXPECT_NEAR(mipById[200 + i].priority, table[i].distance, 0.01f);
        // The size halves with each level: 1048576 bytes at level 0, 524288 at level 1, down to
        // 131072 at level 3.
        EXPECT_EQ(lod.Find(mesh, static_cast<int32_t>(table[i].level))->bytes, 1048576u >> table[i].level);
    }
    EXPECT_EQ(lod.GetState(999, 0), 0) << "invisible meshes ask for nothing";
    EXPECT_EQ(mipById.count(999), 0u);
    EXPECT_EQ(lod.EntryCount(), std::size(table));  // the twin shares p0's entry
    // Four requests are served per tick, the farthest first.
    EXPECT_EQ(lod.CountResident(), 4u);
    // Mesh 209 is the probe at 1000 units and is served at once; mesh 200, at 5 units, is still
    // waiting.
    EXPECT_EQ(lod.GetState(209, 3), 2);
    EXPECT_EQ(lod.GetState(200, 0), 1);
    EXPECT_EQ(mips->pumps, std::vector<uint32_t>{4});
    // Ten entries at four per tick need three ticks in all: 4, 4 and 2.
    TickN(camera, 2);
    EXPECT_EQ(lod.CountResident(), std::size(table));
}

TEST_F(WorldStreaming, ResidencyBudgetHoldsAcrossAFlight) {
    // Every cell holds six meshes of its own close to its centre, where the camera passes.
    uint32_t nextMesh = 1000;
    // Ten cells of six meshes use the IDs 1000 to 1059 once each, so a newly entered cell always
    // brings meshes that were not seen before.
    for (int32_t x = -1; x <= 8; ++x) {
        std::vector<CellEntity> cell;
        for (int i = 0; i < 6; ++i)
            cell.push_back({"m" + std::to_string(nextMesh), glm::vec3(x * 100.0f + 50.0f + i, 0.0f, 52.0f), nextMesh++});
        WriteCell(dir, x, 0, cell);
    }
    streaming.Enable(dir.Path().string(), 100.0f, 1);
    // Room for four entries of 1048576 bytes, the level 0 size seen in the test above, so the six
    // meshes of a single cell cannot all be resident at that size.
    const uint64_t budget = 4ull * 1048576;
    streaming.GetLodResidency().Configure(LodStreamingSettings{10.0f, 400.0f, budget});
    const MeshLodResidency& lod = streaming.GetLodResidency();
    std::map<std::pair<int32_t, int32_t>, uint64_t> everResident;
    // 12.5 is exact in binary, so x reaches 750 without rounding drift: 57 positions, two ticks at
    // each.
    for (float x = 50.0f; x <= 750.0f; x += 12.5f) {
        for (int i = 0; i < 2; ++i) {
            streaming.Tick(world, {x, 0.0f, 50.0f});
            // Checked after every tick, since a budget exceeded only for a moment would not show
            // at the end.
            ASSERT_LE(lod.UsedBytes(), budget) << "camera at x " << x;
            // Adds up the resident entries afresh and compares with the running total, so bytes
            // forgotten or counted twice during eviction show up on the tick where it happens.
            uint64_t sum = 0;
            for (int32_t mesh = 1000; mesh < static_cast<int32_t>(nextMesh); ++mesh)
                for (int32_t level = 0; level < 4; ++level)
                    if (lod.GetState(mesh, level) == 2) {
                        sum += lod.Find(mesh, level)->bytes;
                        // Keyed by mesh and level, so an entry that is evicted and comes back
                        // counts once; the total below is therefore a lower limit of what was
                        // brought in.
                        everResident[{mesh, level}] = lod.Find(mesh, level)->bytes;
                    }
            ASSERT_EQ(sum, lod.UsedBytes());
        }
    }
    EXPECT_GT(lod.CountResident(), 0u);
    // Far more was made resident over the flight than the budget holds: eviction made room.
    uint64_t total = 0;
    for (const auto& [pair, bytes] : everResident) total += bytes;
    EXPECT_GT(total, 2 * budget);
    // Fewer entries are resident now than were over the flight, so some must have been evicted.
    EXPECT_LT(lod.CountResident(), everResident.size());
}

TEST_F(WorldStreaming, MalformedCellsAreRefusedAndLeaveTheWorldAsItWas) {
    WriteCell(dir, 0, 0, ThreeIn(0, 0));
    // Each bad file fails at a different stage: text cut off in the middle, valid JSON of the
    // wrong shape, an error behind a good entity, and bytes that are no text at all.
    test::WriteAll(dir / "cell_1_0.json", "{\"entities\": [{\"Transform\": ");
    test::WriteAll(dir / "cell_-1_0.json", "{\"entities\": {}}");
    // The first entity and the world settings are valid. Applying anything before the whole
    // document is accepted would leave "first" or a WorldSettings record behind.
    test::WriteAll(dir / "cell_0_1.json",
                   R"({"entities": [{"Name": "first", "Transform": {"position": [0, 0, 0], "rotation": [1, 0, 0, 0],
                   "scale": [1, 1, 1]}}, {"Name": "bad", "Transform": {"position": [0, 0, 0], "rotation": [1, 0, 0, 0],
                   "scale": [1, 1, 1]}, "Camera": "x"}], "worldSettings": {"timeScale": 0.25}})");
    // The leading zero byte is built as a string of length one, since a literal starting with it
    // would convert to an empty string.
    test::WriteAll(dir / "cell_0_-1.json", std::string(1, '\0') + "\xff\xfe garbage");
    streaming.Enable(dir.Path().string(), 100.0f, 1);
    TickN({50.0f, 0.0f, 50.0f}, 3);

    // Refused cells count as loaded, empty ones, which is what keeps them from being queued again.
    EXPECT_EQ(Loaded(streaming), Square(0, 0, 1));
    EXPECT_EQ(world.GetEntityCount(), 3u);
    EXPECT_FALSE(FindByName(world, "first").IsValid());
    EXPECT_FALSE(world.HasResource<WorldSettings>()) << "a refused cell changes no settings";
    // One line of the streamer's own per refused cell, naming the cell and its file.
    const struct {
        int32_t x, z;
    } bad[] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    for (const auto& b : bad) {
        // Compared as a prefix below: the message may go on with a reason after the path.
        const std::string line = "Streaming cell (" + std::to_string(b.x) + "," + std::to_string(b.z) + ") refused: '" +
                                 streaming.CellPath(b.x, b.z) + "'";
        size_t lines = 0;
        for (const auto& l : log.Lines())
            if (l.category == "App" && l.level == static_cast<uint8_t>(core::LogLevel::Warning) &&
                l.message.rfind(line, 0) == 0)
                ++lines;
        EXPECT_EQ(lines, 1u) << line << "\n" << log.Dump();
    }
    for (const LoadedCellInfo& c : streaming.GetLoadedCells())
        EXPECT_EQ(c.entityCount, (c.x == 0 && c.z == 0) ? 3 : 0);
    // A refused cell is not read again while it stays in the ring.
    const size_t errors = log.Count(core::LogLevel::Error);
    TickN({50.0f, 0.0f, 50.0f}, 5);
    EXPECT_EQ(log.Count(core::LogLevel::Error), errors);
}

TEST_F(WorldStreaming, DisabledTickDoesNothingResetForgetsDisableDestroys) {
    WriteCell(dir, 0, 0, ThreeIn(0, 0));
    const glm::vec3 camera(50.0f, 0.0f, 50.0f);
    // Streaming has not been enabled yet, so these ticks must not touch the file, the world or the
    // texture streamer.
    TickN(camera, 3);
    EXPECT_EQ(world.GetEntityCount(), 0u);
    EXPECT_TRUE(mips->calls.empty());
    EXPECT_TRUE(mips->pumps.empty()) << "the level-of-detail pass does not run either";

    streaming.Enable(dir.Path().string(), 100.0f, 0);
    streaming.Tick(world, camera);
    EXPECT_EQ(world.GetEntityCount(), 3u);
    streaming.Reset();  // play mode toggled: cells forgotten, entities stay
    EXPECT_TRUE(streaming.IsEnabled());
    EXPECT_TRUE(streaming.GetLoadedCells().empty());
    EXPECT_EQ(world.GetEntityCount(), 3u);

    // Reset left the old three entities without a cell that owns them. Clearing them first lets
    // the next count of 3 stand for the new load alone, not 3 + 3.
    world.DestroyAllEntities();
    streaming.Tick(world, camera);  // the grid starts over and loads the cell again
    EXPECT_EQ(world.GetEntityCount(), 3u);
    // Takes the world because the entities go at once, inside the call, and not through later
    // ticks.
    streaming.Disable(world);
    EXPECT_FALSE(streaming.IsEnabled());
    EXPECT_EQ(world.GetEntityCount(), 0u);
    EXPECT_TRUE(streaming.GetLoadedCells().empty());
    EXPECT_EQ(streaming.GetPendingOperationCount(), 0u);
}

TEST_F(WorldStreaming, CellLoadsGoThroughTheBuildQueue) {
    WriteCell(dir, 0, 0, ThreeIn(0, 0));
    WriteCell(dir, 1, 0, ThreeIn(1, 0));
    streaming.Enable(dir.Path().string(), 100.0f, 1);
    // The first four operations are (0,0), (0,-1), (-1,0) and (1,0); only the first and the last
    // have a file, and the other two make no request.
    streaming.Tick(world, {50.0f, 0.0f, 50.0f});
    const KeyedBuildQueue& queue = streaming.GetBuildQueue();
    // Two files among the first four cells: two requests with equal (empty) input.
    EXPECT_EQ(queue.SucceededCount(), 2u);
    // Both requests have the same input and so the same key: the first is built and stored, the
    // second is answered from the cache.
    EXPECT_EQ(queue.BuiltCount(), 1u);
    EXPECT_EQ(queue.CacheHitCount(), 1u);
    EXPECT_EQ(streaming.GetCache().Size(), 1u);
}

TEST_F(WorldStreaming, ConsoleArgumentsAreClampedLikeProjectSettings) {
    // Readable but out of range is clamped, unreadable gives the default. A size of "0.5" or "-7"
    // becomes 1, while "nan", "inf" and "1e39" (too large for a float) give 100. A ring of
    // "2147483647" becomes 8, but "99999999999" does not fit 32 bits and gives 1.
    const struct {
        std::vector<std::string> args;
        std::string folder;
        float cellSize;
        int32_t ring;
    } cases[] = {
        {{"Cells/", "abc"}, "Cells", 100.0f, 1},
        {{"Cells", "50", "3"}, "Cells", 50.0f, 3},
        {{"Cells", "0.5", "20"}, "Cells", 1.0f, 8},
        {{"Cells", "-7", "-3"}, "Cells", 1.0f, 0},
        {{"Cells", "nan", "99999999999"}, "Cells", 100.0f, 1},
        {{"Cells", "inf", "2147483647"}, "Cells", 100.0f, 8},
        {{"Cells", "1e39", "x"}, "Cells", 100.0f, 1},
        // Only whole numbers count: blanks, a "+" or trailing text give the defaults.
        {{"Cells", "  25.5xyz", "+2"}, "Cells", 100.0f, 1},
        {{"Cells", "25.5", "2"}, "Cells", 25.5f, 2},
        {{"a\\b\\//"}, "a\\b", 100.0f, 1},
        {{"///"}, "", 100.0f, 1},
    };
    for (const auto& c : cases) {
        // A new subsystem for each case, so a default cannot really be a value left from the case
        // before.
        WorldStreamingSubsystem s;
        // The reply repeats the folder as typed, while the stored one loses its trailing slashes
        // and backslashes.
        EXPECT_EQ(s.RunConsoleCommand(&world, c.args), "r.worldstream enabled: " + c.args[0]);
        EXPECT_TRUE(s.IsEnabled());
        EXPECT_EQ(s.GetCellFolder(), c.folder) << c.args[0];
        // The modulo picks the size argument if there is one and falls back to the folder, index
        // 0, when the folder is the only argument.
        EXPECT_FLOAT_EQ(s.GetGrid().CellSize(), c.cellSize) << c.args[1 % c.args.size()];
        EXPECT_EQ(s.GetGrid().Ring(), c.ring) << c.args.back();
    }
    WorldStreamingSubsystem fresh;
    EXPECT_EQ(fresh.RunConsoleCommand(&world, {}),
              "r.worldstream disabled (usage: r.worldstream <cellDir> [cellSize] [ring])");
    // Comes from the case with "0.5" and "20": the log shows the values after clamping.
    EXPECT_TRUE(log.Contains("World streaming enabled: cellDir='Cells' cellSize=1 ring=8"));

    WorldStreamingSubsystem empty;
    empty.RunConsoleCommand(&world, {"///"});
    // A folder of slashes only is trimmed to nothing, and the path is still joined with one slash.
    EXPECT_EQ(empty.CellPath(0, 0), "/cell_0_0.json");
    // Without arguments the command only reports; streaming stays enabled.
    EXPECT_EQ(empty.RunConsoleCommand(&world, {}),
              "r.worldstream enabled (usage: r.worldstream <cellDir> [cellSize] [ring])");
}

TEST_F(WorldStreaming, ConsoleCommandAgainUnloadsThenStreamsTheNewFolder) {
    WriteCell(dir, 0, 0, ThreeIn(0, 0));
    std::filesystem::create_directories(dir.Path() / "second");
    World author;
    const EntityID e = author.CreateEntity();
    author.AddComponent(e, Transform{});
    ASSERT_TRUE(core::SaveScene(author, dir / "second/cell_0_0.json"));

    streaming.RunConsoleCommand(&world, {dir.Path().string(), "100", "0"});
    streaming.Tick(world, {50.0f, 0.0f, 50.0f});
    ASSERT_EQ(world.GetEntityCount(), 3u);
    // Both folders have a cell (0,0). Unless the old one is unloaded first, the cell would already
    // count as loaded and the new file would not be read.
    streaming.RunConsoleCommand(&world, {dir / "second", "100", "0"});
    EXPECT_TRUE(log.Contains("Streamed out cell (0,0) - 3 entities"));
    // No tick has run since the command, so the command itself did the unloading.
    EXPECT_EQ(world.GetEntityCount(), 0u);
    streaming.Tick(world, {50.0f, 0.0f, 50.0f});
    // The second folder's cell has one entity instead of three, so the count tells which file was
    // read.
    EXPECT_EQ(world.GetEntityCount(), 1u);
}

TEST(WorldStreamingSettings, ProjectObjectIsReadWithItsLimits) {
    using nlohmann::json;
    // Values of the wrong type give the defaults, numbers are brought into range: 1e300 becomes
    // 1e30 and a ring of 2.7 is cut to 2. The ring 18446744073709551615 must end at 8; squeezed
    // into a signed integer first it would turn into -1 and end at 0.
    const struct {
        const char* text;
        bool enabled;
        const char* folder;
        float cellSize;
        int32_t ring;
    } cases[] = {
        {R"({})", false, "", 100.0f, 1},
        {R"({"worldStreaming": {"enabled": true, "cellFolder": "World/Cells", "cellSize": 64, "ringRadius": 2}})", true,
         "World/Cells", 64.0f, 2},
        {R"({"worldStreaming": {"cellSize": 0.5, "ringRadius": 20}})", false, "", 1.0f, 8},
        {R"({"worldStreaming": {"cellSize": 1, "ringRadius": -4}})", false, "", 1.0f, 0},
        {R"({"worldStreaming": {"cellSize": 1e300, "ringRadius": 18446744073709551615}})", false, "", 1.0e30f, 8},
        {R"({"worldStreaming": {"enabled": "yes", "cellFolder": 3, "cellSize": "big", "ringRadius": [1]}})", false, "",
         100.0f, 1},
        {R"({"worldStreaming": {"ringRadius": 2.7}})", false, "", 100.0f, 2},
        {R"({"worldStreaming": 5})", false, "", 100.0f, 1},
        {R"([1, 2])", false, "", 100.0f, 1},
    };
    for (const auto& c : cases) {
        const WorldStreamingSettings s = ReadWorldStreamingSettings(json::parse(c.text));
        EXPECT_EQ(s.enabled, c.enabled) << c.text;
        EXPECT_EQ(s.cellFolder, c.folder) << c.text;
        EXPECT_FLOAT_EQ(s.cellSize, c.cellSize) << c.text;
        EXPECT_EQ(s.ringRadius, c.ring) << c.text;
    }
    json project = json::object();
    // Out-of-range values go in and valid ones come out. The round trip does not fix whether
    // writing or reading does the clamping.
    WriteWorldStreamingSettings({true, "Cells", 0.25f, 12}, project);
    const WorldStreamingSettings back = ReadWorldStreamingSettings(project);
    EXPECT_TRUE(back.enabled);
    EXPECT_EQ(back.cellFolder, "Cells");
    EXPECT_FLOAT_EQ(back.cellSize, 1.0f);
    EXPECT_EQ(back.ringRadius, 8);
}

TEST_F(WorldStreaming, ApplyingProjectSettings) {
    WriteCell(dir, 0, 0, ThreeIn(0, 0));
    streaming.ApplySettings(&world, {true, dir.Path().string(), 100.0f, 0});
    EXPECT_TRUE(streaming.IsEnabled());
    // Applying the settings loads nothing by itself; the entities arrive with the first tick.
    streaming.Tick(world, {50.0f, 0.0f, 50.0f});
    EXPECT_EQ(world.GetEntityCount(), 3u);

    // Enabled but without a folder: streaming stops and its cells go.
    streaming.ApplySettings(&world, {true, "", 100.0f, 1});
    EXPECT_FALSE(streaming.IsEnabled());
    EXPECT_EQ(world.GetEntityCount(), 0u);
    EXPECT_TRUE(log.Contains("World streaming disabled"));

    // The line from the step above would otherwise still be found and hide whether a new one was
    // written.
    log.Clear();
    streaming.ApplySettings(&world, {false, "x", 100.0f, 1});  // already off: nothing happens
    EXPECT_FALSE(log.Contains("World streaming disabled"));

    // Settings built in code never pass through the JSON reader, so the limits have to hold here
    // as well.
    streaming.ApplySettings(&world, {true, "Cells", 0.5f, 20});
    EXPECT_FLOAT_EQ(streaming.GetCellSize(), 1.0f);
    EXPECT_EQ(streaming.GetGrid().Ring(), 8);
}
