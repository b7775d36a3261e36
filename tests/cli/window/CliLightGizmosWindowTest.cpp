// The viewport's light gizmos in the running editor: a point light's rings and
// a spot light's cone are drawn over the level while "Show Light Gizmos" is
// on, and not at all once it is off.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "tests/cli/CliSupport.h"
#include "tests/cli/window/CliImage.h"

namespace {

using namespace zorv::test;

constexpr const char* kScene = R"({"version": 2, "entities": [
  {"id": 0, "Name": "Lamp", "Transform": {"position": [0, 7, 0], "rotation": [1, 0, 0, 0], "scale": [1, 1, 1]},
   "PointLight": {"position": [0, 0, 0], "color": [1, 1, 1], "intensity": 1, "radius": 4}},
  {"id": 1, "Name": "Spot", "Transform": {"position": [-5, 11, 2], "rotation": [1, 0, 0, 0], "scale": [1, 1, 1]},
   "SpotLight": {"position": [0, 0, 0], "direction": [0, -1, 0], "color": [1, 1, 1], "intensity": 1,
                 "innerConeAngle": 20, "outerConeAngle": 30, "range": 4}}]})";

// Pixels of the viewport (below its toolbar, right of the stats text) that
// differ by more than a faint shade between the two runs.
size_t ChangedViewportPixels(const Image& a, const Image& b) {
    size_t n = 0;
    for (int y = 140; y < 350; ++y) {
        for (int x = 340; x < 760; ++x) {
            const size_t i = (static_cast<size_t>(y) * a.width + x) * 4;
            for (int c = 0; c < 3; ++c) {
                if (std::abs(a.rgba[i + c] - b.rgba[i + c]) > 24) {
                    ++n;
                    break;
                }
            }
        }
    }
    return n;
}

class LightGizmosRun : public ::testing::Test {
protected:
    void SetUp() override {
        program = InstallWindowed(ws, ZORV_ENGINE_EXE);
        ReopenWorkspaceProject(ws);
        std::ofstream(ws.root / "Level.json", std::ios::binary) << kScene;
    }
    bool Shot(bool gizmos, Image& out) {
        std::ofstream(ws.root / "userdata" / "Quarnel" / "editor_layout_prefs.json", std::ios::binary)
            << std::string(R"({"vpShowLightGizmos": )") + (gizmos ? "true" : "false") + "}";
        const fs::path shot = ws.root / ("shot" + std::to_string(++shots) + ".png");
        const std::vector<std::string> log = RunForLog(
            ws, program, {"--window=0,0,1024,576", "--frames=20", "--screenshot=" + shot.string(), "--exec=wait 3;editor.open Level.json"});
        EXPECT_TRUE(ContainsAny(log, "editor.open Level.json")) << ExecTrail(log);
        return LoadImage(shot, out);
    }
    Workspace ws;
    fs::path program;
    int shots = 0;
};

TEST_F(LightGizmosRun, RingsAndConeAreDrawnOnlyWhileTheOptionIsOn) {
    Image on, off, offAgain;
    ASSERT_TRUE(Shot(true, on));
    ASSERT_TRUE(Shot(false, off));
    ASSERT_TRUE(Shot(false, offAgain));
    ASSERT_EQ(on.width, off.width);
    // Three rings and a cone are some hundreds of pixels of line; two runs without them agree.
    EXPECT_GT(ChangedViewportPixels(on, off), 300u);
    EXPECT_LT(ChangedViewportPixels(off, offAgain), 20u);
}

}  // namespace
