// Material instances and material functions in the running editor, driven from
// "--exec": an instance of a saved material given an override, saved, reopened
// and applied, after which the level's entity using it renders with the
// override and the reference graph names its parent; instances that loop or do
// not read; the header's Close asking before an edited instance is dropped;
// and a material function made, given interface nodes, dragged with the mouse,
// saved and reopened.

#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/cli/CliSupport.h"
#include "tests/cli/window/CliImage.h"

namespace {

using namespace zorv::test;
using nlohmann::json;

// Mean colour of a square of the screenshot centred on (cx, cy), in 0..255.
std::array<double, 3> MeanColour(const Image& image, int cx, int cy, int half) {
    // The square is half-open, so it is 2 * half pixels wide and high: half 20 averages 40 x 40 =
    // 1600 pixels. The caller has to keep the whole square inside the image, because the indices
    // are not checked, and half must be at least 1, or count stays 0 and the mean is not a number.
    std::array<double, 3> sum{0, 0, 0};
    int count = 0;
    for (int y = cy - half; y < cy + half; ++y)
        for (int x = cx - half; x < cx + half; ++x) {
            // Pixels are stored row by row, four bytes each. In an image 1024 wide, pixel (384,
            // 230) starts at (230 * 1024 + 384) * 4 = 943616. The loop below reads the first three
            // bytes and leaves alpha out of the mean.
            const size_t i = (size_t(y) * image.width + x) * 4;
            for (int c = 0; c < 3; ++c) sum[c] += image.rgba[i + c];
            ++count;
        }
    for (double& s : sum) s /= count;
    return sum;
}

// Returns one entity as JSON text, to be placed by the caller inside the level's "entities" array.
// Name and material are pasted in unescaped, so neither may hold a quote or a backslash. x is
// written by std::to_string, so 0.0f becomes 0.000000, which is still a valid JSON number.
std::string Box(const std::string& name, const std::string& material, float x) {
    return R"({"Name": ")" + name + R"(", "Transform": {"position": [)" + std::to_string(x) +
           R"(, 0, 0], "rotation": [1, 0, 0, 0], "scale": [2, 2, 2]}, "MeshComponent": {"meshID": 0, "materialID": 0, "visible": true}, )"
           R"("Material": ")" + material + R"("})";
}

// Checks one edit in three places: the log shows the commands took effect in order, the saved file
// holds the override, and the screenshot shows it on the box. The input files have to be written
// before RunForLog, since the script opens them inside that run.
TEST(CliMaterialInstance, AnOverrideSavedReopenedAndAppliedIsWhatTheLevelsEntityRendersWith) {
    Workspace ws;
    const fs::path program = InstallWindowed(ws, ZORV_ENGINE_EXE);
    ReopenWorkspaceProject(ws);
    fs::create_directories(ws.root / "Mats");
    // The parent is blue; only the instance's override can make the box red.
    std::ofstream(ws.root / "Mats" / "Blue.zorvmat")
        << R"({"type": "material", "version": 1, "compiled": {"baseColor": [0, 0, 1, 1], "roughness": 0.8, "textures": {}}})";
    // The instance starts without overrides, so any red on the box has to come from the script.
    // Each of these streams is a temporary that is flushed and closed at the end of its statement,
    // so the files are complete before the program starts.
    std::ofstream(ws.root / "Mats" / "Box.matinst") << R"({"parent": "Mats/Blue.zorvmat", "overrides": {}})";
    std::ofstream(ws.root / "Level.json") << R"({"version": 2, "entities": [)" << Box("Box", "Mats/Box.matinst", 0.0f) << "]}";
    const fs::path shot = ws.root / "box.png";
    // Closing and opening again between save and show makes show report what was read back from
    // the file, not what the editor still held. Setting metallic and then inheriting it leaves a
    // value whose switch is off, which the file checks below look for.
    const std::string exec =
        "wait 3;editor.open Level.json;editor.select Box;editor.frame;wait 3;"
        "editor.matinst open Mats/Box.matinst;editor.matinst set baseColor 1 0 0 1;editor.matinst set metallic 0.5;"
        "editor.matinst inherit metallic;wait 1;editor.matinst save;editor.matinst close;"
        "editor.matinst open Mats/Box.matinst;editor.matinst show;editor.matinst apply;wait 1;editor.matinst close;"
        "editor.inspector references focus Mats/Box.matinst;wait 6";
    const std::vector<std::string> log =
        RunForLog(ws, program, {"--window=0,0,1024,576", "--frames=40", "--screenshot=" + shot.string(), "--exec=" + exec});
    ASSERT_FALSE(log.empty());
    std::string missing;
    EXPECT_TRUE(ContainsInOrder(log,
                                {"[Editor] MaterialInstanceEditor: opened 'Mats/Box.matinst'",
                                 "[App] --exec: editor.matinst set baseColor 1 0 0 1 -> override set",
                                 "[Editor] MaterialInstance: saved to 'Mats/Box.matinst'",
                                 "[App] --exec: editor.matinst save -> saved Mats/Box.matinst",
                                 "[App] --exec: editor.matinst show -> parent 'Mats/Blue.zorvmat'; overrides: baseColor 1 0 0 1;",
                                 "[App] --exec: editor.matinst apply -> applied Mats/Box.matinst",
                                 "[App] --exec: editor.inspector references focus Mats/Box.matinst -> 2 assets in graph; focus "
                                 "Mats/Box.matinst | 0: Mats/Box.matinst | 1: Mats/Blue.zorvmat",
                                 "[Editor] EditorApp shut down"},
                                &missing))
        << missing << "\n" << ExecTrail(log, {"MaterialInstance", "Material "});

    // With exceptions switched off, text that does not parse gives a discarded value instead of a
    // throw. That value is not an object, so the assertion after it stops the test before any
    // member is looked up.
    const json doc = json::parse(std::ifstream(ws.root / "Mats" / "Box.matinst"), nullptr, false);
    ASSERT_TRUE(doc.is_object());
    EXPECT_EQ(doc["parent"], "Mats/Blue.zorvmat");
    // The script touched two members, yet 16 entries are expected: a save also writes those that
    // are not overridden. The number has to follow when the set of members an instance can
    // override changes.
    EXPECT_EQ(doc["overrides"].size(), 16u);
    EXPECT_EQ(doc["overrides"]["baseColor"]["value"], json({1.0, 0.0, 0.0, 1.0}));
    EXPECT_EQ(doc["overrides"]["metallic"]["override"], false) << "inherited again";
    EXPECT_DOUBLE_EQ(doc["overrides"]["metallic"]["value"].get<double>(), 0.5) << "the value stays in the file";

    // The sample point is given as fractions of the image size. For a 1024 x 576 image it is (384,
    // 230), and the square of half 20 covers x 364 to 403 and y 210 to 249, which the framed box
    // has to fill.
    Image image;
    ASSERT_TRUE(LoadImage(shot, image)) << shot;
    // The viewport is the upper left of the window; the framed box fills its centre.
    const std::array<double, 3> c = MeanColour(image, image.width * 3 / 8, image.height * 2 / 5, 20);
    // The floor of 60 rules out a nearly black picture, where a mean such as (3, 0, 0) would pass
    // the two ratio checks. The ratios compare channels with each other, so they hold under
    // brighter or dimmer light: with red at 100, blue and green must stay below 35.
    EXPECT_GT(c[0], 60.0) << "lit red: the instance's colour";
    EXPECT_LT(c[2], c[0] * 0.35) << "no blue: the parent's colour is overridden (" << c[0] << ", " << c[1] << ", " << c[2] << ")";
    EXPECT_LT(c[1], c[0] * 0.35);
}

// The window's own Save button, clicked with the mouse: the edited record is
// written and applied, and the level's entity renders with it once the editor
// has closed.
TEST(CliMaterialInstance, TheWindowsSaveButtonWritesTheInstanceAndTheLevelRendersIt) {
    Workspace ws;
    const fs::path program = InstallWindowed(ws, ZORV_ENGINE_EXE);
    ReopenWorkspaceProject(ws);
    fs::create_directories(ws.root / "Mats");
    std::ofstream(ws.root / "Mats" / "Blue.zorvmat")
        << R"({"type": "material", "version": 1, "compiled": {"baseColor": [0, 0, 1, 1], "roughness": 0.8, "textures": {}}})";
    std::ofstream(ws.root / "Mats" / "Box.matinst") << R"({"parent": "Mats/Blue.zorvmat", "overrides": {}})";
    std::ofstream(ws.root / "Level.json") << R"({"version": 2, "entities": [)" << Box("Box", "Mats/Box.matinst", 0.0f) << "]}";
    // The script has no save or apply command, so the saved line in the log can only come from the
    // click. The pointer goes to the middle of the button, (744 + 804) / 2 = 774, and the move,
    // press and release are separate commands with waits between them.
    const fs::path shot = ws.root / "box.png";
    // On a window 1024 wide the Save button spans x 744 to 804 of the header line.
    const std::string exec =
        "wait 3;editor.open Level.json;editor.select Box;editor.frame;wait 3;"
        "editor.matinst open Mats/Box.matinst;editor.matinst set baseColor 1 0 0 1;wait 2;"
        "input.mouse 774 17;wait 2;input.mouse 774 17 left down;wait 2;input.mouse 774 17 left up;wait 2;"
        "editor.matinst close;wait 6";
    const std::vector<std::string> log =
        RunForLog(ws, program, {"--window=0,0,1024,576", "--frames=34", "--screenshot=" + shot.string(), "--exec=" + exec});
    ASSERT_FALSE(log.empty());
    std::string missing;
    EXPECT_TRUE(ContainsInOrder(log,
                                {"[App] --exec: editor.matinst set baseColor 1 0 0 1 -> override set",
                                 "[Editor] MaterialInstance: saved to 'Mats/Box.matinst'",
                                 "[App] --exec: editor.matinst close -> closed", "[Editor] EditorApp shut down"},
                                &missing))
        << missing << "\n" << ExecTrail(log, {"MaterialInstance", "Material "});
    // Reading the file from disk shows that the click stored the switch as well as logging a save.
    const json doc = json::parse(std::ifstream(ws.root / "Mats" / "Box.matinst"), nullptr, false);
    ASSERT_TRUE(doc.is_object());
    EXPECT_EQ(doc["overrides"]["baseColor"]["override"], true);

    Image image;
    ASSERT_TRUE(LoadImage(shot, image)) << shot;
    // The level was opened while the instance had no overrides, and the script never opens it
    // again. A red box therefore means the edit reached the entity that was already loaded.
    const std::array<double, 3> c = MeanColour(image, image.width * 3 / 8, image.height * 2 / 5, 20);
    EXPECT_GT(c[0], 60.0) << "lit red: the saved instance's colour";
    EXPECT_LT(c[2], c[0] * 0.35) << "the parent's blue is overridden (" << c[0] << ", " << c[1] << ", " << c[2] << ")";
}

// The header's Close clicked with the mouse: an edited instance raises the
// Save / Don't Save / Cancel question on screen and the window stays; Save
// writes the edit and closes it.
TEST(CliMaterialInstance, TheCloseButtonAsksBeforeAnEditedInstanceIsDropped) {
    Workspace ws;
    const fs::path program = InstallWindowed(ws, ZORV_ENGINE_EXE);
    ReopenWorkspaceProject(ws);
    fs::create_directories(ws.root / "Mats");
    // The parent is only a path here: this test writes no such material, and its checks compare
    // the path as text.
    std::ofstream(ws.root / "Mats" / "Box.matinst") << R"({"parent": "Mats/Blue.zorvmat", "overrides": {}})";
    // On a window 1024 wide the header's Close button spans x 874 to 934.
    const std::string click = "input.mouse 904 17;wait 1;input.mouse 904 17 left down;wait 1;input.mouse 904 17 left up;wait 4;";
    // The same click runs twice, first on an untouched instance and then after metallic was set,
    // so the two outcomes of Close can be compared. The drawn and show commands between the second
    // click and editor.confirm have to stay there, because they look at the editor while the
    // question is still waiting for its answer.
    const std::string exec = "wait 3;editor.matinst open Mats/Box.matinst;" + click + "editor.matinst show;" +
                             "editor.matinst open Mats/Box.matinst;editor.matinst set metallic 0.5;wait 2;" + click +
                             "editor.drawn has unsaved changes;editor.drawn Don't Save;editor.matinst show;editor.confirm 1;"
                             "wait 2;editor.matinst show;editor.drawn Material Instance Editor;wait 1";
    const std::vector<std::string> log = RunForLog(ws, program, {"--window=0,0,1024,576", "--frames=30", "--exec=" + exec});
    ASSERT_FALSE(log.empty());
    // The replies come in script order: after the first Close, while the question is up, and after
    // it was answered. The count is asserted because the checks below index all three.
    const std::vector<std::string> shown = ExecReplies(log, "editor.matinst show");
    ASSERT_EQ(shown.size(), 3u) << ExecTrail(log, {"Material"});
    EXPECT_EQ(shown[0], "the material instance editor is not open") << "nothing changed: closed at once";
    // The question wraps in its box: its first line names the file.
    EXPECT_TRUE(ExecReply(log, "editor.drawn has unsaved changes").starts_with("'Mats/Box.matinst' has unsaved changes. "))
        << ExecTrail(log, {"Material"});
    EXPECT_EQ(ExecReply(log, "editor.drawn Don't Save"), "Don't Save");
    EXPECT_EQ(shown[1], "parent 'Mats/Blue.zorvmat'; overrides: metallic 0.5;") << "still open while it asks";
    EXPECT_TRUE(ContainsAny(log, "[Editor] Material Instance: saved and closed"));
    EXPECT_EQ(shown[2], "the material instance editor is not open");
    // show reports the editor's state, while this asks about the text on screen, so the window
    // must be gone in both senses.
    EXPECT_EQ(ExecReply(log, "editor.drawn Material Instance Editor"), "no drawn text contains Material Instance Editor");
    const json doc = json::parse(std::ifstream(ws.root / "Mats" / "Box.matinst"), nullptr, false);
    ASSERT_TRUE(doc.is_object());
    // A braced list of pairs that each begin with a string becomes a JSON object, so this compares
    // the whole entry. An additional member in it would fail the check too.
    EXPECT_EQ(doc["overrides"]["metallic"], json({{"override", true}, {"value", 0.5}})) << "the answer Save wrote the edit";
}

// One run covers a parent loop, three documents that do not parse to an object, one that is too
// large and one with members of the wrong type. Apart from the loop's, each open must be refused
// with its own message, and the refused files that are followed by a save command must keep their
// contents or size.
TEST(CliMaterialInstance, LoopingParentsAndDocumentsThatDoNotReadFailCleanlyAndAreNeverWrittenOver) {
    Workspace ws;
    const fs::path program = InstallWindowed(ws, ZORV_ENGINE_EXE);
    ReopenWorkspaceProject(ws);
    fs::create_directories(ws.root / "Mats");
    std::ofstream(ws.root / "Mats" / "A.matinst")
        << R"({"parent": "Mats/B.matinst", "overrides": {"baseColor": {"override": true, "value": [0, 1, 0, 1]}}})";
    std::ofstream(ws.root / "Mats" / "B.matinst") << R"({"parent": "Mats/A.matinst"})";
    // One unreadable document: its name under Mats, its exact contents, which are compared again
    // after the run, and the warning expected in the log without its "[Editor] " prefix.
    struct Bad {
        const char* file;
        std::string text;
        const char* warning;
    };
    // Each entry fails at a different point: valid JSON that is not an object, text that breaks
    // off, and brackets that balance but nest 5000 deep against a limit of 512. Because the last
    // one is otherwise well formed, only its depth can be the reason for refusing it.
    const std::vector<Bad> bad = {
        {"Array.matinst", "[1, 2]", "Material Instance: deserialize rejected 'Mats/Array.matinst': not a JSON object"},
        {"Text.matinst", "{\"parent\": ", "Material Instance: parse failed for 'Mats/Text.matinst': not a JSON document"},
        {"Deep.matinst", std::string(5000, '[') + std::string(5000, ']'),
         "Material Instance: parse failed for 'Mats/Deep.matinst': nested deeper than 512 levels"},
    };
    std::string exec = "wait 3;editor.open Level.json;wait 3;editor.matinst open Mats/A.matinst;editor.matinst show;";
    for (const Bad& b : bad) {
        std::ofstream(ws.root / "Mats" / b.file) << b.text;
        // The save straight after a refused open is the risky step: if the editor had kept the
        // refused path, it would replace the file with an empty instance.
        exec += std::string("editor.matinst open Mats/") + b.file + ";editor.matinst save;";
    }
    // Over the reader's bound; sparse, so it takes no room.
    std::ofstream(ws.root / "Mats" / "Huge.matinst") << "{";
    // The size is 64 * 1048576 + 1 = 67108865 bytes, one past the bound. The file has to exist and
    // be closed before it is resized, which the statement above ensures.
    fs::resize_file(ws.root / "Mats" / "Huge.matinst", (64ull << 20) + 1);
    exec += "editor.matinst open Mats/Huge.matinst;editor.matinst save;";
    // Three members have the wrong type, while ior is well formed. The reply must name all three
    // at once and leave ior out, and the show that follows proves the good ior entry was not taken
    // over either.
    std::ofstream(ws.root / "Mats" / "Types.matinst")
        << R"({"parent": ["Mats/A.matinst"], "overrides": {"roughness": {"override": "yes", "value": [1]}, "ior": {"override": true, "value": 2}}})";
    exec += "editor.matinst open Mats/Types.matinst;editor.matinst show;editor.matinst close;wait 2";
    std::ofstream(ws.root / "Level.json") << R"({"version": 2, "entities": [)" << Box("Loop", "Mats/A.matinst", 0.0f) << "]}";
    ws.extraEnv["ZORV_FILE_DIALOG_ANSWER"] = "";  // every save dialog is cancelled
    const std::vector<std::string> log = RunForLog(ws, program, {"--window=0,0,1024,576", "--frames=16", "--exec=" + exec});
    ASSERT_FALSE(log.empty()) << "the editor keeps running and ends by itself";
    // The level's entity is what brings the loop up: it uses A, whose parent is B, whose parent is
    // A again. The warning has to appear and the run still has to reach its end.
    EXPECT_TRUE(ContainsAny(log, "material instance parents nest too deep (a loop?)")) << ExecTrail(log, {"Material"});
    EXPECT_EQ(ExecReply(log, "editor.matinst open Mats/A.matinst"), "opened Mats/A.matinst") << "the editor does not follow parents";
    EXPECT_EQ(ExecReply(log, "editor.matinst show"), "parent 'Mats/B.matinst'; overrides: baseColor 0 1 0 1;");
    for (const Bad& b : bad) {
        EXPECT_TRUE(ContainsAny(log, std::string("[Editor] ") + b.warning)) << b.file << "\n" << ExecTrail(log, {"Material"});
        // rfind with position 0 can match only at the start, so a result of 0 means the reply
        // begins with this prefix. The reason after the colon is left open here, as the warning
        // above already pins it.
        EXPECT_EQ(ExecReply(log, std::string("editor.matinst open Mats/") + b.file).rfind(std::string("not opened: Mats/") + b.file + ": ", 0),
                  0u)
            << b.file;
        EXPECT_EQ(ReadWholeFile(ws.root / "Mats" / b.file), b.text) << "never written over: " << b.file;
    }
    EXPECT_TRUE(ContainsAny(log, "[Editor] Material Instance: cannot open 'Mats/Huge.matinst' for read"));
    // Comparing the size is enough to notice a rewrite, without reading 64 MB back into memory.
    EXPECT_EQ(fs::file_size(ws.root / "Mats" / "Huge.matinst"), (64ull << 20) + 1);
    const std::vector<std::string> saves = ExecReplies(log, "editor.matinst save");
    // Four saves are expected, one for each of the three entries in bad and one for Huge.matinst.
    // Types.matinst is opened without a save.
    EXPECT_EQ(saves, std::vector<std::string>(bad.size() + 1, "not saved")) << "a new instance asks for a path: cancelled";
    EXPECT_EQ(ExecReply(log, "editor.matinst open Mats/Types.matinst"),
              "not opened: Mats/Types.matinst: members of the wrong JSON type: parent, roughness.override, roughness.value");
    // Index 1 picks the second show of the script. The first one belongs to A.matinst and was
    // checked above.
    EXPECT_EQ(ExecReply(log, "editor.matinst show", 1), "parent ''; overrides: none") << "a new instance, nothing of the file";
}

// The two-number tiling override as the editor reads it: the pair with its
// switch, the pair kept from an entry whose switch is missing (and saved back
// as it was), and a pair of the wrong length named instead of read.
TEST(CliMaterialInstance, TheTilingPairIsReadWithItsSwitchAndAWrongLengthIsRefused) {
    Workspace ws;
    const fs::path program = InstallWindowed(ws, ZORV_ENGINE_EXE);
    ReopenWorkspaceProject(ws);
    fs::create_directories(ws.root / "Mats");
    // Kept in a variable because the file is compared with it after the run.
    const std::string odd = R"({"overrides": {"tiling": {"override": true, "value": [1, 2, 3]}}})";
    std::ofstream(ws.root / "Mats" / "Tiled.matinst") << R"({"overrides": {"tiling": {"override": true, "value": [2, 3]}}})";
    std::ofstream(ws.root / "Mats" / "Kept.matinst") << R"({"overrides": {"tiling": {"value": [4, 5]}}})";
    std::ofstream(ws.root / "Mats" / "Odd.matinst") << odd;
    ws.extraEnv["ZORV_FILE_DIALOG_ANSWER"] = "";  // every save dialog is cancelled
    const std::string exec =
        "wait 3;editor.matinst open Mats/Tiled.matinst;editor.matinst show;editor.matinst open Mats/Kept.matinst;"
        "editor.matinst show;editor.matinst save;editor.matinst open Mats/Odd.matinst;editor.matinst save;"
        "editor.matinst close;wait 1";
    const std::vector<std::string> log = RunForLog(ws, program, {"--window=0,0,1024,576", "--frames=10", "--exec=" + exec});
    ASSERT_FALSE(log.empty());
    const std::vector<std::string> shown = ExecReplies(log, "editor.matinst show");
    ASSERT_EQ(shown.size(), 2u) << ExecTrail(log, {"Material"});
    EXPECT_EQ(shown[0], "parent ''; overrides: tiling 2 3;");
    EXPECT_EQ(shown[1], "parent ''; overrides: none") << "no switch: inherited";
    // The first save follows the opening of Kept and writes back to its own path. The second
    // follows the refused Odd, so it has no file to write to.
    EXPECT_EQ(ExecReplies(log, "editor.matinst save"), (std::vector<std::string>{"saved Mats/Kept.matinst", "not saved"}))
        << ExecTrail(log, {"Material"});
    const json kept = json::parse(std::ifstream(ws.root / "Mats" / "Kept.matinst"), nullptr, false);
    ASSERT_TRUE(kept.is_object());
    // The entry had no switch when it was read, and the save writes one out as false. The pair 4,
    // 5 has to survive although show lists no override for it.
    EXPECT_EQ(kept["overrides"]["tiling"], json({{"override", false}, {"value", {4.0, 5.0}}})) << "the pair was read";
    EXPECT_EQ(ExecReply(log, "editor.matinst open Mats/Odd.matinst"),
              "not opened: Mats/Odd.matinst: members of the wrong JSON type: tiling.value");
    EXPECT_EQ(ReadWholeFile(ws.root / "Mats" / "Odd.matinst"), odd) << "never written over";
}

// Follows one node position through the whole path: created, dragged with the mouse, saved, read
// back and drawn. The test writes neither the file nor the folder Fn itself, so opening the path
// has to start a new function and saving has to put it on disk.
TEST(CliMaterialFunction, AFunctionIsMadeGivenInterfaceNodesDraggedSavedAndReopened) {
    Workspace ws;
    const fs::path program = InstallWindowed(ws, ZORV_ENGINE_EXE);
    ReopenWorkspaceProject(ws);
    const fs::path shot = ws.root / "function.png";
    // Node 1, the new function's input, is drawn at (110, 182) to (270, 238); dragged by (100, 60).
    const std::string exec =
        "wait 3;editor.matfn open Fn/Blend.zorvmatfn;editor.matfn add output;editor.matfn nodes;wait 2;"
        "input.mouse 150 200;wait 2;input.mouse 150 200 left down;wait 2;input.mouse 250 260;wait 2;"
        "input.mouse 250 260 left up;wait 2;editor.matfn nodes;editor.matfn save;editor.matfn close;wait 2;"
        "editor.open Fn/Blend.zorvmatfn;editor.matfn nodes;wait 4";
    const std::vector<std::string> log =
        RunForLog(ws, program, {"--window=0,0,1024,576", "--frames=40", "--screenshot=" + shot.string(), "--exec=" + exec});
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(ExecReply(log, "editor.matfn open Fn/Blend.zorvmatfn"),
              "opened Fn/Blend.zorvmatfn; 2 nodes, 0 links: 1 FunctionInput (60, 100); 2 FunctionOutput (420, 100);")
        << ExecTrail(log, {"Material"});
    EXPECT_EQ(ExecReply(log, "editor.matfn add output"), "added FunctionOutput node 3");
    // The index picks the run of the command: 0 is before the drag, 1 after it, and 2 after the
    // function was closed and opened again.
    EXPECT_EQ(ExecReply(log, "editor.matfn nodes", 0),
              "3 nodes, 0 links: 1 FunctionInput (60, 100); 2 FunctionOutput (420, 100); 3 FunctionOutput (320, 100);");
    // The pointer goes from (150, 200) to (250, 260), so node 1 moves from (60, 100) to (160,
    // 160). Nodes 2 and 3 keep their places, which shows that the drag took hold of one node only.
    const std::string moved =
        "3 nodes, 0 links: 1 FunctionInput (160, 160); 2 FunctionOutput (420, 100); 3 FunctionOutput (320, 100);";
    EXPECT_EQ(ExecReply(log, "editor.matfn nodes", 1), moved) << ExecTrail(log, {"Material"});
    EXPECT_EQ(ExecReply(log, "editor.matfn save"), "saved Fn/Blend.zorvmatfn");
    EXPECT_TRUE(ContainsAny(log, "[Editor] Material Function saved: Fn/Blend.zorvmatfn"));
    EXPECT_EQ(ExecReply(log, "editor.open Fn/Blend.zorvmatfn"), "opened Fn/Blend.zorvmatfn") << "the shell's open finds this editor";
    EXPECT_TRUE(ContainsAny(log, "[Editor] Material Function loaded: Fn/Blend.zorvmatfn"));
    EXPECT_EQ(ExecReply(log, "editor.matfn nodes", 2), moved) << "read back as saved";

    const json doc = json::parse(std::ifstream(ws.root / "Fn" / "Blend.zorvmatfn"), nullptr, false);
    ASSERT_TRUE(doc.is_object());
    EXPECT_EQ(doc["type"], "materialFunction");
    // Asserted before the first node is read, because indexing a const JSON array past its end is
    // undefined.
    ASSERT_EQ(doc["nodes"].size(), 3u);
    EXPECT_EQ(doc["nodes"][0]["type"], "FunctionInput");

    // The reopened function on screen: the input's green box where it was dragged, the canvas where it was.
    Image image;
    ASSERT_TRUE(LoadImage(shot, image)) << shot;
    // A node at (60, 100) is drawn at (110, 182), so the canvas adds (50, 82). The box is 160 x
    // 56, so half of it adds (80, 28). For the dragged node at (160, 160) the centre is (290,
    // 270). A change to the canvas offset or the box size has to be carried into both samples and
    // the drag's coordinates.
    const std::array<double, 3> box = MeanColour(image, 50 + 160 + 80, 82 + 160 + 28, 10);
    EXPECT_GT(box[1], box[0] + 30.0) << "green input box (" << box[0] << ", " << box[1] << ", " << box[2] << ")";
    EXPECT_GT(box[1], box[2] + 30.0);
    // The same sum for the old position gives (190, 210). The square reaches x 199 and the moved
    // box starts at x 210, so the box in its new place cannot cover the sample.
    const std::array<double, 3> left = MeanColour(image, 50 + 60 + 80, 82 + 100 + 28, 10);
    EXPECT_LT(left[0] + left[1] + left[2], 120.0) << "dark canvas where the box was";
}

}  // namespace
