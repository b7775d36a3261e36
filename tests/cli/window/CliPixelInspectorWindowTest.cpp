// The Pixel Inspector window in the running editor on lavapipe: locked by
// "editor.pixel" on points of the viewport, it reads back the rendered pixel
// and names what lies under it (sky, the ground, the crate), the pixel it
// names is the one the frame shows there, and points outside the viewport or
// not numbers are answered plainly.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/cli/CliSupport.h"
#include "tests/cli/window/CliImage.h"

namespace {

using namespace zorv::test;

struct Reading {
    int x = -1, y = -1;
    float luminance = -1.0f;
};

// "pixel (x, y) at u .. v ..; color r g b luminance l; ..."
Reading Parse(const std::string& reply) {
    Reading r;
    float u = 0, v = 0, cr = 0, cg = 0, cb = 0;
    if (std::sscanf(reply.c_str(), "pixel (%d, %d) at u %f v %f (locked); color %f %f %f luminance %f", &r.x, &r.y, &u, &v,
                    &cr, &cg, &cb, &r.luminance) != 8)
        return Reading{};
    return r;
}

TEST(CliPixelInspectorWindow, ItReadsTheRenderedPixelUnderALockedPointAndNamesTheEntityThere) {
    Workspace ws;
    const fs::path program = InstallWindowed(ws, ZORV_ENGINE_EXE);
    ReopenWorkspaceProject(ws);
    fs::copy_file(fs::path(ZORV_SAMPLE_PROJECT_DIR) / "Scenes" / "Main.json", ws.root / "Main.json");
    const fs::path shot = ws.root / "pixel.png";
    // The editor camera framed on the crate and backed off with the wheel: sky at the top of the viewport, the
    // ground at its lower left, the crate's side just below its middle.
    const std::string exec =
        "wait 3;editor.select Crate;editor.frame selection;wait 4;input.mouse 480 300 wheel -5;wait 4;editor.select;wait 2;"
        "editor.panel Pixel Inspector;editor.pixel 0.5 0.05;wait 4;editor.pixel status;editor.pixel 0.154 0.92;wait 4;"
        "editor.pixel status;editor.pixel 0.5 0.52;wait 4;editor.pixel status;editor.pixel abc 1;editor.pixel 0.5;"
        "editor.pixel 7 -3;wait 4;editor.pixel status;editor.viewport rect";
    const RunResult r = RunProgram(program,
                                   {"--window=0,0,1280,720", "--scene=Main.json", "--frames=46",
                                    "--screenshot=" + shot.string(), "--exec=" + exec},
                                   ws, ws.root, std::chrono::seconds(240));
    ASSERT_FALSE(r.timedOut);
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    const std::vector<std::string> log = ws.LogMessages(ws.EngineLog());
    std::string missing;
    EXPECT_TRUE(ContainsInOrder(
        log,
        {"[App] --exec: editor.panel Pixel Inspector -> shown Pixel Inspector",
         "[App] --exec: editor.pixel 0.5 0.05 -> inspecting 0.5 0.05",
         "[App] --exec: editor.pixel 0.154 0.92 -> inspecting 0.154 0.92",
         "[App] --exec: editor.pixel 0.5 0.52 -> inspecting 0.5 0.52",
         "[App] --exec: editor.pixel abc 1 -> inspecting abc 1",
         "[App] --exec: editor.pixel 0.5 -> usage: editor.pixel <u> <v> | status",
         "[App] --exec: editor.pixel 7 -3 -> inspecting 7 -3",
         "[App] --screenshot: wrote", "[Editor] EditorApp shut down"},
        &missing))
        << missing << "\n" << ExecTrail(log);

    const std::vector<std::string> readings = ExecReplies(log, "editor.pixel status");
    ASSERT_EQ(readings.size(), 4u) << ExecTrail(log);
    EXPECT_TRUE(readings[0].ends_with("; sky")) << readings[0];
    EXPECT_NE(readings[1].find("; entity Ground"), std::string::npos) << readings[1];
    EXPECT_NE(readings[2].find("; entity Crate"), std::string::npos) << readings[2];
    const std::string corner = readings[3];
    EXPECT_EQ(corner.rfind("pixel (", 0), 0u) << corner;
    EXPECT_NE(corner.find("at u 1.000 v 0.000 (locked)"), std::string::npos) << corner;

    // The pixels named are the ones the frame shows: the ground's is green, the crate's side grey and darker.
    const Reading ground = Parse(readings[1]), crate = Parse(readings[2]);
    ASSERT_GE(ground.x, 0) << readings[1];
    ASSERT_GE(crate.x, 0) << readings[2];
    EXPECT_LT(crate.luminance, ground.luminance);
    // The scene image is the viewport's own picture: its pixel (0, 0) is the viewport's corner in the window.
    int left = -1, top = -1;
    ASSERT_EQ(std::sscanf(ExecReply(log, "editor.viewport rect").c_str(), "rect %d %d", &left, &top), 2) << ExecTrail(log);
    Image image;
    ASSERT_TRUE(LoadImage(shot, image));
    const auto at = [&](const Reading& p, int channel) {
        return int(image.rgba[(std::size_t(p.y + top) * image.width + p.x + left) * 4 + channel]);
    };
    ASSERT_LT(crate.x + left, image.width);
    ASSERT_LT(crate.y + top, image.height);
    EXPECT_GT(at(ground, 1), at(ground, 0) + 10) << "green ground";
    EXPECT_LT(std::abs(at(crate, 0) - at(crate, 1)), 16) << "grey crate";
    EXPECT_LT(std::abs(at(crate, 1) - at(crate, 2)), 16) << "grey crate";
    EXPECT_LT(at(crate, 1), at(ground, 1)) << "the crate's side is darker than the ground";
}

}  // namespace
