// The editor's asset editors from the command line: "--exec" opens a widget
// file, a physical material and a model with "editor.open", and the log shows
// each one read into its editor.

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "tests/cli/CliSupport.h"

namespace {

using namespace zorv::test;

TEST(CliAssetEditors, EditorOpenReadsWidgetPhysicalMaterialAndModelFiles) {
    Workspace ws;
    const fs::path program = InstallWindowed(ws, ZORV_ENGINE_EXE);
    const fs::path data = ws.root / "Data";
    fs::create_directories(data);
    std::ofstream(data / "menu.zorvwidget") << R"({"type": "widget", "root": {"name": "Root", "kind": 0,
        "children": [{"name": "Play", "kind": 6}]}})";
    std::ofstream(data / "ice.zorvphysm") << R"({"type": "physicalMaterial", "name": "Ice", "friction": 0.05,
        "restitution": 0.1, "density": 917, "surfaceTag": "ice"})";
    std::ofstream(data / "tri.obj") << "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n";
    const std::string exec =
        "wait 2;editor.open Data/menu.zorvwidget;wait 1;editor.open Data/ice.zorvphysm;wait 1;editor.open Data/tri.obj;wait 1";
    const std::vector<std::string> log = RunForLog(ws, program, {"--window=0,0,960,540", "--frames=12", "--exec=" + exec});
    ASSERT_FALSE(log.empty());
    std::string missing;
    EXPECT_TRUE(ContainsInOrder(log,
                                {"[Editor] EditorApp initialized",
                                 "[Editor] UI Widget loaded: Data/menu.zorvwidget",
                                 "[App] --exec: editor.open Data/menu.zorvwidget -> opened Data/menu.zorvwidget",
                                 "[Editor] Physical Material loaded: Data/ice.zorvphysm",
                                 "[App] --exec: editor.open Data/ice.zorvphysm -> opened Data/ice.zorvphysm",
                                 "[Editor] StaticMeshEditor: opened 'Data/tri.obj' (3 verts, 1 tris)",
                                 "[App] --exec: editor.open Data/tri.obj -> opened Data/tri.obj",
                                 "[Editor] EditorApp shut down"},
                                &missing))
        << missing;
    EXPECT_FALSE(ContainsAny(log, "opening empty"));
}

}  // namespace
