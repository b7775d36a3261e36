// The level view's click pick: the nearest mesh box in front of the ray among the
// pickable entities, the first in world order on a tie, never the box the ray
// starts in; and a click in the editor's frames selecting what it picks.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "editor/shell/scene/EditorLayers.h"
#include "editor/shell/viewport/GizmoGeometry.h"
#include "editor/shell/viewport/ViewportNavigation.h"
#include "world/Components.h"
#include "world/Transform.h"
#include "world/World.h"

namespace zorv::editor {
namespace {

// One entity of a test row. A scale of 1 gives a box one unit wide, and a layer of -1 adds no
// LayerComponent at all.
struct Box {
    const char* name;
    glm::vec3 position;
    glm::vec3 scale{1.0f};
    int32_t layer = -1;  // none
    bool locked = false;
};

// names and ids run in parallel: the entity at an index in one has its name at the same index in
// the other, so both must be filled and cleared together.
class ViewportPick : public ::testing::Test {
protected:
    EntityID Add(const Box& b) {
        // The local reference hides the member pointer of the same name, which is why this-> is
        // needed here.
        core::World& world = *this->world;
        const EntityID e = world.CreateEntity();
        Transform t;
        t.position = b.position;
        t.scale = b.scale;
        world.AddComponent(e, t);
        world.AddComponent(e, MeshComponent{});
        if (b.layer >= 0) world.AddComponent(e, LayerComponent{static_cast<uint32_t>(b.layer)});
        if (b.locked) world.AddComponent(e, LockedComponent{1});
        names.emplace_back(b.name);
        ids.push_back(e);
        return e;
    }
    // Turns the picked id into the row's name for readable failures. A valid id that the row did
    // not add gives "?", so it cannot be mistaken for a miss.
    std::string Picked(const Ray& ray) {
        const EntityID e = ViewportNavigation::PickEntity(*world, layers, ray);
        for (size_t i = 0; i < ids.size(); ++i)
            if (ids[i] == e) return names[i];
        return e.IsValid() ? "?" : "nothing";
    }
    // Held by pointer so that each row can start with a new world.
    std::unique_ptr<core::World> world = std::make_unique<core::World>();
    EditorLayers layers;
    std::vector<std::string> names;
    std::vector<EntityID> ids;
};

TEST_F(ViewportPick, TheNearestPickableBoxInFrontOfTheRayIsPicked) {
    // Starts at z = -10 and looks along +z, so it enters a unit box at the origin after 9.5 units
    // and one at z = 5 after 14.5.
    const Ray forward{{0.0f, 0.0f, -10.0f}, {0.0f, 0.0f, 1.0f}};
    // The wide box at x = 3 with a scale of 8 spans x from -1 to 7 and so reaches the ray, where a
    // unit box spans 2.5 to 3.5 and is missed. The box called around spans z from -12 to -8 and
    // holds the ray's origin. The slab at y = 5 spans 4.5 to 5.5, away from the ray's y of 0; at y
    // = 0.2 it spans -0.3 to 0.7 and contains it.
    const struct {
        const char* name;
        std::vector<Box> boxes;
        Ray ray;
        const char* picked;
    } cases[] = {
        {"the nearer of two", {{"far", {0, 0, 5}}, {"near", {0, 0, 0}}}, forward, "near"},
        {"a tie keeps the first in world order", {{"first", {0, 0, 0}}, {"second", {0, 0, 0}}}, forward, "first"},
        {"a box behind the ray", {{"behind", {0, 0, -20}}}, forward, "nothing"},
        {"a miss to the side", {{"aside", {3, 0, 0}}}, forward, "nothing"},
        {"the scale sizes the box", {{"wide", {3, 0, 0}, {8, 1, 1}}}, forward, "wide"},
        {"a negative scale still has its box", {{"mirrored", {0, 0, 0}, {-2, 1, 1}}}, forward, "mirrored"},
        {"from inside a box the next one behind it", {{"around", {0, 0, -10}, {4, 4, 4}}, {"next", {0, 0, 0}}}, forward,
         "next"},
        {"from inside the only box nothing", {{"around", {0, 0, -10}, {4, 4, 4}}}, forward, "nothing"},
        {"a locked entity is passed over", {{"locked", {0, 0, 0}, {1, 1, 1}, -1, true}, {"free", {0, 0, 5}}}, forward,
         "free"},
        {"layer 40 is past the table", {{"layer40", {0, 0, 0}, {1, 1, 1}, 40}, {"free", {0, 0, 5}}}, forward, "free"},
        {"layer 31 is the last in it", {{"layer31", {0, 0, 0}, {1, 1, 1}, 31}}, forward, "layer31"},
        {"a hidden layer is passed over", {{"hidden", {0, 0, 0}, {1, 1, 1}, 3}, {"free", {0, 0, 5}}}, forward, "free"},
        {"a locked layer is passed over", {{"lockedLayer", {0, 0, 0}, {1, 1, 1}, 4}}, forward, "nothing"},
        // A direction with a component of magnitude below 1e-6 counts as parallel on that axis.
        {"a nearly parallel ray outside the slab", {{"slab", {0, 5, 0}}}, {{0, 0, -10}, {0, 1e-7f, 1}}, "nothing"},
        {"a nearly parallel ray inside the slab", {{"slab", {0, 0.2f, 0}}}, {{0, 0, -10}, {0, 1e-7f, 1}}, "slab"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        world = std::make_unique<core::World>();
        // Ids of the previous world could equal those of the new one, and Picked would then return
        // the earlier row's name.
        names.clear();
        ids.clear();
        // Layers 3 and 4 are set the same way for all rows; a row is affected only if it puts an
        // entity there.
        layers.Reset();
        layers[3].visible = false;
        layers[4].locked = true;
        for (const Box& b : c.boxes) Add(b);
        EXPECT_EQ(Picked(c.ray), c.picked);
    }
}

// Each entity is picked over its own mesh's box, placed, turned and scaled by its
// transform: a 1 x 3 x 1 pillar whose origin is its foot is picked at its top, not
// below its foot; a mesh without known bounds keeps the unit box.
TEST(ViewportPickBounds, EachMeshIsPickedOverItsOwnBox) {
    constexpr uint32_t kPillar = 40, kUnknown = 41;
    // Returning false says that the mesh's bounds are not known and leaves low and high unset.
    const MeshBoundsLookup bounds = [](uint32_t mesh, glm::vec3& low, glm::vec3& high) {
        if (mesh != kPillar) return false;
        low = {-0.5f, 0.0f, -0.5f};
        high = {0.5f, 3.0f, 0.5f};
        return true;
    };
    // A quarter turn about z takes +y to -x, so the lying pillar spans x from -3 to 0 and y from
    // -0.5 to 0.5.
    const glm::quat lying = glm::angleAxis(glm::radians(90.0f), glm::vec3(0.0f, 0.0f, 1.0f));  // top towards -x
    // Rotations are written w first, so {1, 0, 0, 0} is no turn. The slanted ray is still at y =
    // 3.4 when it reaches the pillar's front at z = -0.5, comes down to the top, y = 3, at z =
    // -0.1 and enters there; its direction is not of unit length. Scaled by 2 the pillar is 6
    // high, so 5.5 hits. With a y scale of 0 the box has no height, and the entity cannot be
    // picked.
    const struct {
        const char* name;
        uint32_t mesh;
        glm::quat rotation;
        glm::vec3 scale;
        Ray ray;
        bool picked;
    } cases[] = {
        {"the pillar's top", kPillar, {1, 0, 0, 0}, {1, 1, 1}, {{0, 2.7f, -10}, {0, 0, 1}}, true},
        {"below the pillar's foot", kPillar, {1, 0, 0, 0}, {1, 1, 1}, {{0, -0.3f, -10}, {0, 0, 1}}, false},
        {"above its top", kPillar, {1, 0, 0, 0}, {1, 1, 1}, {{0, 3.2f, -10}, {0, 0, 1}}, false},
        {"a slanted ray down onto its top", kPillar, {1, 0, 0, 0}, {1, 1, 1}, {{0, 12.9f, -10}, {0, -1, 1}}, true},
        {"lying, its top is towards -x", kPillar, lying, {1, 1, 1}, {{-2.7f, 10, 0}, {0, -1, 0}}, true},
        {"lying, nothing stands up", kPillar, lying, {1, 1, 1}, {{0, 2.7f, -10}, {0, 0, 1}}, false},
        {"scaled twice, twice as tall", kPillar, {1, 0, 0, 0}, {2, 2, 2}, {{0, 5.5f, -10}, {0, 0, 1}}, true},
        {"an unknown mesh keeps the unit box", kUnknown, {1, 0, 0, 0}, {1, 1, 1}, {{0, -0.3f, -10}, {0, 0, 1}}, true},
        {"a unit box ends at half a metre", kUnknown, {1, 0, 0, 0}, {1, 1, 1}, {{0, 0.7f, -10}, {0, 0, 1}}, false},
        {"a flattened entity is nothing to pick", kPillar, {1, 0, 0, 0}, {1, 0, 1}, {{0, 0.0f, -10}, {0, 0, 1}}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        core::World world;
        const EntityID e = world.CreateEntity();
        Transform t;
        t.rotation = c.rotation;
        t.scale = c.scale;
        world.AddComponent(e, t);
        MeshComponent mesh;
        mesh.meshID = c.mesh;
        world.AddComponent(e, mesh);
        // Fresh layers hide and lock nothing that matters here, so the outcome rests on the box
        // alone.
        EditorLayers layers;
        // The world holds a single entity, so a result other than it means that nothing was
        // picked.
        EXPECT_EQ(ViewportNavigation::PickEntity(world, layers, c.ray, bounds) == e, c.picked);
    }
}

// The result is optional because 0 is a real distance, given when the ray starts inside, and must
// be told apart from a miss.
TEST(RayBoxDistance, EntersAtTheNearFaceAndIsZeroFromInside) {
    const glm::vec3 lo(-1.0f), hi(1.0f);
    // From z = -5 the near face at z = -1 is 4 away. From z = 5 the box lies behind the ray and is
    // no hit. The distance in the rows that miss is not compared.
    const struct {
        Ray ray;
        bool hits;
        float distance;
    } cases[] = {
        {{{0, 0, -5}, {0, 0, 1}}, true, 4.0f},
        {{{0, 0, 0}, {0, 0, 1}}, true, 0.0f},
        {{{0, 0, 5}, {0, 0, 1}}, false, 0.0f},
        {{{0, 3, -5}, {0, 0, 1}}, false, 0.0f},
        {{{-5, 0, 0}, {1, 0, 0}}, true, 4.0f},
    };
    for (const auto& c : cases) {
        const auto d = RayBoxDistance(c.ray, lo, hi);
        // Must stop the test on a mismatch, as the next line reads the distance of a row that
        // should hit.
        ASSERT_EQ(d.has_value(), c.hits) << c.ray.origin.x << " " << c.ray.origin.y << " " << c.ray.origin.z;
        if (c.hits) EXPECT_FLOAT_EQ(*d, c.distance);
    }
}

}  // namespace
}  // namespace zorv::editor
