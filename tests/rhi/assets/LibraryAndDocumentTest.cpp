// Skeleton asset documents, the editor's
// two-number override reader and scene clearing.

#include <gtest/gtest.h>

#define GLM_ENABLE_EXPERIMENTAL
#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/euler_angles.hpp>
#include <nlohmann/json.hpp>

#include "AssetTestSupport.h"
#include "rhi/assets/ModelData.h"
#include "rhi/assets/SceneClearing.h"
#include "rhi/assets/SkeletonAsset.h"
#include "world/Components.h"
#include "world/World.h"
#include "world/WorldSettings.h"

namespace zorv::rhi {
namespace {

using nlohmann::json;
using test::AssetLog;
using test::ScratchDir;

// Covers three separate pieces: skeleton documents with their cache, the conversion between Euler
// degrees and bone rotation, and clearing a scene. Skeletons are parsed from text or built from a
// model, written back as JSON and looked up by model path. That lookup remembers its answer, so
// the order of writing, saving and reading matters in the cache test.
TEST(SkeletonAssetTest, DocumentsReadLenientlyAndWriteExactly) {
    SkeletonAsset s;
    ASSERT_TRUE(ParseSkeletonAsset(R"({"source": "hero.glb", "bones": [
        {"name": "root"}, {"name": "spine", "parent": 0, "position": [0, 1, 0]}, {"parent": 1.0},
        {"name": "far", "parent": 7}, 3],
      "sockets": [{"name": "a", "bone": 1}, {"name": "b", "bone": 9}, {"name": "c", "bone": -1},
                  {"name": "d", "bone": true}, {"name": "", "bone": "spine"}, {"name": "e", "bone": "spine"}]})",
                                   s));
    // The array has five entries; the bare number is not an object and is dropped, while
    // incomplete bones are kept with defaults.
    ASSERT_EQ(s.bones.size(), 4u);
    EXPECT_EQ(s.bones[0].parent, -1);
    EXPECT_EQ(s.bones[2].parent, -1);  // 1.0 is not an integer
    EXPECT_EQ(s.bones[2].name, "");
    // The parent is kept as written although there is no bone 7; the matrix walk deals with it
    // later.
    EXPECT_EQ(s.bones[3].parent, 7);
    // Six were given, and the one with an empty name is dropped.
    ASSERT_EQ(s.sockets.size(), 5u);
    // Sockets may name their bone by index or by name. Index 1 becomes "spine"; 9, -1 and true
    // match no bone and leave the name empty, but the socket stays.
    EXPECT_EQ(s.sockets[0].bone, "spine");
    EXPECT_EQ(s.sockets[1].bone, "");
    EXPECT_EQ(s.sockets[2].bone, "");
    EXPECT_EQ(s.sockets[3].bone, "");
    EXPECT_EQ(s.FindSocket("e")->bone, "spine");
    EXPECT_EQ(s.FindBone("spine"), 1);
    EXPECT_EQ(s.FindBone("Spine"), -1);
    // An out-of-range parent ends the walk: the bone's own local matrix.
    EXPECT_EQ(s.GetBoneModelMatrix(3), GetSkeletonLocalMatrix(s.bones[3].position, s.bones[3].rotation));
    EXPECT_EQ(glm::vec3(s.GetBoneModelMatrix(1)[3]), glm::vec3(0, 1, 0));
    EXPECT_EQ(s.GetBoneModelMatrix(-1), glm::mat4(1.0f));
    SkeletonAsset cycle;
    cycle.bones = {{"a", 1, {1, 0, 0}, {}}, {"b", 0, {1, 0, 0}, {}}};
    // Two bones that are each other's parent would loop forever, so the walk is bounded: 2 + 1
    // steps of one unit along x give 3.
    EXPECT_EQ(glm::vec3(cycle.GetBoneModelMatrix(0)[3]).x, 3.0f);  // bone count + 1 steps
    EXPECT_FALSE(ParseSkeletonAsset("[]", s));

    SkeletonAsset w;
    w.source = "m.glb";
    w.bones = {{"root", -1, {0, 1, 0}, {0, 90, 0}}};
    w.sockets = {{"hand", "root", {0, 0, 1}, {}}};
    // Compares the full text, which fixes the two-space indent and the alphabetical key order. The
    // same skeleton therefore always gives the same file.
    EXPECT_EQ(SkeletonAssetToJson(w),
              "{\n  \"bones\": [\n    {\n      \"name\": \"root\",\n      \"parent\": -1,\n      \"position\": [\n"
              "        0.0,\n        1.0,\n        0.0\n      ],\n      \"rotation\": [\n        0.0,\n        90.0,\n"
              "        0.0\n      ]\n    }\n  ],\n  \"sockets\": [\n    {\n      \"bone\": \"root\",\n      \"name\": \"hand\",\n"
              "      \"position\": [\n        0.0,\n        0.0,\n        1.0\n      ],\n      \"rotation\": [\n        0.0,\n"
              "        0.0,\n        0.0\n      ]\n    }\n  ],\n  \"source\": \"m.glb\",\n  \"type\": \"skeleton\"\n}");
}

TEST(SkeletonAssetTest, CacheAndBuildingFromARealModel) {
    ZORV_REQUIRE_TEST_MODELS();
    AssetLog log;
    ScratchDir dir;
    const std::string model = test::CopyTestModel(dir, "FBX", "animation_with_skeleton.fbx");
    // This lookup finds no file, and the cache remembers the absence, which matters for the check
    // after the direct write.
    EXPECT_EQ(GetSkeletonAsset(model), nullptr);
    SkeletonAsset built;
    std::string error;
    ModelData imported;
    ASSERT_TRUE(BuildSkeletonAssetFromModel(model, built, &error, &imported)) << error;
    EXPECT_EQ(built.source, model);
    ASSERT_GT(built.bones.size(), 1u);
    EXPECT_EQ(built.bones[1].parent, 0);
    // The caller's copy of the import is the one the bones came from.
    ASSERT_TRUE(imported.loaded);
    EXPECT_EQ(imported.skeleton.boneCount, built.bones.size());
    EXPECT_FALSE(imported.clips.empty());
    // Written behind the cache's back: still absent until a save or clear.
    test::WriteFile(GetSkeletonAssetPath(model), SkeletonAssetToJson(built));
    EXPECT_EQ(GetSkeletonAsset(model), nullptr);
    // Saving goes through the cache's side of the code, so the remembered absence is dropped and
    // the next lookup finds the skeleton.
    ASSERT_TRUE(SaveSkeletonAsset(GetSkeletonAssetPath(model), built));
    const SkeletonAsset* cached = GetSkeletonAsset(model);
    ASSERT_NE(cached, nullptr);
    EXPECT_EQ(cached->bones.size(), built.bones.size());

    struct Bad {
        std::string path;
        std::string error;
    };
    const std::string box = test::CopyTestModel(dir, "glTF2/BoxTextured-glTF", "BoxTextured.gltf");
    test::WriteFile(dir / "junk.glb", "junk");
    const Bad bad[] = {{dir / "none.glb", "model not found: " + dir / "none.glb"},
                       {dir / "junk.glb", "model did not load: " + dir / "junk.glb"},
                       {box, "the model has no skeleton: " + box}};
    // Each entry fails at a later stage than the one before: no file, a file that cannot be
    // imported, and a model that imports but has no bones.
    for (const Bad& b : bad) {
        SkeletonAsset out;
        // Content from an earlier use must not survive a failed build, so the source is expected
        // to be empty afterwards.
        out.source = "stale";
        std::string why;
        EXPECT_FALSE(BuildSkeletonAssetFromModel(b.path, out, &why));
        EXPECT_EQ(why, b.error);
        EXPECT_EQ(out.source, "");
    }
}

TEST(SkeletonAssetTest, EulerDegreesReproduceTheBoneRotation) {
    // The glm constructor takes w first, so 0.8 is the scalar part. Rotating about all three axes
    // at once makes a wrong axis order show up.
    const glm::quat q = glm::normalize(glm::quat(0.8f, 0.3f, -0.4f, 0.2f));
    float x, y, z;
    glm::extractEulerAngleXYZ(glm::mat4_cast(q), x, y, z);
    // The extraction gives radians while the skeleton stores degrees, hence the factor 180 / pi =
    // 57.29578.
    const glm::mat4 m = GetSkeletonLocalMatrix({0, 0, 0}, glm::vec3(x, y, z) * 57.29578f);
    const glm::mat4 r = glm::mat4_cast(q);
    for (int c = 0; c < 3; ++c)
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(m[c][k], r[c][k], 1e-4f);
    // The middle angle stays within a quarter turn either way, about 1.5708 radians.
    EXPECT_LE(std::fabs(y), 1.5708f);
}

// The entities with a Transform must go, including a child under its parent, while the one
// carrying only a name stays.
TEST(SceneClearingTest, DestroysPlacedEntitiesAndResetsTheSettings) {
    core::World world;
    const EntityID placed = world.CreateEntity();
    world.AddComponent(placed, Transform{});
    const EntityID child = world.CreateEntity();
    world.AddComponent(child, Transform{});
    world.SetParent(child, placed);
    const EntityID bare = world.CreateEntity();
    world.AddComponent(bare, NameComponent{});
    WorldSettings custom;
    // Two settings are moved off their defaults so that the comparison with a fresh WorldSettings
    // can fail if the reset is left out.
    custom.timeScale = 3.0f;
    custom.overrideFog = true;
    world.SetResource(custom);
    app::ClearScene(world);
    EXPECT_FALSE(world.IsAlive(placed));
    EXPECT_FALSE(world.IsAlive(child));
    EXPECT_TRUE(world.IsAlive(bare));
    EXPECT_EQ(world.GetOrAddResource<WorldSettings>(), WorldSettings{});
    // The scene read next takes the freed slots from the lowest up, in file order.
    const EntityID first = world.CreateEntity();
    const EntityID second = world.CreateEntity();
    // Only the index is compared: the slot is the same, but the entity is a new one.
    EXPECT_EQ(first.index, placed.index);
    EXPECT_EQ(second.index, child.index);
    core::World empty;
    // Clearing a world with no entities and no settings must simply return.
    app::ClearScene(empty);
}

}  // namespace
}  // namespace zorv::rhi
