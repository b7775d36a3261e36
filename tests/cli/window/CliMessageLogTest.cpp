// The Message Log window through the program: it opens as a dock window, and
// its Map Check reports the level's unnamed, flattened and stacked entities,
// and its header counts them by severity.

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <string>
#include <vector>

#include "tests/cli/CliSupport.h"

namespace {

using namespace zorv::test;

TEST(CliMessageLog, TheMapCheckReportsTheLevelsProblemsIntoTheMessageLog) {
    Workspace ws;
    const fs::path program = InstallWindowed(ws, ZORV_ENGINE_EXE);
    ReopenWorkspaceProject(ws);
    // A flattened crate and an unnamed entity, both at the origin, and a lamp elsewhere.
    std::ofstream(ws.root / "Level.json") << R"({"entities": [
        {"Name": "Crate", "Transform": {"position": [0.0, 0.0, 0.0], "rotation": [1.0, 0.0, 0.0, 0.0], "scale": [1.0, 0.0, 1.0]}, "id": 0},
        {"Transform": {"position": [0.0, 0.0, 0.0], "rotation": [1.0, 0.0, 0.0, 0.0], "scale": [1.0, 1.0, 1.0]}, "id": 1},
        {"Name": "Lamp", "Transform": {"position": [3.0, 2.0, 0.0], "rotation": [1.0, 0.0, 0.0, 0.0], "scale": [1.0, 1.0, 1.0]}, "id": 2}]})";
    const std::string exec = "wait 2;editor.open Level.json;editor.panel Message Log;wait 1;editor.drawn Messages:;"
                             "editor.mapcheck;wait 1;editor.drawn Messages:";
    const std::vector<std::string> log = RunForLog(ws, program, {"--window=0,0,800,450", "--frames=10", "--exec=" + exec});
    ASSERT_FALSE(log.empty());
    std::string missing;
    EXPECT_TRUE(ContainsInOrder(log,
                                {"[App] --exec: editor.open Level.json -> opened Level.json",
                                 "[App] --exec: editor.panel Message Log -> shown Message Log",
                                 "[App] --exec: editor.mapcheck -> INFO Map Check complete: ",
                                 "[Editor] EditorApp shut down"},
                                &missing))
        << missing << "\n" << ExecTrail(log);
    // The header counts what the check reported, by severity; the console may show the same words.
    const auto drawnHeader = [&](size_t index, const std::string& header) {
        const std::string reply = ExecReply(log, "editor.drawn Messages:", index);
        return ("; " + reply + "; ").find("; " + header + "; ") != std::string::npos;
    };
    EXPECT_TRUE(drawnHeader(0, "Messages: 0   (I 0   W 0   E 0)")) << ExecReply(log, "editor.drawn Messages:", 0);
    EXPECT_TRUE(drawnHeader(1, "Messages: 4   (I 1   W 2   E 1)")) << ExecReply(log, "editor.drawn Messages:", 1);
    EXPECT_TRUE(ContainsAny(log, " entities scanned; WARN 1 entities have no NameComponent; ERR 1 entities have a zero-scale "
                                 "axis; WARN 2 entities overlap at world origin"));
}

}  // namespace
