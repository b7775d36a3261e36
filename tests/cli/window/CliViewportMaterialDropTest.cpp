// Material files dropped on the editor's viewport, through the program under a
// window: a drop lands on the entity under the drop point, otherwise on the
// selected entity, as an undoable edit the saved scene keeps; other files and
// drops beside the viewport change nothing.

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/cli/CliSupport.h"

namespace {

using namespace zorv::test;
using nlohmann::json;

TEST(CliViewportMaterialDrop, ADroppedMaterialLandsOnTheEntityUnderItOrElseOnTheSelection) {
    Workspace ws;
    const fs::path program = InstallWindowed(ws, ZORV_ENGINE_EXE);
    ReopenWorkspaceProject(ws);
    const fs::path scene = ws.root / "Level.json";
    // A wide floor under the camera and a crate far to the side, out of view.
    std::ofstream(scene) << R"({"version": 2, "entities": [
      {"id": 1, "Name": "Floor", "Transform": {"position": [0, -0.5, 0], "rotation": [1, 0, 0, 0], "scale": [400, 1, 400]},
       "MeshComponent": {"meshID": 0, "materialID": 0, "visible": true}},
      {"id": 2, "Name": "Crate", "Transform": {"position": [5000, 0.5, 5000], "rotation": [1, 0, 0, 0], "scale": [1, 1, 1]},
       "MeshComponent": {"meshID": 0, "materialID": 0, "visible": true}}]})";
    const std::string absolute = (ws.root / "Mats" / "Red.matinst").string();
    // The viewport fills the left three quarters of the upper part of a 1024 x 576 window.
    const std::string exec = "wait 3;editor.open Level.json;editor.select Crate;editor.view top;wait 3;"
                             "input.drop 390 230 Mats/Stone.zorvmat;wait 2;editor.drawn applied to;editor.drawn Material Mats/;"
                             "input.drop 390 230 Textures/Stone.png;input.drop 900 230 Mats/Other.zorvmat;wait 2;"
                             "input.drop 390 230 ../Outside.zorvmat;wait 2;"
                             "lua zorv.destroyEntity(zorv.findEntity('Floor'));wait 2;"
                             "input.drop 390 230 " + absolute + ";wait 2;"
                             "editor.undo;editor.redo;editor.save";
    const std::vector<std::string> log = RunForLog(ws, program, {"--window=0,0,1024,576", "--frames=60", "--exec=" + exec});
    ASSERT_FALSE(log.empty());
    std::string missing;
    EXPECT_TRUE(ContainsInOrder(log,
                                {"[App] --exec: editor.select Crate -> selected 1",
                                 "[Editor] Material drop: Mats/Stone.zorvmat applied to 'Floor'",
                                 "[Editor] Material drop: Mats/Red.matinst applied to 'Crate'",
                                 "[App] --exec: editor.undo -> undone Assign Material",
                                 "[App] --exec: editor.redo -> redone Assign Material", "[App] --exec: editor.save -> saved"},
                                &missing))
        << missing << "\n" << ExecTrail(log, {"Material drop"});
    // The status bar names the path and the entity, a toast the file.
    EXPECT_EQ(ExecReply(log, "editor.drawn applied to"), "Stone.zorvmat applied to Floor") << ExecTrail(log);
    EXPECT_EQ(ExecReply(log, "editor.drawn Material Mats/"), "Material Mats/Stone.zorvmat on Floor") << ExecTrail(log);
    EXPECT_FALSE(ContainsAny(log, "Material drop: Mats/Other.zorvmat")) << "a drop beside the viewport is not the viewport's";
    EXPECT_FALSE(ContainsAny(log, "Material drop: Textures/Stone.png"));
    EXPECT_TRUE(ContainsAny(log, "[Editor] Material drop: '../Outside.zorvmat' refused: it leaves the project"));

    std::map<std::string, json> byName;
    const json saved = json::parse(std::ifstream(scene), nullptr, false);
    ASSERT_TRUE(saved.is_object() && saved.contains("entities")) << saved.dump();
    for (const json& e : saved["entities"]) byName[e.value("Name", "")] = e;
    ASSERT_TRUE(byName.count("Crate"));
    EXPECT_EQ(byName["Crate"].value("Material", ""), "Mats/Red.matinst") << "stored relative to the project";
    EXPECT_FALSE(byName.count("Floor")) << "the script removed it";
}

// A drop with nothing under it and nothing selected says so and changes nothing.
TEST(CliViewportMaterialDrop, ADropWithNoTargetIsReportedAndChangesNothing) {
    Workspace ws;
    const fs::path program = InstallWindowed(ws, ZORV_ENGINE_EXE);
    ReopenWorkspaceProject(ws);
    std::ofstream(ws.root / "Level.json") << R"({"version": 2, "entities": [
      {"id": 2, "Name": "Crate", "Transform": {"position": [5000, 0.5, 5000], "rotation": [1, 0, 0, 0], "scale": [1, 1, 1]},
       "MeshComponent": {"meshID": 0, "materialID": 0, "visible": true}}]})";
    const std::string exec = "wait 3;editor.open Level.json;editor.select;wait 2;input.drop 390 230 Mats/Stone.zorvmat;wait 2;"
                             "editor.drawn Drop the material;editor.undo";
    const std::vector<std::string> log = RunForLog(ws, program, {"--window=0,0,1024,576", "--frames=30", "--exec=" + exec});
    ASSERT_FALSE(log.empty());
    EXPECT_TRUE(ContainsAny(log, "[Editor] Material drop: no entity under the drop point or selected for 'Mats/Stone.zorvmat'"))
        << ExecTrail(log, {"Material drop"});
    // The toast's box is narrower than its text, which goes on over two lines.
    EXPECT_EQ(ExecReply(log, "editor.drawn Drop the material").rfind("Drop the material on a mesh (or select", 0), 0u)
        << ExecTrail(log);
    EXPECT_NE(ExecReply(log, "editor.undo"), "undone Assign Material");
}

}  // namespace
