// The content editors through the windowed editor, driven from --exec: each
// opens a file, edits it, saves it, and what the engine reads back is the
// edit; Generate LODs writes LOD lists for the selected placed models; a data
// table is exported as CSV with its awkward header names quoted; the blackboard,
// data table and blueprint editors closed with the mouse on unsaved changes ask.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "asset/DataTableDocument.h"
#include "tests/cli/CliSupport.h"
#include "tests/cli/window/CliImage.h"

namespace {

using namespace zorv::test;
using nlohmann::json;

// Opened in binary so the CSV comparison sees the exact bytes, line endings included. A file that
// can't be opened gives an empty string instead of an error, and json::parse then throws on it, so
// a save that never happened still fails the calling test.
std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// An n x n grid of quads in the xz plane, 2 n^2 triangles; bumps of `height` at every third point.
void WriteGrid(const fs::path& path, int n, float height = 0.0f) {
    std::ofstream out(path);
    // A point is raised when x * z leaves remainder 1 on division by 3: (1, 1), (2, 2) and (1, 4)
    // are, (1, 2) is not, and row and column 0 stay flat. With the default height the whole grid
    // is flat.
    for (int z = 0; z <= n; ++z)
        for (int x = 0; x <= n; ++x) out << "v " << x << " " << ((x * z) % 3 == 1 ? height : 0.0f) << " " << z << "\n";
    for (int z = 0; z < n; ++z)
        for (int x = 0; x < n; ++x) {
            // OBJ counts vertices from 1 and a row holds n + 1 points. With n = 4, the quad at x =
            // 2, z = 1 has a = 1 * 5 + 2 + 1 = 8, so its corners are 8, 9, 13 and 14 and its
            // triangles 8 13 9 and 9 13 14. Both wind so that their normals point up, along +y.
            const int a = z * (n + 1) + x + 1;
            out << "f " << a << " " << a + n + 1 << " " << a + 1 << "\nf " << a + 1 << " " << a + n + 1 << " " << a + n + 2 << "\n";
        }
}

// One run of the editor does all the edits, then the test reads the saved files itself. Each
// document starts with values that differ from the edited ones, so an editor that saved nothing
// can't pass.
TEST(CliContentEditors, EachEditorSavesWhatTheEngineThenReads) {
    Workspace ws;
    const fs::path program = InstallWindowed(ws, ZORV_ENGINE_EXE);
    const fs::path data = ws.root / "Data";
    fs::create_directories(data);
    // The instance starts with only an ior override. The script sets roughness and never touches
    // ior, so finding 2.5 at the end shows that saving keeps overrides it did not edit. The
    // unnamed stream closes at the end of the statement, so the file is complete before the editor
    // starts.
    std::ofstream(data / "rock.matinst") << R"({"parent": "", "overrides": {"ior": {"override": true, "value": 2.5}}})";
    std::ofstream(data / "ice.zorvphysm") << R"({"type": "physicalMaterial", "name": "Ice", "friction": 0.05})";
    WriteGrid(data / "grid.obj", 4);
    // The script's commands are split at semicolons, and \" in it stands for a quote inside a
    // value. Weapons.zorvtable does not exist yet: opening it starts a table with Row_0 and the
    // columns Name, Damage and Count, so Sword is row 1 and the added column is number 3. The
    // waits sum to 11, which must stay below --frames or the last commands would not run.
    const std::string exec =
        "wait 2;"
        "editor.datatable open Data/Weapons.zorvtable;editor.datatable addcol Float Dmg,\\\"max\\\";"
        "editor.datatable addrow Sword;editor.datatable set 1 0 Long \\\"blade\\\";editor.datatable set 1 3 12.5;"
        "editor.datatable set 1 1 0.1;wait 1;editor.datatable save;editor.datatable export Data/Weapons.csv;"
        "editor.datatable close;wait 1;editor.open Data/Weapons.zorvtable;wait 1;"
        "editor.open Data/ice.zorvphysm;editor.physmat friction 0.9;editor.physmat name Black ice;wait 1;"
        "editor.physmat save;editor.physmat open Data/ice.zorvphysm;wait 1;"
        "editor.open Data/grid.obj;editor.staticmesh lod add;editor.staticmesh lod add;editor.staticmesh lod set 2 0.2 0.1;"
        "editor.staticmesh scale 2;wait 1;editor.staticmesh save;editor.staticmesh open Data/grid.obj;wait 1;"
        "editor.open Data/rock.matinst;editor.matinst set roughness 0.25;wait 1;editor.matinst save;wait 1";
    const std::vector<std::string> log = RunForLog(ws, program, {"--window=0,0,960,540", "--frames=20", "--exec=" + exec});
    ASSERT_FALSE(log.empty());
    std::string missing;
    // Entries are matched in sequence, so each reopening has to come after its save. The physical
    // material's reply on reopening shows friction 0.9 from the edit, with restitution and
    // density, which the file written above leaves out, at 0 and 1000.
    EXPECT_TRUE(ContainsInOrder(
        log,
        {"[Editor] DataTableEditor: opened 'Data/Weapons.zorvtable'",
         "[App] --exec: editor.datatable addcol Float Dmg,\\\"max\\\" -> column added",
         "[App] --exec: editor.datatable set 1 3 12.5 -> cell set",
         "[Editor] Data Table saved: Data/Weapons.zorvtable",
         "[App] --exec: editor.datatable save -> saved Data/Weapons.zorvtable",
         "[Editor] DataTable: exported CSV to 'Data/Weapons.csv'",
         "[App] --exec: editor.open Data/Weapons.zorvtable -> opened Data/Weapons.zorvtable",
         "[Editor] Physical Material loaded: Data/ice.zorvphysm",
         "[Editor] Physical Material saved: Data/ice.zorvphysm",
         "[App] --exec: editor.physmat open Data/ice.zorvphysm -> opened Data/ice.zorvphysm (friction 0.9, restitution 0, "
         "density 1000)",
         "[Editor] StaticMeshEditor: opened 'Data/grid.obj' (25 verts, 32 tris)",
         "[Editor] StaticMesh: saved 'Data/grid.obj.meshsettings'",
         "[App] --exec: editor.staticmesh open Data/grid.obj -> opened Data/grid.obj (2 LODs, scale 2)",
         "[Editor] MaterialInstanceEditor: opened 'Data/rock.matinst'",
         "[App] --exec: editor.matinst save -> saved Data/rock.matinst",
         "[Editor] EditorApp shut down"},
        &missing))
        << missing << "\n" << ExecTrail(log, {"DataTable", "Physical", "StaticMesh"});

    // The table as the runtime reads it, and its CSV.
    const std::string table = ReadAll(data / "Weapons.zorvtable");
    bool ok = false;
    const zorv::asset::DataTableDocument runtime =
        zorv::asset::ParseDataTableDocument(reinterpret_cast<const uint8_t*>(table.data()), table.size(), &ok);
    EXPECT_TRUE(ok) << table;
    EXPECT_EQ(runtime.GetString("Sword", "Name"), "Long \"blade\"");
    // The third argument differs from the expected number here and in the next check, so getting
    // it back unchanged fails the test. The column is looked up by its raw name, comma and quotes
    // included.
    EXPECT_FLOAT_EQ(runtime.GetNumber("Sword", "Dmg,\"max\"", 0.0f), 12.5f);
    EXPECT_FLOAT_EQ(runtime.GetNumber("Sword", "Count", -1.0f), 0.0f);
    // The first Name heads the row names, the second is the table's own column. A header is quoted
    // only when it needs it, with inner quotes doubled: Dmg,"max" becomes "Dmg,""max""". Text
    // cells are quoted even when empty, numbers stay bare, and 0.1 must be written short, not with
    // the digits of its float value.
    EXPECT_EQ(ReadAll(data / "Weapons.csv"),
              "Name,Name,Damage,Count,\"Dmg,\"\"max\"\"\"\n"
              "\"Row_0\",\"\",0,0,0\n"
              "\"Sword\",\"Long \"\"blade\"\"\",0.1,0,12.5\n");

    // The name holds a space, so this also checks that the console command takes the rest of its
    // line as the value.
    const json material = json::parse(ReadAll(data / "ice.zorvphysm"));
    EXPECT_EQ(material["name"], "Black ice");
    EXPECT_FLOAT_EQ(material["friction"].get<float>(), 0.9f);

    const json instance = json::parse(ReadAll(data / "rock.matinst"));
    EXPECT_EQ(instance["overrides"]["roughness"]["override"], true);
    EXPECT_FLOAT_EQ(instance["overrides"]["roughness"]["value"].get<float>(), 0.25f);
    EXPECT_FLOAT_EQ(instance["overrides"]["ior"]["value"].get<float>(), 2.5f);

    const json settings = json::parse(ReadAll(data / "grid.obj.meshsettings"));
    EXPECT_FLOAT_EQ(settings["importScale"].get<float>(), 2.0f);
    // The script's LOD numbers count the full model as LOD 0, while the saved list holds only the
    // reduced ones. So "lod set 2 0.2 0.1" lands in lods[1].
    ASSERT_EQ(settings["lods"].size(), 2u);
    EXPECT_FLOAT_EQ(settings["lods"][1]["reduction"].get<float>(), 0.2f);
    EXPECT_FLOAT_EQ(settings["lods"][1]["screenSize"].get<float>(), 0.1f);
}

// A click on the header's Close over an edit not yet written brings up the
// Save / Don't Save / Cancel question, drawn over the editor; Don't Save, also
// clicked, closes it and leaves nothing on disk. Where Close stands at 1024 x 576:
// the blackboard's (968, 11), the data table's (903, 16), the blueprint's (963,
// 16); the question's Don't Save (489, 331).
TEST(CliContentEditors, ClosingWithUnsavedChangesAsksAndDontSaveWritesNothing) {
    struct Editor {
        const char* name;   // the frame's name in its log lines
        const char* verb;   // its console command
        const char* title;  // drawn in the header while it is open
        // Relative to the workspace root. None of these files is created by the test, so one that
        // exists after the run was written by the editor.
        const char* file;
        // Left empty where opening alone already makes the document unsaved; the script then skips
        // the command.
        std::string edit;
        int closeX, closeY;
    };
    const Editor editors[] = {
        {"Blackboard", "editor.blackboard", "Blackboard Editor", "AI/guard.zorvbb", "editor.blackboard add Int hp", 968, 11},
        {"Data Table", "editor.datatable", "Data Table Editor", "Data/Weapons.zorvtable", "editor.datatable addrow Sword", 903, 16},
        // A blueprint file that does not exist yet counts as an unsaved change.
        {"Blueprint", "editor.blueprint", "Blueprint Editor -", "Blueprints/door.zorvbp", "", 963, 16},
    };
    // Move, press and release are separated by waits so that they fall in different frames, and
    // the pointer already rests on the button when it goes down.
    const auto click = [](int x, int y) {
        const std::string at = std::to_string(x) + " " + std::to_string(y);
        return "input.mouse " + at + ";wait 1;input.mouse " + at + " left down;wait 1;input.mouse " + at + " left up;wait 2;";
    };
    Workspace ws;
    const fs::path program = InstallWindowed(ws, ZORV_ENGINE_EXE);
    ReopenWorkspaceProject(ws);
    std::string exec = "wait 3;";
    for (const Editor& e : editors) {
        // The title is asked for twice, before the click on Close and after Don't Save, and the
        // two question texts once per editor. The checks below depend on these counts. Each editor
        // has to be closed before the next one opens, or its header and question would mix with
        // the next one's.
        exec += std::string(e.verb) + " open " + e.file + ";" + (e.edit.empty() ? "" : e.edit + ";") + "wait 2;editor.drawn " + e.title + ";" +
                click(e.closeX, e.closeY) + "wait 1;editor.drawn has unsaved changes;editor.drawn Don't Save;" + click(489, 331) +
                "editor.drawn " + e.title + ";";
    }
    // The click positions hold only for this window size. Each editor waits 11 frames, so three of
    // them and the opening 3 take 36 of the 60.
    const std::vector<std::string> log = RunForLog(ws, program, {"--window=0,0,1024,576", "--frames=60", "--exec=" + exec});
    ASSERT_FALSE(log.empty());
    const std::vector<std::string> asked = ExecReplies(log, "editor.drawn has unsaved changes");
    const std::vector<std::string> buttons = ExecReplies(log, "editor.drawn Don't Save");
    // Replies come back in script order, so entry i belongs to editors[i]. The sizes are asserted
    // first because the loop indexes both lists.
    ASSERT_EQ(asked.size(), std::size(editors)) << ExecTrail(log);
    ASSERT_EQ(buttons.size(), std::size(editors)) << ExecTrail(log);
    for (size_t i = 0; i < std::size(editors); ++i) {
        const Editor& e = editors[i];
        SCOPED_TRACE(e.name);
        const std::vector<std::string> shown = ExecReplies(log, std::string("editor.drawn ") + e.title);
        ASSERT_EQ(shown.size(), 2u) << ExecTrail(log);
        EXPECT_EQ(shown[0].find(e.title), 0u) << "the editor was in front before the click: " << shown[0];
        // rfind with position 0 tests only the start of the string, so the message must begin with
        // the quoted file name.
        EXPECT_EQ(asked[i].rfind("'" + std::string(e.file) + "' has unsaved changes.", 0), 0u) << asked[i];
        EXPECT_EQ(buttons[i], "Don't Save");
        EXPECT_TRUE(ContainsAny(log, "[Editor] " + std::string(e.name) + ": closed without saving; changes discarded"))
            << ExecTrail(log);
        EXPECT_EQ(shown[1], "no drawn text contains " + std::string(e.title)) << "closed, the level is back";
        EXPECT_FALSE(fs::exists(ws.root / e.file)) << "Don't Save wrote nothing";
    }
}

TEST(CliContentEditors, GenerateLodsGivesTheSelectedPlacedModelsLodListsOnce) {
    Workspace ws;
    const fs::path program = InstallWindowed(ws, ZORV_ENGINE_EXE);
    const fs::path data = ws.root / "Data";
    fs::create_directories(data);
    WriteGrid(data / "rock.obj", 4);
    WriteGrid(data / "tree.obj", 2);
    // The tree has its own list, which is kept.
    std::ofstream(data / "tree.obj.meshsettings") << R"({"type": "meshsettings", "lods": [{"reduction": 0.9, "screenSize": 0.5}]})";
    const std::string transform = R"("Transform": {"position": [0, 0, 0], "rotation": [1, 0, 0, 0], "scale": [1, 1, 1]})";
    // RockA and RockB share one model file, so a list made per entity instead of per model would
    // show. Bare has no MeshAsset and gives the tool something it must turn down.
    std::ofstream(ws.root / "Level.json") << R"({"version": 2, "entities": [)"
                                          << R"({"id": 0, "Name": "RockA", )" << transform << R"(, "MeshAsset": "Data/rock.obj"},)"
                                          << R"({"id": 1, "Name": "RockB", )" << transform << R"(, "MeshAsset": "Data/rock.obj"},)"
                                          << R"({"id": 2, "Name": "Tree", )" << transform << R"(, "MeshAsset": "Data/tree.obj"},)"
                                          << R"({"id": 3, "Name": "Bare", )" << transform << "}]}";
    // The tool runs three times: on Bare alone, which only gets the hint, on all four entities,
    // and once more on the same selection to show that a repeat changes nothing.
    const std::string exec =
        "wait 2;editor.open Level.json;wait 1;editor.select Bare;editor.tool lods;"
        "editor.select RockA RockB Tree Bare;editor.tool lods;wait 1;editor.tool lods;wait 1";
    const std::vector<std::string> log = RunForLog(ws, program, {"--window=0,0,960,540", "--frames=10", "--exec=" + exec});
    ASSERT_FALSE(log.empty());
    // The console says only that it is done; the log names each model given LODs.
    const std::string done = "lods done";
    std::string missing;
    // The LOD 0 figures are the grids' triangle counts: 2 * 4 * 4 = 32 for the rock and 2 * 2 * 2
    // = 8 for the tree. The done reply is listed twice because both later runs must give it.
    EXPECT_TRUE(ContainsInOrder(log,
                                {"[App] --exec: editor.tool lods -> Select placed models (entities with a Mesh Asset)",
                                 "[Editor] Generate LODs: Data/rock.obj: LOD 0 32, LOD 1 ",
                                 "[Editor] Generate LODs: Data/tree.obj: LOD 0 8, LOD 1 ",
                                 "[App] --exec: editor.tool lods -> " + done,
                                 "[App] --exec: editor.tool lods -> " + done,
                                 "[Editor] EditorApp shut down"},
                                &missing))
        << missing << "\n" << ExecTrail(log, {"Generate LODs"});
    const json rock = json::parse(ReadAll(data / "rock.obj.meshsettings"));
    // Three entries after two runs: a second run that appended to the list would leave more.
    ASSERT_EQ(rock["lods"].size(), 3u);
    EXPECT_FLOAT_EQ(rock["lods"][2]["reduction"].get<float>(), 0.125f);
    EXPECT_FLOAT_EQ(rock["lods"][2]["screenSize"].get<float>(), 0.07f);
    const json tree = json::parse(ReadAll(data / "tree.obj.meshsettings"));
    // Still the single entry written before the run, with its own reduction, although the tree was
    // selected both times.
    ASSERT_EQ(tree["lods"].size(), 1u);
    EXPECT_FLOAT_EQ(tree["lods"][0]["reduction"].get<float>(), 0.9f);
}

// The preview between the panes is the model as the engine imports it from
// the saved settings, drawn by the renderer with the orbit camera; saving new
// LODs re-imports it and the LOD rows count the renderer's meshes.
TEST(CliContentEditors, TheStaticMeshEditorPreviewsTheSavedModelWithItsLods) {
    Workspace ws;
    const fs::path program = InstallWindowed(ws, ZORV_ENGINE_EXE);
    const fs::path data = ws.root / "Data";
    fs::create_directories(data);
    WriteGrid(data / "field.obj", 8, 2.0f);
    const fs::path shot = ws.root / "preview.png";
    // The first preview command comes before any model is open, to check the refusal. Default LODs
    // count only once saved, since the preview shows the imported model: it goes from 1 LOD to 4,
    // which makes lod 3 the last valid one and lod 4 an error.
    const std::string exec =
        "wait 2;editor.staticmesh preview;editor.open Data/field.obj;wait 2;editor.staticmesh preview;"
        "editor.staticmesh lod default;editor.staticmesh save;wait 2;editor.staticmesh preview lod 3;"
        "editor.staticmesh preview bounds on;editor.staticmesh preview orbit 15 5 -2;editor.staticmesh preview lod 4";
    const std::vector<std::string> log =
        RunForLog(ws, program, {"--window=0,0,960,540", "--frames=16", "--screenshot=" + shot.string(), "--exec=" + exec});
    ASSERT_FALSE(log.empty());
    std::string missing;
    // Orbit 15 5 -2 adds to the starting view: yaw 30 becomes 45, pitch 20 becomes 25, and zoom
    // goes from 1 to 1.2. The 12 lines are the edges of the bounds box, absent from the earlier
    // reply. Entries that begin with a comma match the middle of a reply, whose start is left
    // open.
    EXPECT_TRUE(ContainsInOrder(
        log,
        {"[App] --exec: editor.staticmesh preview -> no model is open",
         "[Editor] StaticMeshEditor: opened 'Data/field.obj' (324 verts, 128 tris)",
         "[Rendering] MeshAsset: imported 'Data/field.obj' -> mesh ",
         ", lod 0 of 1, yaw 30 pitch 20 zoom 1, 0 lines",
         "[Editor] StaticMesh: saved 'Data/field.obj.meshsettings'",
         "[App] --exec: editor.staticmesh preview lod 3 -> preview lod 3",
         ", lod 3 of 4, yaw 45 pitch 25 zoom 1.2, 12 lines",
         "[App] --exec: editor.staticmesh preview lod 4 -> no such preview lod", "[App] --screenshot: wrote"},
        &missing))
        << missing << "\n" << ExecTrail(log, {"StaticMesh", "MeshAsset"});

    // The preview rectangle of a 960 x 540 window is (312, 40, 316, 492): the
    // model fills its middle over the preview's dark clear colour.
    Image image;
    ASSERT_TRUE(LoadImage(shot, image)) << shot;
    // Share of pixels, from 0 to 1, whose brightest colour channel is above 60. The right and
    // bottom edges are excluded, and alpha is left out because an opaque background would
    // otherwise count as lit.
    auto litShare = [&](int x0, int y0, int x1, int y1) {
        int lit = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const unsigned char* p = &image.rgba[(std::size_t(y) * image.width + x) * 4];
                if (std::max({p[0], p[1], p[2]}) > 60) ++lit;
            }
        return double(lit) / double((x1 - x0) * (y1 - y0));
    };
    // Both rectangles lie inside the preview. The middle one has 100 * 80 = 8000 pixels, of which
    // more than 7200 must be lit; the strip near the bottom has 300 * 60 = 18000, of which fewer
    // than 900 may be. Together they rule out both an empty preview and one that is bright all
    // over.
    EXPECT_GT(litShare(420, 250, 520, 330), 0.9);
    EXPECT_LT(litShare(320, 470, 620, 530), 0.05);
}

}  // namespace
