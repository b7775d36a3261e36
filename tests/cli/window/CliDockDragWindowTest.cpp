// A tab dragged onto another window docks where its overlay says: the
// Console's tab, held over the left quarter of the level viewport, shows
// "Dock left of Viewport"; let go there, it docks in a leaf of its own left
// of the Viewport, the Content Browser takes the row below alone, and the
// layout saved at the end of the run holds that tree.

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/cli/CliSupport.h"

namespace {

using namespace zorv::test;

// The default layout at 1024 x 576: the Console's tab at (424, 373), right of
// the Content Browser's; the Viewport's leaf spans x 0 to 778 above them.
TEST(CliDockDragWindow, ATabDroppedOnTheViewportsLeftZoneDocksLeftOfIt) {
    Workspace ws;
    const fs::path program = InstallWindowed(ws, ZORV_ENGINE_EXE);
    ReopenWorkspaceProject(ws);
    const std::string exec =
        "wait 3;input.mouse 424 373;wait 1;input.mouse 424 373 left down;wait 1;input.mouse 300 300;wait 1;"
        "input.mouse 100 220;wait 2;editor.drawn Dock;input.mouse 100 220 left up;wait 2;quit";
    const std::vector<std::string> log = RunForLog(ws, program, {"--window=0,0,1024,576", "--frames=40", "--exec=" + exec});
    ASSERT_FALSE(log.empty());
    // While it is held the overlay names the zone it is over.
    EXPECT_EQ(ExecReply(log, "editor.drawn Dock"), "Dock left of Viewport") << ExecTrail(log);
    std::string missing;
    EXPECT_TRUE(ContainsInOrder(log, {"[Editor] DockSpace: default layout created", "[Editor] DockSpace: panel 'Console' docked",
                                      "[Editor] Dock layout saved to "},
                                &missing))
        << missing;

    const nlohmann::json layout =
        nlohmann::json::parse(std::ifstream(ws.root / "userdata" / "Quarnel" / "editor_dock_layout.json"), nullptr, false);
    ASSERT_FALSE(layout.is_discarded());
    const nlohmann::json& left = layout["root"]["child0"];
    const nlohmann::json& top = left["child0"];
    EXPECT_EQ(top["child0"]["panels"], nlohmann::json({"Console"})) << layout.dump(1);
    EXPECT_EQ(top["child1"]["panels"], nlohmann::json({"Viewport"}));
    EXPECT_EQ(top.value("split", 0), 2) << "side by side";
    EXPECT_EQ(top.value("splitRatio", 0.0), 0.5);
    EXPECT_EQ(left["child1"]["panels"], nlohmann::json({"Content Browser"}));
}

}  // namespace
