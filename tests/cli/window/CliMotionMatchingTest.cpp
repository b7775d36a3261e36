// The editor's Motion Matching window from the command line: "--exec" runs
// "anim.motionlib" on a library built from the Assimp test set's
// motion-capture take, and the log shows the load, the replies and the
// failures with their reasons.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "tests/cli/CliSupport.h"

namespace {

using namespace zorv::test;

// One editor session takes the four commands in turn: a bare one, two that fail and one that
// loads. The expected log therefore also shows that a refused library does not stop the commands
// after it.
TEST(CliMotionMatching, EditorLoadsAMotionLibraryFromExecAndReportsBadOnes) {
    const fs::path take = "/usr/share/assimp/models/BVH/01_01.bvh";
    ASSERT_TRUE(fs::exists(take)) << "assimp-testmodels is not installed (tools/bootstrap.sh installs it)";
    Workspace ws;
    const fs::path program = InstallWindowed(ws, ZORV_ENGINE_EXE);
    const fs::path data = ws.root / "Data";
    fs::create_directories(data);
    fs::copy_file(take, data / "01_01.bvh");
    // Each ofstream here is a temporary that closes at the end of its statement, so the text is on
    // disk before the editor starts.
    std::ofstream(data / "walk.motionlib.json")
        << R"({"model": "01_01.bvh", "bones": {"leftFoot": "LeftFoot", "rightFoot": "RightFoot", "hip": "LowerBack"}})";
    // The mirror flag accounts for the "2 clips" expected from a single take, and gives the
    // "_mirror" name part in the last command a clip to match.
    std::ofstream(data / "01_01.clips.json") << R"({"clips": {"Motion": {"mirror": true, "rootMotion": true}}})";
    // Data lies one folder below the workspace root, so two steps up leave the root. No such model
    // is created, yet the answer must be about the path and not about a file that cannot be read.
    std::ofstream(data / "escape.motionlib.json") << R"({"model": "../../outside.bvh"})";
    const std::string exec =
        "wait 2;anim.motionlib;anim.motionlib Data/escape.motionlib.json;anim.motionlib Data/none.motionlib.json;"
        "anim.motionlib Data/walk.motionlib.json _mirror live";
    const std::vector<std::string> log = RunForLog(ws, program, {"--window=0,0,960,540", "--frames=12", "--exec=" + exec});
    ASSERT_FALSE(log.empty());
    std::string missing;
    // The expected texts are pieces of lines: "(2 clips, " stops before the entry count, which may
    // change with the take.
    EXPECT_TRUE(ContainsInOrder(
        log,
        {"[Editor] EditorApp initialized",
         "[App] --exec: anim.motionlib -> usage: anim.motionlib <asset.motionlib.json> [clip-name-part] [live]",
         "[Editor] Motion Matching: Data/escape.motionlib.json: \"model\" must stay inside the project",
         "[App] --exec: anim.motionlib Data/escape.motionlib.json -> failed: Data/escape.motionlib.json: \"model\" must "
         "stay inside the project",
         "[App] --exec: anim.motionlib Data/none.motionlib.json -> failed: cannot read Data/none.motionlib.json",
         "[Editor] Motion Matching: loaded Data/walk.motionlib.json (2 clips, ",
         "[App] --exec: anim.motionlib Data/walk.motionlib.json _mirror live -> loaded Data/walk.motionlib.json",
         "[Editor] EditorApp shut down"},
        &missing))
        << missing;
    // The window was docked and so is in the saved layout.
    std::ifstream layout(ws.root / "userdata" / "Quarnel" / "editor_dock_layout.json");
    // The extra parentheses keep this from being parsed as a function declaration. A layout file
    // that was not written gives an empty string, which fails the search below.
    const std::string text((std::istreambuf_iterator<char>(layout)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("Motion Matching"), std::string::npos);
}

}  // namespace
