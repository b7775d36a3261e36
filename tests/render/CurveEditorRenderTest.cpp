// The curve editor over the whole window: the curve list, the graph with its
// grid, range labels, two curves with their key squares and the tangent
// handles of the cubic key picked with the mouse, and the selected-key panel,
// against the committed picture.

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "tests/cli/window/CliImage.h"
#include "tests/render/RenderSuiteRun.h"

namespace {

using namespace zorv::test;

// At 1280 x 720 the graph covers x 232..1008 and y 44..708. "Rise" (0, 0) ..
// (2, 1) and "Steps" frame the view to time -0.2..2.2 and value -0.2..1.2:
// the key (1, 0.5) of "Rise" lies at (620, 376).
TEST(CurveEditorRender, TheGraphShowsItsCurvesKeysAndTheSelectedKeysHandles) {
    RenderWorkspace ws;
    ReopenWorkspaceProject(ws);
    fs::create_directories(ws.root / "Assets");
    std::ofstream(ws.root / "Assets" / "shape.zorvcurve")
        << R"({"curves": [{"name": "Rise", "color": [0.3, 0.85, 0.3, 1], "keys": [{"time": 0, "value": 0, "out": 0},)"
        << R"({"time": 1, "value": 0.5, "in": 1, "out": 1}, {"time": 2, "value": 1, "in": 0}]},)"
        << R"({"name": "Steps", "color": [0.9, 0.4, 0.2, 1], "keys": [{"time": 0, "value": 1, "interp": 1},)"
        << R"({"time": 0.6, "value": 0.6, "interp": 0}, {"time": 1.5, "value": 0.2, "interp": 0}]}]})";
    const fs::path shot = ws.root / "curve.png";
    const RunResult r = ws.Run({"--window=0,0,1280,720", "--frames=30", "--screenshot=" + shot.string(),
                                "--exec=wait 3;editor.open Assets/shape.zorvcurve;wait 1;input.mouse 620 376;wait 1;"
                                "input.mouse 620 376 left down;wait 1;input.mouse 620 376 left up;wait 1;editor.curve keys 0"});
    ASSERT_FALSE(r.timedOut);
    ExpectCleanExit(r);
    std::string missing;
    EXPECT_TRUE(ContainsInOrder(ws.LogMessages(ws.EngineLog()),
                                {"[Editor] CurveEditor: opened 'Assets/shape.zorvcurve'",
                                 "[App] --exec: editor.curve keys 0 -> 3 keys: (0.000, 0.000, in 0.000, out 0.000, Cubic) "
                                 "(1.000, 0.500, in 1.000, out 1.000, Cubic) (2.000, 1.000, in 0.000, out 0.000, Cubic); selected 1",
                                 "[App] --screenshot: wrote"},
                                &missing))
        << missing;

    Image image, baseline;
    ASSERT_TRUE(LoadImage(shot, image));
    ASSERT_TRUE(LoadImage(fs::path(ZORV_TEST_FIXTURES) / "editor" / "curve_editor.png", baseline));
    ASSERT_EQ(image.width, baseline.width);
    ASSERT_EQ(image.height, baseline.height);
    TakeStatusBarFrom(baseline, image);
    EXPECT_LT(DifferingShare(image, baseline, 24), 0.005);
}

}  // namespace
