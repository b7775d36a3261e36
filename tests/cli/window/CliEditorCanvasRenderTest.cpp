// Two editor pictures against committed baselines: the material editor's
// node-graph canvas with a small fixed graph, and the skeleton editor's
// preview of a rigged model. Fixed frame times and frame-counted waits keep
// each run's last frame the same.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/cli/CliSupport.h"
#include "tests/cli/window/CliImage.h"

namespace {

using namespace zorv::test;

const fs::path kRig = "/usr/share/assimp/models/FBX/animation_with_skeleton.fbx";

// Pixels of a rectangle that are not the flat colour of its top-left corner.
size_t MarkedPixels(const Image& image, int x0, int y0, int w, int h) {
    const unsigned char* ground = &image.rgba[(size_t(y0) * image.width + size_t(x0)) * 4];
    size_t marked = 0;
    for (int y = y0; y < y0 + h; ++y) {
        for (int x = x0; x < x0 + w; ++x) {
            const unsigned char* p = &image.rgba[(size_t(y) * image.width + size_t(x)) * 4];
            marked += std::abs(p[0] - ground[0]) + std::abs(p[1] - ground[1]) + std::abs(p[2] - ground[2]) > 30;
        }
    }
    return marked;
}

std::string Joined(const std::vector<std::string>& commands) {
    std::string exec;
    for (const std::string& c : commands) exec += (exec.empty() ? "" : ";") + c;
    return exec;
}

TEST(EditorCanvasRender, TheMaterialGraphCanvasDrawsItsNodesAndLinks) {
    Workspace ws;
    const fs::path program = InstallWindowed(ws, ZORV_ENGINE_EXE);
    ReopenWorkspaceProject(ws);
    const fs::path shot = ws.root / "canvas.png";
    // A new material holds Output 1 (at 400, 200) and Constant 2; Constant 2 goes, then Texture 3,
    // Constant 4 and Multiply 5 at fixed places left of the Output.
    const std::string exec = Joined({"wait 3", "editor.material new", "editor.material remove 2",
                                     "editor.material add Texture 20 40", "editor.material add Constant 20 300",
                                     "editor.material add Multiply 205 170", "editor.material set 4 value 1 0 1 1",
                                     "editor.material link 3 Color 5 A", "editor.material link 4 Value 5 B",
                                     "editor.material link 5 Result 1 BaseColor", "editor.material link 4 Value 1 Roughness",
                                     "editor.material compile", "wait 8"});
    const std::vector<std::string> log = RunForLog(
        ws, program,
        {"--window=0,0,1024,576", "--frames=30", "--fixed-frame-time", "--screenshot=" + shot.string(), "--exec=" + exec});
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(ExecReply(log, "editor.material add Multiply 205 170"), "added Multiply node 5") << ExecTrail(log, {"Material"});
    for (const char* link : {"editor.material link 3 Color 5 A", "editor.material link 4 Value 5 B",
                             "editor.material link 5 Result 1 BaseColor", "editor.material link 4 Value 1 Roughness"})
        EXPECT_EQ(ExecReply(log, link), "linked") << link;

    Image image;
    ASSERT_TRUE(LoadImage(shot, image));
    ASSERT_EQ(image.width, 1024);
    ASSERT_EQ(image.height, 576);
    // The canvas: left of the 260-pixel side bar, below the title and hint rows. The
    // side bar's preview sphere is drawn by the device's renderer and stays out.
    const int x0 = 0, y0 = 56, w = 760, h = 576 - 56;
    // Node boxes and wires lie on the grid's dark ground.
    EXPECT_GT(MarkedPixels(image, x0, y0, w, h), 20000u);
    size_t selected = 0;  // the last added node, Multiply, carries the selection's blue header
    for (int y = 200; y < 225; ++y)
        for (int x = 205; x < 385; ++x) {
            const unsigned char* p = &image.rgba[(size_t(y) * image.width + size_t(x)) * 4];
            selected += p[2] > 200 && p[0] < 120;
        }
    EXPECT_GT(selected, 2000u) << "the selected node's header";
    Image baseline;
    ASSERT_TRUE(LoadImage(fs::path(ZORV_TEST_FIXTURES) / "editor" / "material_graph_canvas.png", baseline));
    ASSERT_EQ(baseline.width, image.width);
    ASSERT_EQ(baseline.height, image.height);
    EXPECT_LT(DifferingShareIn(image, baseline, x0, y0, w, h, 24), 0.005);
}

TEST(EditorCanvasRender, TheSkeletonPreviewDrawsTheBonesOfARiggedModel) {
    ASSERT_TRUE(fs::exists(kRig)) << "assimp-testmodels is not installed (tools/bootstrap.sh installs it)";
    Workspace ws;
    const fs::path program = InstallWindowed(ws, ZORV_ENGINE_EXE);
    fs::create_directories(ws.root / "Data");
    fs::copy_file(kRig, ws.root / "Data" / "hero.fbx");
    const fs::path shot = ws.root / "skeleton.png";
    const std::string exec = Joined({"wait 2", "editor.skeleton open Data/hero.fbx", "wait 1", "editor.skeleton stop",
                                     "editor.skeleton time 0", "input.mouse 470 250 wheel -5", "wait 6", "editor.skeleton preview"});
    const std::vector<std::string> log = RunForLog(
        ws, program,
        {"--window=0,0,960,540", "--frames=24", "--fixed-frame-time", "--screenshot=" + shot.string(), "--exec=" + exec});
    ASSERT_FALSE(log.empty());
    // 11 bones below a root; the wheel over the preview zoomed it out by half.
    EXPECT_EQ(ExecReply(log, "editor.skeleton preview"), "preview 11 lines, yaw 30 pitch 20 zoom 1.5") << ExecTrail(log, {"Skeleton"});

    Image image;
    ASSERT_TRUE(LoadImage(shot, image));
    ASSERT_EQ(image.width, 960);
    ASSERT_EQ(image.height, 540);
    // The preview between the bone list and the details, above the clip bar.
    const int x0 = 313, y0 = 80, w = 627 - 313, h = 470 - 80;
    size_t bone = 0, background = 0;
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x) {
            const unsigned char* p = &image.rgba[(size_t(y) * image.width + size_t(x)) * 4];
            background += p[0] < 20 && p[1] < 20 && p[2] < 20;
            bone += p[2] > p[0] + 40 && p[1] > p[0];  // the lines' light blue, shaded
        }
    EXPECT_GT(background / (double(w) * h), 0.9);
    EXPECT_GT(bone, 100u) << "the bone lines";
    Image baseline;
    ASSERT_TRUE(LoadImage(fs::path(ZORV_TEST_FIXTURES) / "editor" / "skeleton_preview.png", baseline));
    ASSERT_EQ(baseline.width, image.width);
    ASSERT_EQ(baseline.height, image.height);
    TakeStatusBarFrom(baseline, image);
    EXPECT_LT(DifferingShareIn(image, baseline, 0, 0, image.width, image.height, 24), 0.005);
}

}  // namespace
