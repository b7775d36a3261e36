// A scene's level data (foliage, layers, navigation, landscape, placement
// graph) is saved beside it and a fresh editor restores all of it when it
// opens the scene; a hostile side document is refused and the scene still opens.

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/cli/CliSupport.h"

namespace {

using namespace zorv::test;
using nlohmann::json;

constexpr const char* kLevel = R"({"version": 2, "entities": [
  {"id": 0, "Name": "Crate", "Transform": {"position": [0, 1, 0], "rotation": [1, 0, 0, 0], "scale": [1, 1, 1]}},
  {"id": 1, "Name": "Floor", "Transform": {"position": [0, 0, 0], "rotation": [1, 0, 0, 0], "scale": [1, 1, 1]},
   "RigidBody": {"motionType": 0, "mass": 0, "shape": {"type": 1, "half": [8, 0.5, 8]}}}]})";

constexpr const char* kFoliageShown = "lua return zorv.findEntity('foliage:0') ~= nil";

class SceneSidecar : public ::testing::Test {
protected:
    void SetUp() override {
        program = InstallWindowed(ws, ZORV_ENGINE_EXE);
        ReopenWorkspaceProject(ws);
        std::ofstream(ws.root / "Level.json", std::ios::binary) << kLevel;
    }
    std::vector<std::string> Run(const std::string& exec) {
        return RunForLog(ws, program, {"--window=0,0,1024,576", "--frames=300", "--fixed-frame-time", "--exec=wait 3;" + exec + ";quit"});
    }
    json Sidecar() const { return json::parse(std::ifstream(ws.root / "Level.sidecar.json"), nullptr, false); }
    Workspace ws;
    fs::path program;
};

TEST_F(SceneSidecar, ASavedSceneReopensInAFreshEditorWithItsLevelData) {
    const std::vector<std::string> made =
        Run("editor.open Level.json;editor.foliage.type Grass;editor.foliage.paint 0 0 0 3 1;editor.layer 0 hide;"
            "editor.panel Landscape;editor.landscape radius 6;editor.landscape strength 8;editor.landscape stroke 20 20 0.5;"
            "editor.landscape height 20 20;editor.pcg spawn;editor.pcg status;editor.tool nav;editor.save");
    ASSERT_FALSE(made.empty());
    std::string missing;
    ASSERT_TRUE(ContainsInOrder(made, {"editor.foliage.type Grass -> foliage type 0: Grass", "editor.foliage.paint 0 0 0 3 1 -> painted ",
                                       "editor.layer 0 hide -> Default hidden", "editor.landscape height 20 20 -> 4.000",
                                       "editor.tool nav -> navmesh: ", "editor.save -> saved"},
                                &missing))
        << missing << "\n" << ExecTrail(made);
    const std::string painted = ExecReply(made, "editor.foliage.paint 0 0 0 3 1");
    const std::string instances = painted.substr(painted.find('('));  // "(N instances)"
    ASSERT_NE(painted.rfind("painted 0 ", 0), 0u) << painted;
    const std::string graph = ExecReply(made, "editor.pcg status");
    ASSERT_FALSE(graph.empty());
    const json written = Sidecar();
    ASSERT_TRUE(written.is_object());
    for (const char* section : {"foliage", "layers", "navmesh", "landscape"})
        EXPECT_TRUE(written.contains(section)) << section << ": " << written.dump().substr(0, 300);
    // The placement graph spawned is the one a new level has: it is not written, and comes back as that one.
    EXPECT_FALSE(written.contains("pcg"));

    // A fresh editor: nothing of this is in memory, all of it comes from beside the scene.
    const std::vector<std::string> opened =
        Run("editor.open Level.json;" + std::string(kFoliageShown) +
            ";editor.foliage.erase 100 100 0.1;editor.landscape height 20 20;editor.pcg status;editor.select Crate;"
            "editor.gameplaydebugger show;editor.save");
    ASSERT_FALSE(opened.empty());
    EXPECT_EQ(ExecReply(opened, kFoliageShown), "true") << "the painted instances are entities again";
    EXPECT_EQ(ExecReply(opened, "editor.foliage.erase 100 100 0.1"), "erased 0 " + instances);
    EXPECT_EQ(ExecReply(opened, "editor.landscape height 20 20"), "4.000");
    EXPECT_EQ(ExecReply(opened, "editor.pcg status"), graph);
    EXPECT_NE(ExecReply(opened, "editor.gameplaydebugger show").find("Polygons: "), std::string::npos) << ExecTrail(opened);
    // Saved again, the layer table is the restored one, not the default.
    const json again = Sidecar();
    ASSERT_TRUE(again.is_object());
    EXPECT_EQ(again["layers"], written["layers"]);
    EXPECT_EQ(again["layers"]["layers"][0]["visible"], false);
    EXPECT_EQ(again["navmesh"], written["navmesh"]);
}

// Each hostile side document is refused with a log line; the scene itself opens.
TEST_F(SceneSidecar, AHostileSideDocumentIsRefusedAndTheSceneStillOpens) {
    struct Case {
        const char* name;
        std::string document;
        const char* logged;
        bool layerHidden;  // the document's readable layer table was taken
    };
    const std::string layers = R"("layers": {"layers": [{"id": 0, "name": "Default", "visible": false, "locked": false}]})";
    const Case cases[] = {
        {"deep nest", "{\"layers\": " + std::string(100000, '[') + std::string(100000, ']') + "}",
         "nested deeper than ", false},
        {"not an object", "[1, 2, 3]", "is not an object; ignored", false},
        {"unreadable navigation", "{" + layers + R"(, "navmesh": {"cellSize": "wide", "polygons": 7}})",
         "navigation mesh in ", true},
        {"not JSON", "{\"layers\": {\"layers\": [", "not JSON", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::ofstream(ws.root / "Level.sidecar.json", std::ios::binary | std::ios::trunc) << c.document;
        const std::vector<std::string> log =
            Run("editor.open Level.json;editor.select Crate;editor.gameplaydebugger show;editor.save");
        ASSERT_FALSE(log.empty());
        EXPECT_EQ(ExecReply(log, "editor.open Level.json"), "opened Level.json");
        EXPECT_EQ(ExecReply(log, "editor.select Crate"), "selected 1");
        EXPECT_TRUE(ContainsAny(log, c.logged)) << ExecTrail(log, {"sidecar", "Scene "});
        EXPECT_NE(ExecReply(log, "editor.gameplaydebugger show").find("No navigation built"), std::string::npos)
            << ExecTrail(log);
        // Saved again: the readable layer table was taken, and nothing unreadable is written back.
        const std::string text = ReadWholeFile(ws.root / "Level.sidecar.json");
        ASSERT_NE(text, c.document) << "the save wrote the level data";
        const json saved = json::parse(text, nullptr, false);
        ASSERT_TRUE(saved.is_object()) << text.substr(0, 200);
        // Layers as they start are not written: a missing entry is a visible layer.
        EXPECT_EQ(!saved.value(json::json_pointer("/layers/layers/0/visible"), true), c.layerHidden) << text.substr(0, 300);
        EXPECT_FALSE(saved.contains("navmesh"));
    }
}

}  // namespace
