// The editor's workspace with an entity selected: the Details window shows its
// name, layer and transform and a tinted section per component, against the
// committed picture.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/cli/window/CliImage.h"
#include "tests/render/RenderSuiteRun.h"

namespace {

using namespace zorv::test;

TEST(EditorDetailsRender, TheDetailsWindowShowsTheSelectedEntitysSections) {
    RenderWorkspace ws;
    ReopenWorkspaceProject(ws);
    HideViewportGrid(ws);  // the picture is of the windows; the level's ground stays plain
    const fs::path projects = fs::path(ZORV_DEMO_PROJECT_DIR).parent_path();
    fs::copy_file(projects / "Sample" / "Scenes" / "Main.json", ws.root / "Main.json");
    const fs::path shot = ws.root / "details.png";
    // The scene comes with the project's start, so no load notice lies over the window.
    // Frames step by a fixed time: what goes by the clock is drawn alike however fast the machine runs.
    const RunResult r = ws.Run({"--window=0,0,1280,720", "--scene=Main.json", "--frames=40", "--fixed-frame-time",
                                "--screenshot=" + shot.string(),
                                "--exec=wait 3;editor.select Crate;"
                                "editor.details add Rigid Body / Collider;"
                                // The console's lines carry the time: hidden, the picture stays the same.
                                "editor.console show Info off;editor.console show Warn off;"
                                "editor.console show Error off"});
    ASSERT_FALSE(r.timedOut);
    ExpectCleanExit(r);
    std::string missing;
    EXPECT_TRUE(ContainsInOrder(ws.LogMessages(ws.EngineLog()),
                                {"[App] --exec: editor.select Crate -> selected 1",
                                 "[App] --exec: editor.details add Rigid Body / Collider -> added Rigid Body / Collider",
                                 "[App] --screenshot: wrote"},
                                &missing))
        << missing;

    Image image, baseline;
    ASSERT_TRUE(LoadImage(shot, image));
    ASSERT_TRUE(LoadImage(fs::path(ZORV_TEST_FIXTURES) / "editor" / "editor_details.png", baseline));
    ASSERT_EQ(image.width, baseline.width);
    ASSERT_EQ(image.height, baseline.height);
    TakeStatusBarFrom(baseline, image);
    // The content browser names its root by the test's temporary folder, whose name differs each run in
    // its length too: in the path bar (where the bar's buttons wrap by it), the tree and the listing's header.
    TakeRectFrom(baseline, image, 0, 470, 486, 222);
    // The viewport's frame-rate line shows the frames as measured, which differ each run.
    TakeRectFrom(baseline, image, 0, 376, 240, 20);
    EXPECT_LT(DifferingShare(image, baseline, 24), 0.005);
}

}  // namespace
