// Find in Blueprints in the running editor: the graphs open in the Blueprint
// and Material editors are searched by node name and, when asked, by pin, and
// Go brings the editor to the front with the node selected in the middle of
// its view.

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "tests/cli/CliSupport.h"

namespace {

using namespace zorv::test;

TEST(CliFindInBlueprints, FindsNodesAndPinsOfTheOpenGraphsAndGoFocusesTheNode) {
    Workspace ws;
    const fs::path program = InstallWindowed(ws, ZORV_ENGINE_EXE);
    ReopenWorkspaceProject(ws);
    const std::string exec =
        // The new file's starter graph (nodes 1 to 3) goes first, so only the added nodes are found.
        "wait 2;editor.blueprint open Blueprints/door.zorvbp;editor.blueprint delete 1;editor.blueprint delete 2;"
        "editor.blueprint delete 3;editor.blueprint add On Update;"
        "editor.blueprint add Print Log 400 100;editor.blueprint close;editor.material new;editor.material close;wait 1;"
        "editor.panel Find in Blueprints;wait 2;editor.findbp find PRINT;editor.findbp find message;editor.findbp pins on;"
        "editor.findbp find message;editor.findbp go 0;wait 2;editor.blueprint status;editor.findbp go 7;"
        "editor.findbp find output;editor.findbp clear;editor.findbp list";
    const std::vector<std::string> log = RunForLog(ws, program, {"--window=0,0,1024,576", "--frames=30", "--exec=" + exec});
    ASSERT_FALSE(log.empty());
    const std::string find = "[App] --exec: editor.findbp ";
    std::string missing;
    EXPECT_TRUE(ContainsInOrder(log,
                                {find + "find PRINT -> 1 results: 0 Blueprint Editor | Print Log | node name",
                                 find + "find message -> 0 results", find + "pins on -> pins on",
                                 find + "find message -> 1 results: 0 Blueprint Editor | Print Log | pin: Message",
                                 find + "go 0 -> went to row 0 (Blueprint Editor)",
                                 // Print Log sits at (400, 100): the view moves it to (400, 300).
                                 "[App] --exec: editor.blueprint status -> Blueprint Editor - door.zorvbp *: 2 nodes, 0 links, "
                                 "selected 5, view 0 200",
                                 find + "go 7 -> no result row 7", find + "find output -> 1 results: 0 Material Editor | ",
                                 find + "clear -> cleared", find + "list -> 0 results"},
                                &missing))
        << missing << "\n" << ExecTrail(log);
}

}  // namespace
