// The viewport's Grid box as a person uses it on the shipped Sample: ticked, the ground grid is drawn
// over the level; a click on the box takes it away, and a second click brings back the same picture.
// The suite runs on both devices (ZORV_TEST_VK_DEVICE=system has no bindless textures), as the lines
// are drawn through the scene's own pipeline there too.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/cli/CliSupport.h"
#include "tests/cli/window/CliHand.h"
#include "tests/cli/window/CliImage.h"

namespace {

using namespace zorv::test;

constexpr int kGridBox[2] = {200, 118};  // the viewport's toolbar, default layout of 1280 x 720
// The ground in the viewport, clear of the toolbar, the statistics text and the realtime button.
constexpr int kGround[4] = {340, 200, 540, 240};

class ViewportGrid : public ::testing::Test {
protected:
    void SetUp() override {
        program = InstallWindowed(ws, ZORV_ENGINE_EXE);
        fs::create_directories(ws.root / "projects");
        fs::copy(ZORV_SAMPLE_PROJECT_DIR, ws.root / "projects" / "Sample", fs::copy_options::recursive);
    }
    // The picture after `exec` and the frames the picture takes to settle once its lines change (its
    // anti-aliasing blends a few frames); the box's state is kept in the preferences from one run to the next.
    Image Picture(const std::string& name, const std::string& exec) {
        const fs::path shot = ws.root / (name + ".png");
        fs::remove(ws.EngineLog());  // the log keeps earlier runs
        const std::vector<std::string> log =
            RunForLog(ws, program,
                      {"--project=projects/Sample/Sample.zorvproj", "--window=0,0,1280,720", "--max-fps=5", "--frames=32",
                       "--screenshot=" + shot.string(), "--exec=wait 3;" + exec + "editor.viewport state"},
                      kSlowDeviceRun);
        EXPECT_TRUE(ContainsAny(log, "--screenshot: wrote")) << ExecTrail(log);
        replies.push_back(ExecReply(log, "editor.viewport state"));
        Image image;
        EXPECT_TRUE(LoadImage(shot, image)) << shot;
        return image;
    }
    double GroundDiffers(const Image& a, const Image& b) const {
        return DifferingShareIn(a, b, kGround[0], kGround[1], kGround[2], kGround[3], 12);
    }

    Workspace ws;
    fs::path program;
    std::vector<std::string> replies;
};

TEST_F(ViewportGrid, TheGridBoxDrawsTheGridAndAClickTakesItAwayAndBack) {
    const Image shown = Picture("shown", "");
    const Image hidden = Picture("hidden", hand::Click(kGridBox[0], kGridBox[1]));
    const Image again = Picture("again", hand::Click(kGridBox[0], kGridBox[1]));
    ASSERT_EQ(replies.size(), 3u);
    EXPECT_NE(replies[0].find("grid on"), std::string::npos) << replies[0];
    EXPECT_NE(replies[1].find("grid off"), std::string::npos) << replies[1];
    EXPECT_NE(replies[2].find("grid on"), std::string::npos) << replies[2];
    ASSERT_FALSE(shown.rgba.empty());
    // The lines cross the whole ground: a good share of it changes with them.
    EXPECT_GT(GroundDiffers(shown, hidden), 0.15);
    EXPECT_LT(GroundDiffers(shown, again), 0.01);
}

}  // namespace
