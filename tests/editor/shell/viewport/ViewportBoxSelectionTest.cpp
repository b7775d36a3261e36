// Box selection over a hand-made projection (x and y kept, w = z), and the
// small functions the transform gizmo rests on: which entity it acts on, its
// size, its snapping and its pivot.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "editor/shell/scene/EditorLayers.h"
#include "editor/shell/settings/EditorPreferences.h"
#include "editor/shell/scene/EntitySelection.h"
#include "editor/shell/viewport/GizmoGeometry.h"
#include "editor/shell/viewport/TransformGizmo.h"
#include "editor/shell/viewport/ViewportNavigation.h"
#include "world/Components.h"
#include "world/Transform.h"
#include "world/World.h"

namespace zorv::editor {
namespace {

// clip = (x, y, z, z): a point at depth 1 lands where its x and y say.
glm::mat4 DepthDivide() {
    // glm indexes by column first, so m[2][3] is the factor of z in w.
    glm::mat4 m(1.0f);
    m[2][3] = 1.0f;
    // Clears the identity's 1, without which w would be z + 1 and the positions worked out below
    // would shift.
    m[3][3] = 0.0f;
    return m;
}

// Viewport 200 x 100 at (10, 20): x = (px / pz * 0.5 + 0.5) * 200 + 10, y = (-py / pz * 0.5 + 0.5) * 100 + 20.
constexpr ViewportRect kViewport{10.0f, 20.0f, 200.0f, 100.0f};

// GoogleTest builds a new fixture for each test, so entities and layer flags set in one test do
// not reach the next.
class BoxSelection : public ::testing::Test {
protected:
    EntityID Make(glm::vec3 position, bool mesh = true) {
        const EntityID e = world.CreateEntity();
        Transform t;
        t.position = position;
        world.AddComponent(e, t);
        // Without a mesh the entity has only its Transform, which is not enough for the box to
        // take it.
        if (mesh) world.AddComponent(e, MeshComponent{});
        return e;
    }
    std::vector<EntityID> Collect(float minX, float maxX, float minY, float maxY) {
        std::vector<EntityID> result;
        // The function adds to the vector it is handed, so Collect passes an empty one to get just
        // this call's finds.
        CollectEntitiesInScreenRect(world, {&layers, DepthDivide(), kViewport, minX, maxX, minY, maxY, &result});
        return result;
    }
    core::World world;
    EditorLayers layers;
};

// The vectors are compared whole, so this also fixes the order of the result: the entities come
// out in the order they were made.
TEST_F(BoxSelection, KeepsPickableMeshesWhoseProjectedPositionLiesInsideEdgesIncluded) {
    // The rectangle covers the viewport's right half: x 110..210, y 20..120.
    const EntityID centreEdge = Make({0.0f, 0.0f, 1.0f});        // (110, 70): on the left edge
    // x = (1 * 0.5 + 0.5) * 200 + 10 = 210 and y = (-1 * 0.5 + 0.5) * 100 + 20 = 20, exactly the
    // rectangle's maximum x and minimum y, so both of those edges must count as inside.
    const EntityID corner = Make({1.0f, 1.0f, 1.0f});            // (210, 20): top-right corner
    // 1 / 4 = 0.25 gives x = 0.625 * 200 + 10 = 135, and 0.5 / 4 = 0.125 gives y = 0.5625 * 100 +
    // 20 = 76.25.
    const EntityID farInside = Make({1.0f, -0.5f, 4.0f});        // (135, 76.25) after the divide
    const EntityID leftHalf = Make({-0.5f, 0.0f, 1.0f});         // (60, 70)
    // 0.001 / 0.01 = 0.1 lands at (120, 70), well inside the rectangle, so only its depth keeps it
    // out: a w of 0.01 is still too near.
    const EntityID tooClose = Make({0.001f, 0.0f, 0.01f});       // w exactly 0.01
    const EntityID behind = Make({-1.0f, 0.0f, -2.0f});          // divides to (160, 70), behind the camera
    // This one and the entities after it stand at x = 160 with y between 50 and 70, inside the
    // rectangle, so each is left out for its own reason and not for its place.
    const EntityID noMesh = Make({0.5f, 0.0f, 1.0f}, false);
    const EntityID hidden = Make({0.5f, 0.1f, 1.0f});
    world.AddComponent(hidden, LayerComponent{3});
    const EntityID lockedLayer = Make({0.5f, 0.2f, 1.0f});
    world.AddComponent(lockedLayer, LayerComponent{4});
    const EntityID lockedEntity = Make({0.5f, 0.3f, 1.0f});
    world.AddComponent(lockedEntity, LockedComponent{1});
    // The layer table has no entry 40, and an entity on such a layer counts as not pickable.
    const EntityID pastTable = Make({0.5f, 0.4f, 1.0f});
    world.AddComponent(pastTable, LayerComponent{40});
    // The flags belong to the layers and not to the entities, so it is enough to set them before
    // the collecting call.
    layers[3].visible = false;
    layers[4].locked = true;

    const std::vector<EntityID> found = Collect(110.0f, 210.0f, 20.0f, 120.0f);
    const std::vector<EntityID> expected{centreEdge, corner, farInside};
    EXPECT_EQ(found, expected);
    // The comparison above already fails if one of these slips in; this loop tells which one it
    // was.
    for (EntityID e : {leftHalf, tooClose, behind, noMesh, hidden, lockedLayer, lockedEntity, pastTable})
        EXPECT_EQ(std::count(found.begin(), found.end(), e), 0) << "entity " << e.index;
}

// An entity without a LayerComponent is treated as being on layer 0, so hiding that layer takes it
// out of the box while the one on layer 2 stays.
TEST_F(BoxSelection, HidingLayerZeroHidesEveryEntityWithoutALayer) {
    const EntityID plain = Make({0.0f, 0.0f, 1.0f});
    const EntityID onTwo = Make({0.0f, 0.0f, 1.0f});
    world.AddComponent(onTwo, LayerComponent{2});
    layers[0].visible = false;
    // The rectangle reaches past the whole viewport and both entities project to (110, 70), so
    // only the layers decide here.
    EXPECT_EQ(Collect(0, 1000, 0, 1000), std::vector<EntityID>{onTwo});
    EXPECT_FALSE(layers.IsEntityPickable(world, plain));
    // The mask has one bit for each layer, bit 0 for layer 0: with that one hidden, all the other
    // bits remain set.
    EXPECT_EQ(layers.VisibleMask(), ~1u);
}

TEST_F(BoxSelection, TheResultIsAppendedToAndTheSelectionFollowsTheModifierKeys) {
    const EntityID left = Make({-0.5f, 0.0f, 1.0f});   // (60, 70)
    const EntityID right = Make({0.5f, 0.0f, 1.0f});   // (160, 70)
    const EntityID right2 = Make({0.6f, 0.0f, 1.0f});  // (170, 70)
    // left projects to x = 60, outside 150..180, so it can only be in the result afterwards if the
    // call keeps what the vector held.
    std::vector<EntityID> result{left};
    CollectEntitiesInScreenRect(world, {&layers, DepthDivide(), kViewport, 150, 180, 60, 80, &result});
    EXPECT_EQ(result, (std::vector<EntityID>{left, right, right2}));

    // a and b are opposite corners of the drag in either order: the first row drags from (180, 80)
    // back to (150, 60). The selected list is written in order of entity index, to match the
    // sorting below.
    struct Case {
        const char* what;
        glm::vec2 a, b;
        bool shift, ctrl;
        std::vector<EntityID> selected;
        EntityID primary;
    };
    const std::vector<Case> cases{
        {"a drag over the right pair replaces the selection; the last visited is primary", {180, 80}, {150, 60}, false, false, {right, right2}, right2},
        {"shift adds and keeps what was selected", {150, 60}, {180, 80}, true, false, {left, right, right2}, right2},
        {"ctrl never unselects what it covers", {150, 60}, {180, 80}, false, true, {left, right, right2}, right2},
        {"an empty drag without keys empties the selection", {20, 20}, {30, 30}, false, false, {}, EntityID{}},
        {"an empty drag with shift keeps it", {20, 20}, {30, 30}, true, false, {left}, left},
    };
    for (const Case& c : cases) {
        // Every row begins with left alone selected, which is what shows whether a drag replaced
        // the selection, added to it or kept it.
        EntitySelection selection;
        selection.Select(left);
        (void)ViewportNavigation::ApplyBox(world, layers, selection, DepthDivide(), kViewport, c.a, c.b, c.shift, c.ctrl);
        // The copy is sorted because the order inside the selection is not under test; what was
        // visited last is checked through the primary.
        std::vector<EntityID> selected = selection.Selected();
        std::sort(selected.begin(), selected.end(), [](EntityID x, EntityID y) { return x.index < y.index; });
        EXPECT_EQ(selected, c.selected) << c.what;
        EXPECT_EQ(selection.Primary(), c.primary) << c.what;
    }
}

TEST(GizmoFunctions, SnapScaleAndCentroid) {
    struct Snap {
        float value, step, expected;
    };
    // Halves round away from zero: 0.25 / 0.5 = 0.5 becomes one step, and -0.25 becomes minus one
    // step. 7.4 / 2.5 = 2.96 rounds to 3 steps, 7.5. A step of zero or less means no snapping and
    // returns the value as it came.
    for (const Snap& s : std::vector<Snap>{{0.25f, 0.5f, 0.5f}, {-0.25f, 0.5f, -0.5f}, {0.24f, 0.5f, 0.0f}, {3.3f, 0.0f, 3.3f},
                                           {3.3f, -1.0f, 3.3f}, {7.4f, 2.5f, 7.5f}, {-1.3f, 1.0f, -1.0f}})
        EXPECT_FLOAT_EQ(SnapToStep(s.value, s.step), s.expected) << s.value << " by " << s.step;

    // The size grows with distance but not below 0.2. The offset (6, 0, 8) is 10 long and gives
    // 1.5, or 0.15 per unit, so a distance of 1 would give 0.15 and is raised to 0.2.
    EXPECT_FLOAT_EQ(GizmoWorldScale({0, 0, 0}, {0, 1, 0}), 0.2f);
    EXPECT_FLOAT_EQ(GizmoWorldScale({0, 0, 0}, {6, 0, 8}), 1.5f);
    EXPECT_FLOAT_EQ(GizmoWorldScale({3, 3, 3}, {3, 3, 3}), 0.2f);

    // No points give the origin instead of a division by zero.
    EXPECT_EQ(PointCentroid({}), glm::vec3(0.0f));
    EXPECT_EQ(PointCentroid({{1, 2, 3}}), glm::vec3(1, 2, 3));
    // The sum (6, 6, -6) over three points.
    EXPECT_EQ(PointCentroid({{0, 0, 0}, {2, 4, -6}, {4, 2, 0}}), glm::vec3(2, 2, -2));
}

TEST(GizmoFunctions, ThePrimaryEntityAndThePivotNeedALiveTransform) {
    core::World world;
    const auto make = [&](glm::vec3 p) {
        const EntityID e = world.CreateEntity();
        Transform t;
        t.position = p;
        world.AddComponent(e, t);
        return e;
    };
    const EntityID a = make({0, 0, 0});
    const EntityID b = make({4, 0, 2});
    // No Transform is added here, so this entity is alive but has no position.
    const EntityID bare = world.CreateEntity();
    EntitySelection selection;
    EXPECT_FALSE(PrimarySelectedEntity(world, selection).IsValid());
    EXPECT_EQ(GetSelectionPivot(world, selection, false), glm::vec3(0.0f));

    selection.Select(a);
    // Toggling an entity in also makes it the primary, so the gizmo moves from a to b.
    selection.Toggle(b);
    EXPECT_EQ(PrimarySelectedEntity(world, selection), b);
    EXPECT_EQ(GetSelectionPivot(world, selection, false), glm::vec3(4, 0, 2)) << "each-object pivot: the primary's position";
    EXPECT_EQ(GetSelectionPivot(world, selection, true), glm::vec3(2, 0, 1));

    // Now the primary is the entity without a Transform. The last argument is still false, but
    // with no primary position to use the pivot falls back to the centroid of a and b.
    selection.Toggle(bare);
    EXPECT_FALSE(PrimarySelectedEntity(world, selection).IsValid()) << "no Transform, no gizmo";
    EXPECT_EQ(GetSelectionPivot(world, selection, false), glm::vec3(2, 0, 1)) << "the centroid of those with a Transform";

    selection.Select(b);
    // The selection is not told of this and still holds b, so the function has to ask the world
    // whether the entity is alive.
    world.DestroyEntity(b);
    EXPECT_FALSE(PrimarySelectedEntity(world, selection).IsValid()) << "a dead primary";
}

TEST(ReadClampedNumber, OnlyNumbersAreReadAndTheyAreKeptInRange) {
    struct Case {
        const char* document;
        float expected;
    };
    // A string, a boolean, null, an array, a missing key and a document that is not an object all
    // leave the value alone. 1e300 is too large for a float and must still come out as the upper
    // limit.
    const std::vector<Case> cases{
        {R"({"fovDeg": 200})", 150.0f}, {R"({"fovDeg": 5})", 10.0f},      {R"({"fovDeg": 90})", 90.0f},
        {R"({"fovDeg": 75.5})", 75.5f}, {R"({"fovDeg": -3})", 10.0f},     {R"({"fovDeg": "90"})", 60.0f},
        {R"({"fovDeg": true})", 60.0f}, {R"({"fovDeg": null})", 60.0f},   {R"({"fovDeg": [90]})", 60.0f},
        {R"({"other": 90})", 60.0f},    {R"([{"fovDeg": 90}])", 60.0f},   {R"({"fovDeg": 1e300})", 150.0f},
    };
    for (const Case& c : cases) {
        // 60 lies inside the range and is no row's clamped or read result, so finding it
        // afterwards means the value was not touched.
        float value = 60.0f;
        ReadClampedNumber(nlohmann::json::parse(c.document), "fovDeg", value, 10.0f, 150.0f);
        EXPECT_FLOAT_EQ(value, c.expected) << c.document;
    }
}

}  // namespace
}  // namespace zorv::editor
