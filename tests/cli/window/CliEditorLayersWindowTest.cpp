// The editor layer table in the running editor: a scene's layer table of the
// wrong shapes is read as far as it is sound and the rest said in the log, a
// sidecar nested too deep is refused, and what the editor saves afterwards
// holds only the layers that differ from their defaults.

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/cli/CliSupport.h"

namespace {

using namespace zorv::test;
using nlohmann::json;

const char* kScene = R"({"version": 2, "entities": []})";

TEST(CliEditorLayersWindow, HostileLayerTablesAreRefusedWithAMessageAndSavedTablesHoldOnlyChanges) {
    Workspace ws;
    const fs::path program = InstallWindowed(ws, ZORV_ENGINE_EXE);
    ReopenWorkspaceProject(ws);
    std::ofstream(ws.root / "Main.json") << kScene;
    // Layer 2 sound, layer 3 and the active layer of the wrong types, and far more elements than layers.
    json layers = {{"active", "two"}, {"layers", json::array({{{"id", 2}, {"name", "Walls"}, {"locked", true}}, {{"id", 3}, {"visible", 1}}})}};
    for (int i = 0; i < 5000; ++i) layers["layers"].push_back({{"id", 9}, {"visible", false}});
    std::ofstream(ws.root / "Main.sidecar.json") << json({{"version", 1}, {"layers", layers}}).dump();
    std::ofstream(ws.root / "Deep.json") << kScene;
    std::ofstream(ws.root / "Deep.sidecar.json") << R"({"version": 1, "landscape": )" + std::string(100000, '[') +
                                                         std::string(100000, ']') + "}";

    const std::vector<std::string> log =
        RunForLog(ws, program,
                  {"--window=0,0,640,360", "--frames=20",
                   "--exec=wait 3;editor.open Main.json;editor.layer 4 hide;editor.save;editor.open Deep.json;editor.layer 1 lock;"
                   "editor.save"});
    ASSERT_FALSE(log.empty());
    std::string missing;
    EXPECT_TRUE(ContainsInOrder(log,
                                {"[Editor] Scene Main.json: layer table in Main.sidecar.json refused in part (layer element 1: "
                                 "\"visible\" is not a boolean (and 2 more)); defaults kept there",
                                 "[App] --exec: editor.layer 4 hide -> Layer 4 hidden", "[App] --exec: editor.save -> saved",
                                 "nested deeper than 64 levels", "[App] --exec: editor.layer 1 lock -> Layer 1 visible, locked"},
                                &missing))
        << missing << "\n"
        << ExecTrail(log, {"sidecar", "layer"});

    const json main = json::parse(std::ifstream(ws.root / "Main.sidecar.json"), nullptr, false);
    ASSERT_TRUE(main.is_object());
    EXPECT_EQ(main["layers"], json::parse(R"({"active": 0, "layers": [
        {"id": 2, "locked": true, "name": "Walls", "visible": true},
        {"id": 4, "locked": false, "name": "Layer 4", "visible": false},
        {"id": 9, "locked": false, "name": "Layer 9", "visible": false}]})"))
        << "the elements within the table's 32 rows were read";
    const json deep = json::parse(std::ifstream(ws.root / "Deep.sidecar.json"), nullptr, false);
    ASSERT_TRUE(deep.is_object());
    EXPECT_EQ(deep["layers"], json::parse(R"({"active": 0, "layers": [{"id": 1, "locked": true, "name": "Layer 1", "visible": true}]})"));
    EXPECT_FALSE(deep.contains("landscape")) << "the refused sidecar is not carried over";
}

}  // namespace
