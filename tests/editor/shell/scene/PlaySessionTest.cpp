// Play-in-editor snapshots: what play makes or changes goes, what scene files
// never hold survives, and a snapshot that cannot be read is kept.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "editor/shell/scene/PlaySession.h"
#include "tests/core/CapturedLog.h"
#include "world/Components.h"
#include "world/Transform.h"
#include "world/World.h"
#include "world/WorldSettings.h"

namespace zorv::editor {
namespace {

namespace fs = std::filesystem;

EntityID MakeNamed(core::World& world, const char* name, float x) {
    const EntityID e = world.CreateEntity();
    Transform t;
    t.position = {x, 0, 0};
    world.AddComponent(e, t);
    NameComponent n;
    std::snprintf(n.name, sizeof(n.name), "%s", name);
    world.AddComponent(e, n);
    return e;
}

TEST(PlaySession, StopRestoresTheEditedWorldAndKeepsWhatScenesNeverHold) {
    test::CapturedLog log;
    core::World world;
    const EntityID crate = MakeNamed(world, "Crate", 1.0f);
    const EntityID service = world.CreateEntity();  // no Transform: not in scene files
    const EntityID transient = MakeNamed(world, "Transient", 0.0f);
    world.AddComponent(transient, TransientComponent{});

    PlaySession play;
    play.SaveSnapshot(world);
    ASSERT_TRUE(play.playing);
    const std::string snapshot = play.snapshotPath;
    ASSERT_TRUE(fs::exists(snapshot));
    EXPECT_TRUE(log.Has("Play mode snapshot saved (3 entities)"));

    // Play moves the crate, spawns a projectile and changes the settings.
    world.GetComponent<Transform>(crate).position.x = 50.0f;
    (void)MakeNamed(world, "Projectile", 9.0f);
    WorldSettings settings;
    settings.timeScale = 0.25f;
    world.SetResource(settings);

    ASSERT_TRUE(play.RestoreSnapshot(world));
    EXPECT_FALSE(play.playing);
    EXPECT_FALSE(fs::exists(snapshot));
    EXPECT_TRUE(world.IsAlive(service));
    EXPECT_TRUE(world.IsAlive(transient));
    int crates = 0, projectiles = 0;
    world.Each<NameComponent, Transform>([&](EntityID, NameComponent& n, Transform& t) {
        if (std::string(n.name) == "Crate") {
            ++crates;
            EXPECT_FLOAT_EQ(t.position.x, 1.0f);
        }
        if (std::string(n.name) == "Projectile") ++projectiles;
    });
    EXPECT_EQ(crates, 1);
    EXPECT_EQ(projectiles, 0);
    EXPECT_FLOAT_EQ(world.GetOrAddResource<WorldSettings>().timeScale, 1.0f);
}

std::vector<std::string> NamesInSlotOrder(const core::World& world) {
    std::vector<std::string> names;
    for (uint32_t i = 0; i < world.GetSlotCount(); ++i) {
        const EntityID e = world.GetEntity(i);
        if (e.IsValid()) names.push_back(world.HasComponent<NameComponent>(e) ? world.GetComponent<NameComponent>(e).name : "-");
    }
    return names;
}

// The outliner lists entities in slot order: each restored entity takes back its
// slot, whatever play destroyed or spawned, and the edited selection follows it.
TEST(PlaySession, StopPutsEveryEntityBackInItsPlaceAndMapsTheEditedIds) {
    core::World world;
    const EntityID first = MakeNamed(world, "First", 1.0f);
    const EntityID camera = MakeNamed(world, "Camera", 2.0f);
    world.AddComponent(camera, CameraComponent{});  // another archetype: scene files group by archetype
    const EntityID gone = MakeNamed(world, "Gone", 3.0f);
    const EntityID third = MakeNamed(world, "Third", 4.0f);
    const EntityID service = world.CreateEntity();  // no Transform: stays where it is
    const EntityID last = MakeNamed(world, "Last", 5.0f);
    world.DestroyEntity(gone);  // a hole before play
    const std::vector<std::string> edited = NamesInSlotOrder(world);
    ASSERT_EQ(edited, (std::vector<std::string>{"First", "Camera", "Third", "-", "Last"}));

    PlaySession play;
    play.SaveSnapshot(world);
    world.DestroyEntity(first);  // play destroys and spawns into the freed slots
    world.DestroyEntity(camera);
    (void)MakeNamed(world, "Projectile", 9.0f);
    (void)MakeNamed(world, "Spark", 9.0f);
    (void)MakeNamed(world, "Debris", 9.0f);

    ASSERT_TRUE(play.RestoreSnapshot(world));
    EXPECT_EQ(NamesInSlotOrder(world), edited);
    for (EntityID e : {first, camera, third, last}) {
        ASSERT_EQ(play.restoredIds.count(e), 1u);
        EXPECT_EQ(play.restoredIds.at(e).index, e.index);
    }
    const std::vector<EntityID> selection = play.MapToRestored({last, gone, service, camera, last}, world);
    EXPECT_EQ(selection, (std::vector<EntityID>{play.restoredIds.at(last), service, play.restoredIds.at(camera)}));
}

TEST(PlaySession, ASnapshotThatCannotBeReadIsKeptAndThePlayedWorldStays) {
    test::CapturedLog log;
    core::World world;
    (void)MakeNamed(world, "Crate", 1.0f);
    PlaySession play;
    play.SaveSnapshot(world);
    const std::string snapshot = play.snapshotPath;
    std::ofstream(snapshot, std::ios::trunc) << "{\"entities\": [";  // damaged while playing

    EXPECT_FALSE(play.RestoreSnapshot(world));
    EXPECT_FALSE(play.playing);
    EXPECT_TRUE(fs::exists(snapshot));
    EXPECT_TRUE(log.Has("it is kept at " + snapshot));
    EXPECT_EQ(world.GetEntityCount(), 1u);  // nothing destroyed for a snapshot that could not come back
    fs::remove(snapshot);
}

TEST(PlaySession, PauseAndStepGateTheSimulation) {
    PlaySession play;
    EXPECT_FALSE(play.TakeSimulationStep());
    play.playing = true;
    EXPECT_TRUE(play.TakeSimulationStep());
    play.Pause();
    EXPECT_FALSE(play.TakeSimulationStep());
    play.StepFrame();
    EXPECT_TRUE(play.TakeSimulationStep());
    EXPECT_FALSE(play.TakeSimulationStep());
    play.Resume();
    EXPECT_TRUE(play.TakeSimulationStep());
    EXPECT_NE(play.MakeSnapshotPath(), play.MakeSnapshotPath());
}

}  // namespace
}  // namespace zorv::editor
