// Every place the editor asks for a path, through the running editor at five
// frames a second with the mouse and keys: on a machine without a desktop
// dialog (the workspace's PATH holds no zenity, there is no session bus for a
// portal) the typed-path prompt opens, says so, and the path typed into it
// straight after the click or key is used; with a desktop dialog (a stand-in
// zenity that answers at once) the dialog's answer is used and no prompt
// shows. And the console's quoting: a path with blanks, quoted, is one file.
//
// At 1280 x 720 the menus and buttons clicked lie where the table says: the
// File menu's Open Scene... (85, 77), Save Scene As... (95, 173), Import
// Asset... (87, 240), Export Selection... (100, 269), Open Project... (88, 403),
// New Project... (84, 374); Assets (181, 16) with Import Asset... (229, 86) and
// Migrate... (211, 316); View (121, 16) with Save Layout As... (186, 644) and
// Load Layout (168, 673) > From File... (391, 699); the World Outliner's
// Entity 1 row (1050, 242) and its menu's Save as Prefab... (1136, 451) and
// Instantiate Prefab... (1147, 480); the docked tabs' buttons beside Details
// and each asset editor's header buttons along the top.

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include <stb_image_write.h>

#include "asset/PakWriter.h"
#include "tests/cli/CliSupport.h"
#include "tests/cli/window/LegRig.h"

namespace {

using namespace zorv::test;

std::string Click(int x, int y, const char* button = "left") {
    const std::string at = std::to_string(x) + " " + std::to_string(y);
    return "input.mouse " + at + ";wait;input.mouse " + at + " " + button + " down;wait;input.mouse " + at + " " + button +
           " up;";
}
// A click on a menu bar entry, then on one of its rows, each released as a hand does.
std::string Menu(int x, int y, int rowX, int rowY) { return Click(x, y) + "wait;" + Click(rowX, rowY); }
std::string File(int rowX, int rowY) { return Menu(27, 16, rowX, rowY); }
std::string Chord(const std::string& keys) {
    std::string down, up;
    for (size_t start = 0; start < keys.size();) {
        const size_t end = std::min(keys.find('+', start), keys.size());
        const std::string key = keys.substr(start, end - start);
        down += "input.key " + key + " down;";
        up = "input.key " + key + " up;" + up;
        start = end + 1;
    }
    return down + up;
}

void Put(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// Files the rows open, in every workspace.
void PutFixtures(const Workspace& ws) {
    const fs::path root = ws.root;
    Put(root / "Levels" / "Open.json", R"({"version": 1, "entities": []})");
    std::vector<unsigned char> yellow;
    for (int i = 0; i < 16; ++i) yellow.insert(yellow.end(), {255, 255, 0, 255});
    fs::create_directories(root / "Textures");
    fs::create_directories(root / "incoming");
    stbi_write_png((root / "Textures" / "Yellow.png").c_str(), 4, 4, 4, yellow.data(), 4 * 4);
    stbi_write_png((root / "incoming" / "red.png").c_str(), 4, 4, 4, yellow.data(), 4 * 4);
    Put(root / "Assets" / "a.txt", "a\n");
    fs::create_directories(root / "Other");
    fs::create_directories(root / "Out");
    fs::create_directories(root / "games");
    fs::create_directories(root / "Assets" / "Sub");
    Put(root / "Mats" / "Rock.zorvmat", R"({"graph": {"nodes": [
        {"id": 1, "type": "Output", "x": 400, "y": 40}, {"id": 2, "type": "Constant", "x": 100, "y": 40},
        {"id": 3, "type": "Texture", "x": 100, "y": 200, "texture": "Textures/Yellow.png"}],
        "links": [{"from": 2, "fromPin": 0, "to": 1, "toPin": 0}]}})");
    fs::create_directories(root / "Models");
    fs::copy_file("/usr/share/assimp/models/OBJ/box.obj", root / "Models" / "box.obj");
    Put(root / "Rigs" / "leg.gltf", LegGltf());
    Put(root / "Assets" / "tool.zorvwidget",
        R"({"designWidth": 300, "designHeight": 100, "root": {"name": "Root", "kind": 0, "bounds": [0, 0, 300, 100],)"
        R"("children": [{"name": "Greet", "kind": 6, "bounds": [10, 10, 120, 30], "buttonText": "Greet",)"
        R"("buttonOnClickAction": "echo hi"}]}})");
    Put(root / "projects" / "Other" / "Other.zorvproj", R"({"name": "Other", "settings": {}})");
    zorv::asset::PakWriter released;
    for (const auto& [name, text] : {std::pair<std::string, std::string>{"Workspace/Assets/a.txt", "a"},
                                     {"Workspace/Assets/gone.txt", "gone"}})
        released.AddBytes(name, text.data(), text.size());
    fs::create_directories(root / "dist");
    zorv::asset::WritePakFile(released, (root / "dist" / "released.pak").string());
}

// One place that asks for a path: what is done before, the click or keys that
// ask, the path given (typed, or the dialog's answer; from the workspace), and
// what shows it was used: a file it made, a log line, a console reply.
struct PathCase {
    std::string name;     // the gtest name
    std::string caller;   // where the editor asks, as a person finds it
    std::string setup;
    std::string ask;
    std::string given;
    std::string made = {};     // a file the answer made
    std::string logged = {};   // a log line holding this ("$" is the workspace)
    std::string check = {};    // a console line run once the answer was used ("$" too) ...
    std::string replied = {};  // ... and what its reply holds ("$" too); empty: the line's words
    std::string after = {};    // what a person does with the answer next (Open after Browse)
};

void PrintTo(const PathCase& c, std::ostream* out) { *out << c.name; }

// A text drawn once the answer was used.
std::string Drawn(const std::string& text) { return "editor.drawn " + text; }

const std::string kMigrate = Menu(181, 16, 211, 316);
const std::string kRecordTake = "editor.panel Take Recorder show;editor.take record;wait 3;editor.take stop;wait;";

const PathCase kCases[] = {
    {"OpenScene", "File > Open Scene...", "", File(85, 77), "Levels/Open.json", {}, "Scene loaded from $/Levels/Open.json"},
    {"OpenSceneKeys", "Ctrl+O", "", Chord("LeftCtrl+O"), "Levels/Open.json", {}, "Scene loaded from $/Levels/Open.json"},
    {"SaveUntitledScene", "Ctrl+S on an untitled scene", "", Chord("LeftCtrl+S"), "Levels/Saved.json", "Levels/Saved.json"},
    {"SaveSceneAs", "File > Save Scene As...", "", File(95, 173), "Levels/Copy.json", "Levels/Copy.json"},
    {"ExportSelection", "File > Export Selection...", Click(1050, 242) + "wait;", File(100, 269), "Assets/Exported.json",
     "Assets/Exported.json"},
    {"ImportFromFileMenu", "File > Import Asset...", "", File(87, 240), "incoming/red.png", {}, {}, Drawn("Import Assets")},
    {"ImportFromAssetsMenu", "Assets > Import Asset...", "", Menu(181, 16, 229, 86), "incoming/red.png", {}, {},
     Drawn("Import Assets")},
    {"ImportIntoBrowsedFolder", "the Content Browser's Import into this folder (editor.content import)", "",
     "editor.content import;", "incoming/red.png", {}, {}, Drawn("Import Assets")},
    {"ImportWithoutFiles", "editor.import with no files", "", "editor.import;", "incoming/red.png", {}, {}, Drawn("Import Assets")},
    {"MigrateAddAsset", "Assets > Migrate... > Add Asset...", kMigrate + "wait 2;", Click(432, 247), "Assets/a.txt", {}, {},
     Drawn("Assets/a.txt")},
    {"MigrateDestination", "Assets > Migrate... > Browse... (the destination)",
     "editor.migrate;wait;editor.migrate add Assets/a.txt;editor.migrate next;wait 2;", Click(427, 247), "Other", {}, {},
     Drawn("$/Other")},
    {"SaveLayoutAs", "View > Save Layout As...", "", Menu(121, 16, 186, 644), "Layouts/Mine.layout.json",
     "Layouts/Mine.layout.json"},
    {"LoadLayoutFromFile", "View > Load Layout > From File...", "editor.layout save Kept;",
     Click(121, 16) + "wait;input.mouse 168 673;wait 2;" + Click(391, 699), "userdata/Quarnel/Layouts/Kept.layout.json", {}, {},
     Drawn("Layout loaded: $/userdata/Quarnel/Layouts/Kept.layout.json")},
    {"SaveAsPrefab", "World Outliner > Save as Prefab...", Click(1050, 242, "right") + "wait 2;", Click(1136, 451),
     "Props/Crate.prefab", "Props/Crate.prefab"},
    {"InstantiatePrefab", "World Outliner > Instantiate Prefab...",
     // Saved from Entity 2: Entity 1's menu keeps its rows where they were, without a prefab's own.
     Click(1050, 271) + "wait;editor.outliner prefab save Props/Kept.prefab;" + Click(1050, 242, "right") + "wait 2;",
     Click(1147, 480), "Props/Kept.prefab", {}, {}, "stat.entities", "Entities: 11"},
    {"SaveTrace", "Trace Viewer > Save Trace...", "editor.panel Trace Viewer show;wait 2;", Click(1035, 501),
     "Traces/frame.zorvtrace", "Traces/frame.zorvtrace"},
    {"OpenTrace", "Trace Viewer > Open Trace...", "editor.panel Trace Viewer show;wait 2;editor.trace save Traces/kept.zorvtrace;",
     Click(1150, 501), "Traces/kept.zorvtrace", {}, "Loaded trace: $/Traces/kept.zorvtrace"},
    {"SaveTake", "Take Recorder > Save...", "editor.panel Take Recorder show;wait 2;", Click(1015, 454), "Takes/one.take",
     "Takes/one.take"},
    {"LoadTake", "Take Recorder > Load...", kRecordTake + "editor.take save Takes/kept.take;wait;", Click(1090, 454),
     "Takes/kept.take", {}, "TakeRecorder: loaded 3 frames from '$/Takes/kept.take'"},
    {"ExportTake", "Take Recorder > \xE2\x86\x92 LevelSequence", kRecordTake, Click(1055, 481), "Takes/take.zorvseq",
     "Takes/take.zorvseq"},
    {"ReleasedPak", "DLC Manifest > Before: Released Pak...", "editor.panel DLC Manifest show;wait 2;", Click(1075, 550),
     "dist/released.pak", {}, {}, Drawn("Before: 2 entries")},
    {"SaveDelta", "DLC Manifest > Save Delta...",
     "editor.panel DLC Manifest show;wait;editor.dlc before dist/released.pak;editor.dlc after;editor.dlc build;wait 2;",
     Click(1135, 625), "dist/patch.dpk", "dist/patch.dpk"},
    {"NewSigningKey", "DLC Manifest > New Signing Key...", "editor.panel DLC Manifest show;wait 2;", Click(1060, 650),
     "keys/dlc.key", "keys/dlc.key"},
    {"LoadUtilityWidget", "Editor Utility Widget > Load Widget...", "editor.panel Editor Utility Widget show;wait 2;",
     Click(1050, 488), "Assets/tool.zorvwidget", {}, {}, Drawn("Widget: $/Assets/tool.zorvwidget")},
    {"BuildOutputFolder", "Build Settings > Browse (the output folder)", "editor.menu Build Build Settings...;wait 2;",
     Click(1216, 294), "Out", {}, {}, Drawn("$/Out")},
    {"OpenProject", "Project Browser > Projects > Browse...", File(88, 403) + "wait 2;", Click(991, 188),
     "projects/Other/Other.zorvproj", {}, "Project 'Other' opened", {}, {}, "wait 2;" + Click(1106, 188)},
    {"NewProjectLocation", "Project Browser > New Project > Browse",
     File(84, 374) + "wait 2;" + Click(298, 189) + "input.text Demo;wait;", Click(1121, 269), "games", {}, {},
     "editor.drawn Creates", "games/Demo/"},
    {"AssetEditorSaveAs", "an asset editor's Save As... (the shared frame: the Blackboard Editor)",
     "editor.blackboard new;wait 2;", Click(1068, 10), "AI/Board.zorvbb", "AI/Board.zorvbb"},
    {"AssetEditorOpen", "an asset editor's Open... (the shared frame: the Blackboard Editor)",
     "editor.blackboard new;editor.blackboard save AI/Kept.zorvbb;editor.blackboard new;wait 2;", Click(1153, 10),
     "AI/Kept.zorvbb", {}, "loaded: $/AI/Kept.zorvbb"},
    {"MaterialSaveAs", "Material Editor > Save As...", "editor.material new;wait 2;", Click(1139, 16), "Mats/New.zorvmat",
     "Mats/New.zorvmat"},
    {"MaterialTexture", "Material Editor > a Texture node's Browse...",
     "editor.material open Mats/Rock.zorvmat;editor.material select 3;wait 2;", Click(1068, 338), "incoming/red.png", {}, {},
     Drawn("incoming/red.png")},
    {"BlueprintSaveAs", "Blueprint Editor > Save As...", "editor.menu Assets Blueprint Editor;wait 2;", Click(1139, 16),
     "Scripts/Door.zorvbp", "Scripts/Door.zorvbp"},
    {"MaterialInstanceSave", "Material Instance Editor > Save (untitled)", "editor.menu Window Material Instance Editor;wait 2;",
     Click(1029, 16), "Mats/Inst.matinst", "Mats/Inst.matinst"},
    {"TextureOpen", "Texture Editor > Open...", "editor.menu Window Texture Editor;wait 2;", Click(984, 16),
     "Textures/Yellow.png", {}, {}, Drawn("Yellow.png")},
    {"StaticMeshOpen", "Static Mesh Editor > Open...", "editor.menu Window Static Mesh Editor;wait 2;", Click(968, 16),
     "Models/box.obj", {}, {}, Drawn("Static Mesh Editor | box.obj")},
    {"StaticMeshMaterial", "Static Mesh Editor > Material's Pick...", "editor.open Models/box.obj;wait 2;", Click(984, 222),
     "Mats/Rock.zorvmat", {}, {}, Drawn("Mats/Rock.zorvmat")},
    {"SkeletonImport", "Skeleton Editor > Import from Model...", "editor.menu Window Skeleton Editor;wait 2;", Click(661, 16),
     "Rigs/leg.gltf", {}, {}, Drawn("leg.gltf.zorvskel")},
    {"SkeletonAnimBlueprint", "Skeleton Editor > Load AnimBP...", "editor.menu Window Skeleton Editor;wait 2;", Click(810, 16),
     "Anim/leg.zorvanimbp", {}, {}, Drawn("Anim/leg.zorvanimbp")},
    {"DataTableExport", "Data Table Editor > Export CSV", "editor.menu Window Data Table Editor;wait 2;", Click(847, 15),
     "Data/Table.csv", "Data/Table.csv"},
    {"MoveToFolder", "the Content Browser's Move to... (editor.content do)",
     "editor.content open Assets;editor.content select a.txt;", "editor.content do Move to...;", "Assets/Sub", "Assets/Sub/a.txt"},
};

// Every other asset editor whose header has the shared frame's Save As... and
// Open...: each gives two rows, Save As... on the untitled document Window >
// <label> shows, and Open... of a document of its kind kept before (through its
// console) with an untitled one in front. The buttons lie at (saveAsX, y) and
// (openX, y) at 1280 x 720.
struct FrameEditor {
    const char* name;     // the rows' gtest names: <name>SaveAs, <name>Open
    const char* label;    // Window > <label> opens it
    const char* keep;     // its console words that save the document Open... reads at a path
    int saveAsX, openX, y;
    const char* saveAs;   // the path Save As... is given
    const char* kept;     // the path Open... is given
};

const FrameEditor kFrameEditors[] = {
    {"BehaviorTree", "Behavior Tree", "editor.bt saveas", 469, 554, 11, "AI/Tree.zorvbt", "AI/Kept.zorvbt"},
    {"WidgetDesigner", "UI Widget Designer", "editor.widget save", 469, 554, 16, "UI/Menu.zorvwidget", "UI/Kept.zorvwidget"},
    {"VfxModule", "VFX Module", "editor.vfxmod save", 469, 554, 16, "VFX/Puff.zorvmod", "VFX/Kept.zorvmod"},
    {"VfxEmitter", "VFX Emitter", "editor.vfxemit save", 469, 554, 16, "VFX/Puff.zorvemit", "VFX/Kept.zorvemit"},
    {"VfxSystem", "VFX System", "editor.vfx save", 489, 574, 16, "VFX/Puff.zorvvfx", "VFX/Kept.zorvvfx"},
    {"SoundCue", "Sound Cue", "editor.soundcue save", 469, 554, 16, "Audio/Hit.zorvcue", "Audio/Kept.zorvcue"},
    {"SynthSounds", "SynthSounds", "editor.synth save", 469, 554, 16, "Audio/Hum.zorvmeta", "Audio/Kept.zorvmeta"},
    {"DataTable", "Data Table Editor", "editor.datatable save", 1009, 1094, 16, "Data/Items.zorvtable", "Data/Kept.zorvtable"},
    {"MaterialFunction", "Material Function", "editor.matfn save", 469, 554, 16, "Mats/Blend.zorvmatfn", "Mats/Kept.zorvmatfn"},
    {"PhysicalMaterial", "Physical Material", "editor.physmat save", 529, 614, 16, "Mats/Ice.zorvphysm", "Mats/Kept.zorvphysm"},
    {"MeshModeling", "Mesh Modeling", "editor.meshmodel save", 469, 554, 16, "Meshes/Block.zorvmesh", "Meshes/Kept.zorvmesh"},
    {"Skeleton", "Skeleton Editor", "editor.skeleton save", 987, 1072, 16, "Rigs/Leg.zorvskel", "Rigs/Kept.zorvskel"},
    {"Curve", "Curve Editor", "editor.curve save", 1029, 1114, 16, "Curves/Fade.zorvcurve", "Curves/Kept.zorvcurve"},
    {"AnimBlueprint", "Posekit (Anim Blueprint)", "editor.animbp save", 529, 614, 16, "Anim/Walk.zorvanimbp", "Anim/Kept.zorvanimbp"},
};

std::vector<PathCase> FrameEditorCases() {
    std::vector<PathCase> cases;
    for (const FrameEditor& e : kFrameEditors) {
        const std::string window = "editor.menu Window " + std::string(e.label) + ";wait 2;";
        cases.push_back({std::string(e.name) + "SaveAs", std::string(e.label) + " > Save As...", window,
                         Click(e.saveAsX, e.y), e.saveAs, e.saveAs});
        cases.push_back({std::string(e.name) + "Open", std::string(e.label) + " > Open...",
                         window + e.keep + " " + e.kept + ";" + window, Click(e.openX, e.y), e.kept, {},
                         "loaded: $/" + std::string(e.kept)});
    }
    return cases;
}

enum class Dialog { None, Desktop };

std::string Replace(std::string text, const std::string& from, const std::string& to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) text.replace(at, from.size(), to);
    return text;
}

class CliFileDialogs : public ::testing::TestWithParam<std::tuple<PathCase, Dialog>> {};

TEST_P(CliFileDialogs, ThePathGivenIsUsed) {
    const auto& [c, dialog] = GetParam();
    SCOPED_TRACE(c.caller);
    Workspace ws;
    const fs::path program = InstallWindowed(ws, ZORV_ENGINE_EXE);
    ReopenWorkspaceProject(ws);
    PutFixtures(ws);
    const std::string root = ws.root.string();
    const std::string answer = (ws.root / c.given).lexically_normal().string();
    // Typed straight after the click or key that asks, as a hand goes on typing; Enter takes it.
    std::string give = "input.text " + c.given + ";input.key Enter down;input.key Enter up;";
    if (dialog == Dialog::Desktop) {
        InstallFileDialog(ws, answer, ws.root / "dialog.txt");
        give.clear();
    }
    const std::string check = Replace(c.check, "$", root);
    std::string exec = "wait 3;" + c.setup + c.ask + give + "wait 3;editor.drawn No file dialog can open here. Type;" + c.after;
    if (!check.empty()) exec += "wait 2;" + check + ";";
    exec += kQuitDroppingEdits;
    const std::vector<std::string> log =
        RunForLog(ws, program, {"--window=0,0,1280,720", "--max-fps=5", "--frames=60", "--exec=" + exec}, kSlowDeviceRun);
    ASSERT_FALSE(log.empty());
    const std::string trail = ExecTrail(log, {"[Editor]", "dialog"});
    if (dialog == Dialog::None) {
        // Said in the log with the desktop's reason, and the prompt took the path.
        EXPECT_TRUE(ContainsAny(log, ": no file dialog could be shown (File dialog driver unsupported")) << trail;
        EXPECT_FALSE(ContainsAny(log, "nothing here takes a typed path")) << trail;
    } else {
        EXPECT_FALSE(ReadWholeFile(ws.root / "dialog.txt").empty()) << "the desktop's dialog was asked\n" << trail;
        EXPECT_FALSE(ContainsAny(log, "no file dialog could be shown")) << trail;
    }
    EXPECT_EQ(ExecReply(log, "editor.drawn No file dialog can open here. Type"),
              "no drawn text contains No file dialog can open here. Type")
        << "the prompt closed\n" << trail;
    if (!c.made.empty()) EXPECT_TRUE(fs::exists(ws.root / c.made)) << c.made << "\n" << trail;
    if (!c.logged.empty()) EXPECT_TRUE(ContainsAny(log, Replace(c.logged, "$", root))) << c.logged << "\n" << trail;
    if (!check.empty()) {
        const std::string wanted = c.replied.empty() ? check.substr(check.find(' ') + 1) : Replace(c.replied, "$", root);
        EXPECT_NE(ExecReply(log, check).find(wanted), std::string::npos) << check << ": " << wanted << "\n" << trail;
    }
}

// The prompt itself, as drawn: the reason and the folder's entries to pick from.
TEST(CliFileDialogsPrompt, SaysWhyAndListsTheFolderToPickFrom) {
    Workspace ws;
    const fs::path program = InstallWindowed(ws, ZORV_ENGINE_EXE);
    ReopenWorkspaceProject(ws);
    PutFixtures(ws);
    const std::string exec = "wait 3;" + File(85, 77) +
                             "input.text Levels/;wait 2;editor.drawn Why:;editor.drawn In Levels/;editor.drawn Open.json;wait 1";
    const std::vector<std::string> log =
        RunForLog(ws, program, {"--window=0,0,1280,720", "--max-fps=5", "--frames=30", "--exec=" + exec});
    ASSERT_FALSE(log.empty());
    EXPECT_TRUE(ExecReply(log, "editor.drawn Why:").starts_with("Why: File dialog driver unsupported")) << ExecTrail(log);
    EXPECT_EQ(ExecReply(log, "editor.drawn In Levels/"), "In Levels/:");
    EXPECT_EQ(ExecReply(log, "editor.drawn Open.json"), "Open.json") << "the folder's scene, to pick";
}

std::vector<std::tuple<PathCase, Dialog>> AllCases() {
    std::vector<std::tuple<PathCase, Dialog>> all;
    std::vector<PathCase> cases(std::begin(kCases), std::end(kCases));
    for (PathCase& c : FrameEditorCases()) cases.push_back(std::move(c));
    for (const PathCase& c : cases)
        for (Dialog d : {Dialog::None, Dialog::Desktop}) all.emplace_back(c, d);
    return all;
}

INSTANTIATE_TEST_SUITE_P(EveryAsker, CliFileDialogs, ::testing::ValuesIn(AllCases()),
                         [](const ::testing::TestParamInfo<std::tuple<PathCase, Dialog>>& info) {
                             return std::get<0>(info.param).name +
                                    (std::get<1>(info.param) == Dialog::None ? "_Typed" : "_Desktop");
                         });

// The console's one quoting rule: a quoted path with blanks is one file; unquoted,
// its words would be files of their own, which the reply says.
TEST(CliConsoleQuoting, EditorImportTakesAQuotedPathWithBlanks) {
    Workspace ws;
    const fs::path program = InstallWindowed(ws, ZORV_ENGINE_EXE);
    ReopenWorkspaceProject(ws);
    const fs::path folder = ws.root / "incoming" / "MDL3 (3DGS A4)";
    fs::create_directories(folder);
    fs::copy_file("/usr/share/assimp/models/OBJ/box.obj", folder / "box.obj");
    Put(folder / "minigun.MDL", "a model of another tool\n");
    const std::string exec =
        "wait 3;editor.import \"incoming/MDL3 (3DGS A4)/box.obj\" to Assets/Models;editor.import.dialog import;wait 2;"
        "editor.import \"incoming/MDL3 (3DGS A4)/minigun.MDL\";editor.import.dialog import;wait 2;"
        "editor.import incoming/MDL3 (3DGS A4)/minigun.MDL;wait 1";
    const std::vector<std::string> log =
        RunForLog(ws, program, {"--window=0,0,1024,576", "--max-fps=5", "--frames=20", "--exec=" + exec});
    ASSERT_FALSE(log.empty());
    std::string missing;
    EXPECT_TRUE(ContainsInOrder(
        log,
        {"[Editor] Imported incoming/MDL3 (3DGS A4)/box.obj -> Assets/Models/box.obj",
         "[Editor] Import of 'incoming/MDL3 (3DGS A4)/minigun.MDL' failed: The level cannot draw .mdl models",
         "editor.import incoming/MDL3 (3DGS A4)/minigun.MDL -> not opened: each word is a file; the words make one path with "
         "blanks, 'incoming/MDL3 (3DGS A4)/minigun.MDL': write it in double quotes"},
        &missing))
        << missing << "\n" << ExecTrail(log, {"Import"});
    EXPECT_FALSE(ContainsAny(log, "Source not found")) << ExecTrail(log, {"Import"});
    EXPECT_TRUE(fs::exists(ws.root / "Assets" / "Models" / "box.obj"));
}

}  // namespace
