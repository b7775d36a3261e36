// Asset documents through the windowed editor, driven from --exec: the static
// mesh editor's import scale and material saved to the sidecar and the model
// imported again at that scale; a curve made in the curve editor, saved and
// sampled by Lua in play; moved assets followed by the files that name them;
// and the content browser's type filter narrowing the grid's coloured tiles.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/cli/CliSupport.h"
#include "tests/cli/window/CliGameProject.h"
#include "tests/cli/window/CliImage.h"

namespace {

using namespace zorv::test;
using nlohmann::json;

void WriteFile(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}


// The saved scale reaches the preview in the same run, and the sidecar outlives the
// run: the next run imports the model at the saved scale.
TEST(CliAssetDocuments, TheImportScaleAndMaterialAreSavedAndTheModelIsImportedAtThatScale) {
    Workspace ws;
    const fs::path program = InstallWindowed(ws, ZORV_ENGINE_EXE);
    const fs::path assets = ws.root / "Assets";
    // A quad of 4 x 2 units in the xz plane; the import turns +z to -z.
    WriteFile(assets / "plate.obj", "v 0 0 0\nv 4 0 0\nv 4 0 2\nv 0 0 2\nf 1 3 2\nf 1 4 3\n");
    WriteFile(assets / "Stone.zorvmat", "{}");
    const std::string edit =
        "wait 2;editor.open Assets/plate.obj;wait 2;editor.staticmesh preview;editor.staticmesh scale 0.5;"
        "editor.staticmesh material Assets/Stone.zorvmat;editor.staticmesh save;wait 2;editor.staticmesh preview;"
        "editor.staticmesh close;"
        "editor.move Assets/Stone.zorvmat Assets/Materials/Stone.zorvmat";
    const std::vector<std::string> first = RunForLog(ws, program, {"--window=0,0,960,540", "--frames=8", "--exec=" + edit});
    ASSERT_FALSE(first.empty());
    std::string missing;
    EXPECT_TRUE(ContainsInOrder(first,
                                {"[Editor] StaticMeshEditor: opened 'Assets/plate.obj' (4 verts, 2 tris)",
                                 "[Rendering] MeshAsset: imported 'Assets/plate.obj' -> mesh ",
                                 "bounds 0 0 -2 .. 4 0 0",
                                 "[App] --exec: editor.staticmesh scale 0.5 -> scale set",
                                 "[Editor] StaticMesh: saved 'Assets/plate.obj.meshsettings'",
                                 // The preview takes the saved scale at once: the mesh the frame
                                 // being drawn had bound is replaced without pulling it from under it.
                                 "[Rendering] MeshAsset: imported 'Assets/plate.obj' -> mesh ", "bounds 0 0 -1 .. 2 0 0",
                                 "; 1 reference(s) updated in 1 file(s)",
                                 "[App] --exec: editor.move Assets/Stone.zorvmat Assets/Materials/Stone.zorvmat -> moved",
                                 "[Editor] EditorApp shut down"},
                                &missing))
        << missing << "\n" << ExecTrail(first, {"StaticMesh", "MeshAsset", "Moved"});
    const json settings = json::parse(ReadWholeFile(assets / "plate.obj.meshsettings"), nullptr, false);
    ASSERT_TRUE(settings.is_object());
    EXPECT_FLOAT_EQ(settings["importScale"].get<float>(), 0.5f);
    // The material moved, and the sidecar names it where it went.
    EXPECT_EQ(settings["material"], "Assets/Materials/Stone.zorvmat");

    const std::string reopen = "wait 2;editor.open Assets/plate.obj;wait 2;editor.staticmesh preview";
    const std::vector<std::string> second = RunForLog(ws, program, {"--window=0,0,960,540", "--frames=6", "--exec=" + reopen});
    ASSERT_FALSE(second.empty());
    EXPECT_TRUE(ContainsInOrder(second,
                                {"[Rendering] MeshAsset: imported 'Assets/plate.obj' -> mesh ", "2.00 x 0.00 x 1.00, scaled)",
                                 "bounds 0 0 -1 .. 2 0 0", "[Editor] EditorApp shut down"},
                                &missing))
        << missing << "\n" << ExecTrail(second, {"StaticMesh", "MeshAsset"});
}

TEST(CliAssetDocuments, AMalformedSidecarIsReportedAndKept) {
    Workspace ws;
    const fs::path program = InstallWindowed(ws, ZORV_ENGINE_EXE);
    const fs::path data = ws.root / "Data";
    WriteFile(data / "plate.obj", "v 0 0 0\nv 4 0 0\nv 4 0 2\nf 1 3 2\n");
    WriteFile(data / "plate.obj.meshsettings", "[\"not settings\"]");
    const std::string exec = "wait 2;editor.open Data/plate.obj;editor.staticmesh scale 3;editor.staticmesh save";
    const std::vector<std::string> log = RunForLog(ws, program, {"--window=0,0,960,540", "--frames=8", "--exec=" + exec});
    ASSERT_FALSE(log.empty());
    std::string missing;
    EXPECT_TRUE(ContainsInOrder(log,
                                {"[Editor] StaticMeshEditor: 'Data/plate.obj.meshsettings' is not a JSON object; Save will not "
                                 "replace it",
                                 "[Editor] StaticMesh: 'Data/plate.obj.meshsettings' was not readable when opened; not overwritten",
                                 "[App] --exec: editor.staticmesh save -> not saved", "[Editor] EditorApp shut down"},
                                &missing))
        << missing << "\n" << ExecTrail(log, {"StaticMesh"});
    EXPECT_EQ(ReadWholeFile(data / "plate.obj.meshsettings"), "[\"not settings\"]");
}

// The default curve rises and falls over 0..1; a linear key at time 2 adds a
// cubic segment from (1, 0) to (2, 20) with flat ends, 10 half-way.
TEST(CliAssetDocuments, ACurveMadeInTheEditorIsSampledByLuaInPlay) {
    Workspace ws;
    const fs::path program = InstallWindowed(ws, ZORV_ENGINE_EXE);
    WriteFile(ws.root / "Assets" / "reader.lua", "return zorv.evalCurve(\"Assets/speed.zorvcurve\", 1.5, \"Speed\")\n");
    WriteFile(ws.root / "Assets" / "broken.zorvcurve", "{\"curves\": [{\"keys\": {\"time\": 1}}]}");
    const std::string sample = "lua return zorv.evalCurve('Assets/Curves/speed.zorvcurve', 1.5, 'Speed')";
    const std::string exec =
        "wait 2;editor.curve open Assets/broken.zorvcurve;editor.curve open;editor.curve name 0 Speed;"
        "editor.curve key 0 2 20 Linear;editor.curve eval 0 1.5;editor.curve save Assets/speed.zorvcurve;editor.curve close;"
        "editor.move Assets/speed.zorvcurve Assets/Curves/speed.zorvcurve;wait 1;editor.open Main.json;editor.play;wait 2;" +
        sample + ";lua return zorv.evalCurve('Assets/Curves/speed.zorvcurve', 9, 'Speed');editor.stop;"
        // Edited and saved again, the run-time reads the new document.
        "editor.curve open Assets/Curves/speed.zorvcurve;editor.curve key 0 3 40 Linear;editor.curve save;editor.curve close;"
        "wait 1;editor.play;wait 1;lua return zorv.evalCurve('Assets/Curves/speed.zorvcurve', 9, 'Speed');editor.stop";
    const std::vector<std::string> log = RunForLog(ws, program, {"--window=0,0,960,540", "--frames=28", "--exec=" + exec});
    ASSERT_FALSE(log.empty());
    std::string missing;
    EXPECT_TRUE(ContainsInOrder(log,
                                {"[Editor] Curve: deserialize rejected 'Assets/broken.zorvcurve': \"keys\" is not an array",
                                 "[Editor] CurveEditor: opened '(new)'",
                                 "[App] --exec: editor.curve name 0 Speed -> named Speed",
                                 "[App] --exec: editor.curve key 0 2 20 Linear -> key 3 of 4",
                                 "[App] --exec: editor.curve eval 0 1.5 -> 10",
                                 "[Editor] Curve saved: Assets/speed.zorvcurve",
                                 "[App] --exec: editor.curve save Assets/speed.zorvcurve -> saved Assets/speed.zorvcurve",
                                 "[App] --exec: editor.move Assets/speed.zorvcurve Assets/Curves/speed.zorvcurve -> moved",
                                 "[App] --exec: editor.play -> playing",
                                 "[App] --exec: " + sample + " -> 10",
                                 "[App] --exec: lua return zorv.evalCurve('Assets/Curves/speed.zorvcurve', 9, 'Speed') -> 20",
                                 "[App] --exec: editor.stop -> stopped",
                                 "[App] --exec: editor.curve open Assets/Curves/speed.zorvcurve -> opened Assets/Curves/speed.zorvcurve "
                                 "(1 curves)",
                                 "[App] --exec: editor.curve save -> saved Assets/Curves/speed.zorvcurve",
                                 "[App] --exec: lua return zorv.evalCurve('Assets/Curves/speed.zorvcurve', 9, 'Speed') -> 40",
                                 "[App] --exec: editor.stop -> stopped"},
                                &missing))
        << missing << "\n" << ExecTrail(log, {"Curve", "Moved"});
    // The script that named the curve names it where it went; the broken file is as it was.
    EXPECT_EQ(ReadWholeFile(ws.root / "Assets" / "reader.lua"),
              "return zorv.evalCurve(\"Assets/Curves/speed.zorvcurve\", 1.5, \"Speed\")\n");
    EXPECT_EQ(ReadWholeFile(ws.root / "Assets" / "broken.zorvcurve"), "{\"curves\": [{\"keys\": {\"time\": 1}}]}");
}

// The grid's tiles without a picture show their type's colour; the filter
// keeps the scripts (purple) and the folders (blue) and drops the scenes (gold).
TEST(CliAssetDocuments, TheTypeFilterNarrowsTheGridsColouredTiles) {
    struct Case {
        const char* filter;
        const char* shown;
        bool scene;
    };
    const Case cases[] = {
        {"All", "4 shown in projects/Game/Assets/Mixed/: ../ Props/ level.json main.lua", true},
        {"Scripts", "3 shown in projects/Game/Assets/Mixed/: ../ Props/ main.lua", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.filter);
        Workspace ws;
        const fs::path program = InstallWindowed(ws, ZORV_ENGINE_EXE);
        UseGameProject(ws);
        const fs::path mixed = ws.root / "projects" / "Game" / "Assets" / "Mixed";
        fs::create_directories(mixed / "Props");
        WriteFile(mixed / "main.lua", "return {}\n");
        WriteFile(mixed / "level.json", "{\"entities\": []}\n");
        const fs::path shot = ws.root / "grid.png";
        const std::string exec = "wait 2;editor.panel Content Browser;editor.panel Console hide;editor.content.folders open Assets/Mixed;editor.content view grid;"
                                 "editor.content filter " + std::string(c.filter) + ";editor.content list;wait 3";
        const std::vector<std::string> log = RunForLog(
            ws, program, {"--window=0,0,1024,576", "--frames=10", "--screenshot=" + shot.string(), "--exec=" + exec});
        ASSERT_FALSE(log.empty());
        EXPECT_EQ(ExecReply(log, "editor.content list"), c.shown) << ExecTrail(log, {"Content Browser"});

        Image image;
        ASSERT_TRUE(LoadImage(shot, image)) << shot;
        auto count = [&](int r, int g, int b) {
            int n = 0;
            for (size_t i = 0; i + 3 < image.rgba.size(); i += 4)
                if (std::abs(image.rgba[i] - r) <= 6 && std::abs(image.rgba[i + 1] - g) <= 6 && std::abs(image.rgba[i + 2] - b) <= 6)
                    ++n;
            return n;
        };
        // A tile's square is some 60 pixels on a side.
        constexpr int kTile = 1000;
        EXPECT_GT(count(153, 77, 204), kTile) << "the script tile";
        EXPECT_GT(count(77, 128, 230), kTile) << "the folder tiles";
        EXPECT_EQ(count(204, 179, 51) > kTile, c.scene) << "the scene tile";
    }
}

}  // namespace
