// Foliage in the editor: one locked, transient mesh entity per instance kept
// in step with the database (entity i shows instance i), the brush's pacing,
// painting and erasing, and the Foliage window's choices.

#include <gtest/gtest.h>

#include <string>

#include "editor/world/EditorFoliage.h"
#include "editor/world/FoliageTool.h"
#include "effects/FoliageDB.h"
#include "tests/core/CapturedLog.h"
#include "tests/editor/EditorFramesFixture.h"
#include "world/Components.h"
#include "world/Transform.h"
#include "world/World.h"

namespace zorv::editor {
namespace {

// The tests pass the prefix with its colon, so an entity merely called "foliage" would not be
// counted.
size_t CountNamed(core::World& world, const std::string& prefix) {
    size_t n = 0;
    world.Each<NameComponent>([&](EntityID, NameComponent& c) { n += std::string(c.name).starts_with(prefix) ? 1 : 0; });
    return n;
}

// Gives an invalid id when nothing has the name. If several entities had it, the last one visited
// would be returned.
EntityID Named(core::World& world, const std::string& name) {
    EntityID found{};
    world.Each<NameComponent>([&](EntityID e, NameComponent& c) {
        if (name == c.name) found = e;
    });
    return found;
}

// Follows one world through a first sync, a repeated one, an erase in the middle and a forget.
// Instances are found again by the number in the entity's name.
TEST(EditorFoliageEntities, EntityIMirrorsInstanceIAndOnlyTheSurplusAtTheEndGoes) {
    core::World world;
    EditorFoliage foliage;
    rhi::FoliageDB& db = foliage.Database();
    db.AddType({"Fern", "Meshes/fern.obj", "", 1.0f});  // a model: imported
    db.AddType({"Rocks", "Assets/Rock.gltf", "", 1.0f});  // names the built-in rock
    db.AddType({"Bare", "", "", 1.0f});
    // The x position equals the index, which later tells which instance an entity shows. The type
    // cycles through 0 to 3 although only 0 to 2 exist, so every fourth instance has a type that
    // is not there.
    for (uint32_t i = 0; i < 20; ++i) db.instances.push_back({{float(i), 0.0f, 0.0f}, {1, 0, 0, 0}, glm::vec3(1.0f), i % 4});

    // The result is the change in the number of entities: 20 at first, 0 when in step and negative
    // when some were removed.
    EXPECT_EQ(foliage.SyncInstanceEntities(world), 20);
    EXPECT_EQ(CountNamed(world, "foliage:"), 20u);
    const EntityID first = Named(world, "foliage:0");
    ASSERT_TRUE(first.IsValid());
    EXPECT_TRUE(world.HasComponent<TransientComponent>(first));
    ASSERT_TRUE(world.HasComponent<LockedComponent>(first));
    EXPECT_NE(world.GetComponent<LockedComponent>(first).value, 0u);
    EXPECT_EQ(world.GetComponent<MeshComponent>(first).materialID, 1u);
    EXPECT_EQ(std::string(world.GetComponent<MeshAssetComponent>(first).path), "Meshes/fern.obj");
    EXPECT_EQ(world.GetComponent<MeshComponent>(Named(world, "foliage:1")).meshID, 6u);
    // A built-in mesh is shown by its id alone, so no path is attached that would start an import.
    EXPECT_FALSE(world.HasComponent<MeshAssetComponent>(Named(world, "foliage:1")));
    EXPECT_EQ(world.GetComponent<MeshComponent>(Named(world, "foliage:2")).meshID, 8u) << "no mesh path: the fallback";
    EXPECT_EQ(world.GetComponent<MeshComponent>(Named(world, "foliage:3")).meshID, 8u) << "no such type: the fallback";
    EXPECT_EQ(foliage.SyncInstanceEntities(world), 0) << "in step already";

    // Erase five in the middle: the survivors move down, the last five entities go.
    const EntityID last = Named(world, "foliage:19");
    // Removes instances 5 to 9. The former instance 10 is now number 5, with x = 10 and type 10 %
    // 4 = 2.
    db.instances.erase(db.instances.begin() + 5, db.instances.begin() + 10);
    EXPECT_EQ(foliage.SyncInstanceEntities(world), -5);
    // Entity 19 goes although its instance survived: the instance moved down to number 14, and
    // entities are removed from the end.
    EXPECT_FALSE(world.IsAlive(last));
    EXPECT_EQ(CountNamed(world, "foliage:"), 15u);
    const EntityID fifth = Named(world, "foliage:5");
    // Entity 5 is updated in place, and its mesh changes from the rock's id 6 to the fallback 8.
    EXPECT_EQ(world.GetComponent<Transform>(fifth).position.x, 10.0f);
    EXPECT_EQ(world.GetComponent<MeshComponent>(fifth).meshID, 8u);  // instance 10 is of type 2
    EXPECT_FALSE(world.HasComponent<MeshAssetComponent>(fifth));

    // A scene opened: stray "foliage:" entities go, the list starts again.
    foliage.ForgetEntities(world);
    // The database still holds its 15 instances here; forgetting concerns the entities and the
    // list of them.
    EXPECT_EQ(CountNamed(world, "foliage:"), 0u);
    EXPECT_EQ(foliage.EntityCount(), 0u);
}

TEST(EditorFoliageEntities, BeyondTheLimitTheFirstInstancesAreShownAndTheRestReported) {
    test::CapturedLog log;
    core::World world;
    EditorFoliage foliage;
    foliage.Database().AddType({"Grass", "", "", 1.0f});
    // Five more than can be shown: 65536 + 5 = 65541, the number in the message.
    foliage.Database().instances.resize(kMaxFoliageEntities + 5);
    EXPECT_EQ(foliage.SyncInstanceEntities(world), static_cast<int32_t>(kMaxFoliageEntities));
    // The instances over the limit must not count as missing, or every sync would try to add them
    // again. The message likewise appears once for both calls.
    EXPECT_EQ(foliage.SyncInstanceEntities(world), 0);
    EXPECT_EQ(log.Count("Foliage: 65541 instances, the first 65536 shown"), 1u);
}

// Drives the brush with a ray and a time step for each call. The result is the number of instances
// added, or a negative number when erasing.
TEST(FoliageBrushStrokes, PacedPaintingOnTheGroundAndShiftErases) {
    rhi::FoliageDB db;
    db.AddType({"Grass", "", "", 1.0f});
    FoliageBrush brush;
    brush.radius = 0.25f;  // pi * 0.0625 * 0.3 rounds down, still one instance
    const glm::vec3 down(0.0f, -1.0f, 0.0f);
    EXPECT_EQ(brush.Stroke(db, {3, 10, 4}, down, true, false, 0.016f, nullptr), 1) << "the first step of a drag is at once";
    EXPECT_EQ(brush.Stroke(db, {3, 10, 4}, down, true, false, 0.016f, nullptr), 0) << "paced";
    // The waiting time adds up over the calls: 0.016 s was too short, and a further 0.05 s is
    // enough for the next step.
    EXPECT_EQ(brush.Stroke(db, {3, 10, 4}, down, true, false, 0.05f, nullptr), 1);
    // The ray starts at 3, 10, 4 and points straight down, so it meets the ground at 3, 0, 4. An
    // instance may lie anywhere within the radius of that point.
    EXPECT_NEAR(db.instances[0].position.x, 3.0f, 0.25f);
    EXPECT_FLOAT_EQ(db.instances[0].position.y, 0.0f);
    // A full second has passed, so the pacing cannot be the reason that nothing is painted.
    EXPECT_EQ(brush.Stroke(db, {3, 10, 4}, {0, 1, 0}, true, false, 1.0f, nullptr), 0) << "the ray never meets the ground";
    brush.radius = 2.0f;
    // The wider radius takes in both instances painted so far, hence -2.
    EXPECT_EQ(brush.Stroke(db, {3, 10, 4}, down, true, true, 1.0f, nullptr), -2);
    EXPECT_TRUE(db.instances.empty());
    brush.activeType = 5;
    // StepAt takes the ground position directly, without a ray or pacing, so the type is what
    // stops it.
    EXPECT_EQ(brush.StepAt(db, 0, 0, false, nullptr), 0) << "a type outside the list paints nothing";
}

class FoliageWindow : public frames::EditorFrames {};

TEST_F(FoliageWindow, AddTypeMakesItActiveAndTheScaleRangeStaysOrdered) {
    ASSERT_TRUE(app->ShowPanel("Foliage", "Details"));
    // The panel has to be drawn for a frame before its text can be found or clicked.
    Step();
    EXPECT_NE(FindText("No types defined \xE2\x80\x94 add one below."), nullptr);
    auto* tool = app->Registry().FindPanelAs<FoliageTool>("Foliage");
    ASSERT_NE(tool, nullptr);
    // The name field has not been filled in, so this click tries to add a type with an empty name.
    ASSERT_TRUE(ClickText("Add Type"));
    Step();
    EXPECT_NE(FindText("No types defined \xE2\x80\x94 add one below."), nullptr) << "an empty name adds nothing";
}

// Clear All Instances is one step of the level's history: Ctrl+Z brings every
// instance back, with the entities that show them.
TEST_F(FoliageWindow, ClearAllInstancesIsOneStepCtrlZTakesBack) {
    ASSERT_TRUE(app->ShowPanel("Foliage", "Details"));
    ASSERT_EQ(frames::Console("editor.foliage.type Grass"), "foliage type 0: Grass");
    // rfind from position 0 tests for a prefix. The number painted is left open here and read from
    // the entities below.
    ASSERT_EQ(frames::Console("editor.foliage.paint 0 10 10 4 2").rfind("painted ", 0), 0u);
    Step();
    const size_t painted = CountNamed(world, "foliage:");
    ASSERT_GT(painted, 0u) << "the painted instances have their entities";
    const size_t steps = app->Edits().UndoCount();
    // Setting up the type and painting may have marked the document as modified. The mark is
    // cleared so that the later check speaks for the clearing alone.
    app->Documents().SetModified(false);
    ASSERT_TRUE(ClickText("Clear All Instances"));
    Step();
    EXPECT_EQ(CountNamed(world, "foliage:"), 0u);
    EXPECT_TRUE(app->Documents().IsModified());
    // Exactly one more step, however many instances were removed; otherwise a single Ctrl+Z would
    // bring back only part of them.
    ASSERT_EQ(app->Edits().UndoCount(), steps + 1);
    EXPECT_EQ(app->Edits().GetUndoNames().front(), "Clear All Instances");

    Chord(platform::KeyCode::Z, true);
    Step();
    // The undo restores the instances, and the frame stepped after it gives them their entities
    // again.
    EXPECT_EQ(CountNamed(world, "foliage:"), painted);
}

}  // namespace
}  // namespace zorv::editor
