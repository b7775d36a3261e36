// The scene's "Decal" component: read with defaults for what it lacks,
// written back with what differs from them, and read again the same.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "world/Components.h"
#include "world/EntityJson.h"
#include "world/SceneFile.h"
#include "world/Transform.h"
#include "world/World.h"

using nlohmann::json;
using namespace zorv;

TEST(EntityObjectDecal, ReadWithDefaultsAndWrittenBack) {
    core::World w;
    const json transform = {{"position", {1, 0, 2}}, {"rotation", {1, 0, 0, 0}}, {"scale", {1, 1, 1}}};
    const EntityID e = core::CreateEntityFromJson(
        w, {{"Transform", transform}, {"Decal", {{"width", 2.5}, {"colour", {0.1, 0.2, 0.3, 0.5}}, {"lifetime", 4}}}});
    ASSERT_TRUE(e.IsValid());
    ASSERT_TRUE(w.HasComponent<DecalComponent>(e));
    const DecalComponent& d = w.GetComponent<DecalComponent>(e);
    EXPECT_EQ(d.normal, glm::vec3(0, 1, 0));
    EXPECT_EQ(d.tangent, glm::vec3(1, 0, 0));
    EXPECT_FLOAT_EQ(d.width, 2.5f);
    EXPECT_FLOAT_EQ(d.height, 1.0f);
    EXPECT_EQ(d.colour, glm::vec4(0.1f, 0.2f, 0.3f, 0.5f));
    EXPECT_FLOAT_EQ(d.lifetime, 4.0f);

    const json written = core::EntityToJson(w, e);
    ASSERT_TRUE(written.contains("Decal"));
    for (const char* key : {"width", "colour", "lifetime"}) EXPECT_TRUE(written["Decal"].contains(key)) << key;
    // What the reader takes as its default when absent is not added.
    for (const char* key : {"normal", "tangent", "height"}) EXPECT_FALSE(written["Decal"].contains(key)) << key;
    core::World other;
    const EntityID copy = core::CreateEntityFromJson(other, written);
    ASSERT_TRUE(copy.IsValid());
    EXPECT_EQ(core::EntityToJson(other, copy).dump(), written.dump());
}
