// The built-in mesh a mesh asset's name stands for: the whole file name less
// its folders and last extension, any case, or the caller's default.

#include <gtest/gtest.h>

#include "editor/world/BuiltinMeshName.h"

namespace zorv::editor {
namespace {

TEST(BuiltinMeshForName, WholeNamesMatchAndEverythingElseGivesTheDefault) {
    struct Case {
        const char* path;
        int expected;
    } cases[] = {
        {"Assets/Foliage/Tree.gltf", 7},
        {"C:\\Art\\Props\\ROCK.obj", 6},
        {"Assets\\Mixed/Sub\\boulder.fbx", 6},
        {"TreeFoliage.glb", 8},
        {"leaves", 8},
        {"hair.fbx", 4},
        {"grass.obj", 5},
        {"Box.gltf", 0},
        {"ground", 1},
        {"BALL.glb", 2},
        {"tube.obj", 3},
        {"trunk.obj", 7},
        {"stone.x.obj", -1},  // only the last extension goes: "stone.x" is no name
        {"rock.01.gltf", -1},
        {"big_rock.gltf", -1},
        {"rocks.gltf", -1},
        {"tree/", -1},  // the folder part is all of it
        {".gltf", -1},
        {"", -1},
    };
    for (const Case& c : cases) EXPECT_EQ(BuiltinMeshForName(c.path, -1), c.expected) << c.path;
    EXPECT_EQ(BuiltinMeshForName("unknown.gltf", 8), 8);
}

TEST(MeshNameKey, DropsFoldersAndOnlyTheLastExtension) {
    EXPECT_EQ(MeshNameKey("A/B\\Rock.01.GLTF"), "rock.01");
    EXPECT_EQ(MeshNameKey("noext"), "noext");
    EXPECT_EQ(MeshNameKey("dir.v2/Tree"), "tree");
}

}  // namespace
}  // namespace zorv::editor
