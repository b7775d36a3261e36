// Models as artists bring them, through the running editor's Import Assets
// dialog: what the level reads comes in with the files it names, at the size
// and orientation its file states (seen in the Static Mesh Editor's preview);
// what it cannot draw is refused with the reason and leaves nothing behind; what
// it leaves out is said. Models copied in by hand are held to the same rule at load.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/cli/CliSupport.h"
#include "tests/rhi/assets/SourceModelShapes.h"

namespace {

using namespace zorv::test;

void Put(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// The two corners of the box a Static Mesh Editor preview reply states.
bool PreviewBounds(const std::string& reply, float lo[3], float hi[3]) {
    const size_t at = reply.find(", bounds ");
    return at != std::string::npos && std::sscanf(reply.c_str() + at, ", bounds %f %f %f .. %f %f %f", &lo[0], &lo[1], &lo[2],
                                                  &hi[0], &hi[1], &hi[2]) == 6;
}

TEST(CliModelShapesImportWindow, EachShapeIsImportedAsTheLevelDrawsItOrRefusedWithTheReason) {
    Workspace ws;
    const fs::path program = InstallWindowed(ws, ZORV_ENGINE_EXE);
    ReopenWorkspaceProject(ws);
    const fs::path in = ws.root / "incoming";
    fs::create_directories(in / "old" / "data");
    WriteGltf1Triangle(in / "old" / "tri.gltf", "data/tri.bin", false);
    fs::create_directories(in / "num");
    WriteGltf1Triangle(in / "num" / "num.gltf", "num.bin", true);
    Put(in / "infinite.gltf", InfinitePositionGltf());
    Put(in / "utf16.obj", Utf16Obj());
    Put(in / "dots.gltf", ShapeGltf(0, kTrianglePositions));
    Put(in / "post.fbx", CentimetreFbx());
    Put(in / "body.fbx", RotatedSkinnedFbx());
    Put(in / "morph.gltf", ShapeGltf(4, kTrianglePositions, {0, 0, 0, 0, 0, 0, 0, 0.5f, 0}));
    Put(in / "empty.glb", "");
    Put(in / "tri.glb", TriangleGlb());
    // Copied into the project by hand, past the import.
    Put(ws.root / "Assets" / "Hand" / "infinite.gltf", InfinitePositionGltf());
    Put(ws.root / "Assets" / "Hand" / "dots.gltf", ShapeGltf(0, kTrianglePositions));

    const std::string exec =
        "wait 3;editor.import incoming/old/tri.gltf incoming/num/num.gltf incoming/infinite.gltf incoming/utf16.obj "
        "incoming/dots.gltf incoming/post.fbx incoming/body.fbx incoming/morph.gltf incoming/empty.glb incoming/tri.glb "
        "to Assets/Shapes;editor.import.dialog import;wait 1;"
        "editor.import incoming/infinite.gltf incoming/dots.gltf incoming/empty.glb to Assets/Refused/Deep;"
        "editor.import.dialog import;wait 1;editor.content.folders open Assets/Shapes;editor.content types;"
        "editor.staticmesh open Assets/Shapes/post.fbx;wait 2;editor.staticmesh preview;editor.staticmesh close;"
        "editor.staticmesh open Assets/Shapes/body.fbx;wait 2;editor.staticmesh preview;editor.staticmesh close;"
        "editor.staticmesh open Assets/Hand/infinite.gltf;wait 1;editor.staticmesh close;"
        "editor.staticmesh open Assets/Hand/dots.gltf;wait 1;editor.staticmesh close;wait 1";
    const std::vector<std::string> log = RunForLog(ws, program, {"--window=0,0,960,540", "--frames=24", "--exec=" + exec});
    ASSERT_FALSE(log.empty());

    const std::string nothingToDraw = "it holds no triangles (only points or lines), so there is nothing to draw";
    const std::string infinite = "mesh 'Shape' has positions that are not finite (vertex 1)";
    // Each file's row of the run, as the status line and the toast show it.
    const std::vector<std::string> rows{
        "tri.gltf: imported with 1 referenced file(s)",
        "num.gltf: imported with 1 referenced file(s)",
        "infinite.gltf: The level cannot read infinite.gltf: " + infinite,
        "utf16.obj: The level cannot read utf16.obj: it holds no meshes, so there is nothing to draw",
        "dots.gltf: The level cannot read dots.gltf: " + nothingToDraw,
        "post.fbx: imported",
        "body.fbx: imported",
        "morph.gltf: imported; its 1 morph target(s) (shape keys) are not kept: the level draws its basis shape",
        "empty.glb: The level cannot read empty.glb: incoming/empty.glb is empty",
        "tri.glb: imported"};
    std::string joined;
    for (const std::string& row : rows) joined += (joined.empty() ? "" : " | ") + row;
    const std::vector<std::string> replies = ExecReplies(log, "editor.import.dialog import");
    ASSERT_EQ(replies.size(), 2u) << ExecTrail(log, {"Import"});
    EXPECT_EQ(replies[0], joined);
    EXPECT_EQ(replies[1], rows[2] + " | " + rows[4] + " | " + rows[8]);
    const fs::path shapes = ws.root / "Assets" / "Shapes";
    for (const char* file : {"tri.gltf", "data/tri.bin", "num.gltf", "num.bin", "post.fbx", "body.fbx", "morph.gltf", "tri.glb"})
        EXPECT_TRUE(fs::is_regular_file(shapes / file)) << file;
    for (const char* file : {"infinite.gltf", "utf16.obj", "dots.gltf", "empty.glb"}) EXPECT_FALSE(fs::exists(shapes / file)) << file;
    EXPECT_FALSE(fs::exists(ws.root / "Assets" / "Refused")) << "a refused import leaves no folder behind";

    std::string missing;
    EXPECT_TRUE(ContainsInOrder(
        log,
        {"[Editor] Import of 'incoming/morph.gltf': its 1 morph target(s) (shape keys) are not kept",
         // The browser names the binary glTF a mesh, as it does the text one.
         "[App] --exec: editor.content types -> types in " + shapes.generic_string() + "/:",
         "infinite.gltf' refused: " + infinite, "dots.gltf': " + nothingToDraw},
        &missing))
        << missing << "\n" << ExecTrail(log, {"Import", "Model", "types"});
    const std::string types = ExecReply(log, "editor.content types");
    EXPECT_NE(types.find("tri.glb Mesh 1"), std::string::npos) << types;
    EXPECT_NE(types.find("tri.gltf Mesh 1"), std::string::npos) << types;

    // The Static Mesh Editor shows each as its file places it: the centimetre FBX
    // 2.7 m tall, the skinned body standing 2 m along +y, not lying along z.
    const std::vector<std::string> previews = ExecReplies(log, "editor.staticmesh preview");
    ASSERT_EQ(previews.size(), 2u) << ExecTrail(log, {"staticmesh"});
    float lo[3], hi[3];
    ASSERT_TRUE(PreviewBounds(previews[0], lo, hi)) << previews[0];
    EXPECT_NEAR(hi[0] - lo[0], 1.0f, 1e-3f) << previews[0];
    EXPECT_NEAR(hi[1] - lo[1], 2.7f, 1e-3f) << previews[0];
    ASSERT_TRUE(PreviewBounds(previews[1], lo, hi)) << previews[1];
    EXPECT_NEAR(lo[1], 0.0f, 1e-3f) << previews[1];
    EXPECT_NEAR(hi[1], 2.0f, 1e-3f) << previews[1];
    EXPECT_NEAR(hi[2] - lo[2], 0.0f, 1e-3f) << previews[1];
}

}  // namespace
