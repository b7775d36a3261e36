// Foliage instances as entities: one per instance with its transform, the
// type's mesh path for the mesh import (the cube without one), transient so
// the scene file does not hold them twice; a rebuild replaces only them.

#include <gtest/gtest.h>

#include <string>

#include "editor/world/FoliageEntities.h"
#include "effects/FoliageDB.h"
#include "tests/core/CapturedLog.h"
#include "world/Components.h"
#include "world/Transform.h"
#include "world/World.h"

namespace {

using namespace zorv;

// The prefix has to include the colon, or the entity that is no instance would be counted as well.
size_t CountNamed(core::World& world, const std::string& prefix) {
    size_t n = 0;
    world.Each<NameComponent>([&](EntityID, NameComponent& c) { n += std::string(c.name).starts_with(prefix) ? 1 : 0; });
    return n;
}

// The result is invalid when no entity has the name, so callers check it before they read
// components.
EntityID Named(core::World& world, const std::string& name) {
    EntityID found{};
    world.Each<NameComponent>([&](EntityID e, NameComponent& c) {
        if (name == c.name) found = e;
    });
    return found;
}

// Rebuilds three times over a changing database, with one unrelated entity in the world that has
// to survive.
TEST(FoliageEntities, EachInstanceBecomesATransientMeshEntityAndARebuildReplacesOnlyThem) {
    core::World world;
    const EntityID keep = world.CreateEntity();
    world.AddComponent(keep, NameComponent{"foliage"});  // not an instance: no colon
    rhi::FoliageDB db;
    db.AddType({"Fern", "Meshes/fern.obj", "", 1.0f});
    db.AddType({"Grass", "", "", 1.0f});
    // The count is the disc's area times the density, rounded down: pi * 2 * 2 * 1.0 = 12.57 gives
    // 12.
    ASSERT_EQ(db.Paint(0, 0.0f, 0.0f, 2.0f, 1.0f, 0.5f, 2.0f, 0.1f, nullptr), 12u);
    // This one and the next become instances 12 and 13: a type without a mesh path, and a type
    // index past the list.
    db.instances.push_back({{9.0f, 0.0f, 9.0f}, {1.0f, 0.0f, 0.0f, 0.0f}, glm::vec3(1.0f), 1});
    db.instances.push_back({{8.0f, 0.0f, 8.0f}, {1.0f, 0.0f, 0.0f, 0.0f}, glm::vec3(1.0f), 7});  // no such type

    EXPECT_EQ(editor::RebuildFoliageEntities(world, db), 14u);
    EXPECT_EQ(CountNamed(world, "foliage:"), 14u);
    const EntityID first = Named(world, "foliage:0");
    ASSERT_TRUE(first.IsValid());
    const Transform& t = world.GetComponent<Transform>(first);
    // Compared exactly, since the values are to be taken over and not computed again.
    EXPECT_EQ(t.position, db.instances[0].position);
    EXPECT_EQ(t.rotation, db.instances[0].rotation);
    EXPECT_EQ(t.scale, db.instances[0].scale);
    EXPECT_TRUE(world.HasComponent<MeshComponent>(first));
    EXPECT_TRUE(world.HasComponent<TransientComponent>(first));
    ASSERT_TRUE(world.HasComponent<MeshAssetComponent>(first));
    EXPECT_EQ(std::string(world.GetComponent<MeshAssetComponent>(first).path), "Meshes/fern.obj");
    // Both cases fall back to mesh 0 with no path to import.
    for (const char* cube : {"foliage:12", "foliage:13"}) {
        const EntityID e = Named(world, cube);
        ASSERT_TRUE(e.IsValid()) << cube;
        EXPECT_FALSE(world.HasComponent<MeshAssetComponent>(e)) << cube;
        EXPECT_EQ(world.GetComponent<MeshComponent>(e).meshID, 0u) << cube;
    }

    // A radius of 3 covers the whole painted disc but neither of the two instances at 8 and 9.
    ASSERT_EQ(db.Erase(0.0f, 0.0f, 3.0f), 12u);
    EXPECT_EQ(editor::RebuildFoliageEntities(world, db), 2u);
    EXPECT_EQ(CountNamed(world, "foliage:"), 2u);
    // Numbering starts again at 0, so the former instance 12 is now the first.
    EXPECT_EQ(world.GetComponent<Transform>(Named(world, "foliage:0")).position, glm::vec3(9.0f, 0.0f, 9.0f));
    // Its name lacks the colon and it is not transient, so two rebuilds have left it alone.
    EXPECT_TRUE(world.IsAlive(keep));
    db.ClearInstances();
    EXPECT_EQ(editor::RebuildFoliageEntities(world, db), 0u);
    EXPECT_EQ(CountNamed(world, "foliage:"), 0u);
}

TEST(FoliageEntities, BeyondTheLimitTheFirstInstancesAreShownAndTheRestReported) {
    test::CapturedLog log;
    core::World world;
    rhi::FoliageDB db;
    db.AddType({"Grass", "", "", 1.0f});
    // The five instances over the limit stay in the database; the rebuild returns the number
    // shown, not the number stored.
    db.instances.resize(editor::kMaxFoliageEntities + 5);
    EXPECT_EQ(editor::RebuildFoliageEntities(world, db), editor::kMaxFoliageEntities);
    EXPECT_EQ(log.Count("Foliage: 65541 instances, the first 65536 shown"), 1u);
}

}  // namespace
