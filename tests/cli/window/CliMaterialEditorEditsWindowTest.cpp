// A material graph edited with the mouse and keys in the Material Editor
// window: a link dragged into an input that has one replaces it (the saved
// file and the preview follow the new link), a value typed into a field is
// kept when Tab or a click on the graph moves on, Delete removes the node the
// graph has selected, and Browse... without a desktop file dialog says so on
// screen and takes the path typed into the prompt it opens. Tiling typed across Tab keeps
// both values, and the node palette's search takes the letters typed as it opens,
// the palette standing at the click as tall as the rows the search leaves.

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>
#include <stb_image_write.h>

#include "tests/cli/CliSupport.h"
#include "tests/cli/window/CliImage.h"

namespace {

using namespace zorv::test;
using nlohmann::json;

std::string Tap(const std::string& key) { return "input.key " + key + " down;wait;input.key " + key + " up;wait;"; }

std::string Click(int x, int y) {
    const std::string at = std::to_string(x) + " " + std::to_string(y);
    return "input.mouse " + at + ";wait;input.mouse " + at + " left down;wait;input.mouse " + at + " left up;wait;";
}

// Ctrl+click turns a drag field into a small text editor.
std::string CtrlClick(int x, int y) { return "input.key LeftCtrl down;wait;" + Click(x, y) + "input.key LeftCtrl up;wait;"; }

json ReadJson(const fs::path& path) { return json::parse(std::ifstream(path), nullptr, false); }

// The window is 1024 x 576: the canvas's origin is (0, 32) below the header, the
// properties panel holds, for a selected Texture node, its path field at y 311,
// Browse... at y 338 and the two Tiling fields at (895, 364) and (977, 364).
// Output 1 at (400, 40) takes a white Constant 2 at (100, 40) in BaseColor; a
// Texture 3 of a yellow image waits at (100, 200).
class CliMaterialEditorEdits : public ::testing::Test {
protected:
    void SetUp() override {
        program = InstallWindowed(ws, ZORV_ENGINE_EXE);
        ReopenWorkspaceProject(ws);
        fs::create_directories(ws.root / "Mats");
        fs::create_directories(ws.root / "Textures");
        std::vector<unsigned char> yellow;
        for (int i = 0; i < 16; ++i) yellow.insert(yellow.end(), {255, 255, 0, 255});
        ASSERT_TRUE(stbi_write_png((ws.root / "Textures" / "Yellow.png").c_str(), 4, 4, 4, yellow.data(), 4 * 4));
        std::ofstream(ws.root / "Mats" / "Rock.zorvmat") << R"({"graph": {"nodes": [
          {"id": 1, "type": "Output", "x": 400, "y": 40}, {"id": 2, "type": "Constant", "x": 100, "y": 40},
          {"id": 3, "type": "Texture", "x": 100, "y": 200, "texture": "Textures/Yellow.png"}],
          "links": [{"from": 2, "fromPin": 0, "to": 1, "toPin": 0}]}})";
    }

    std::vector<std::string> Run(const std::string& exec, int frames) {
        return RunForLog(ws, program, {"--window=0,0,1024,576", "--frames=" + std::to_string(frames), "--exec=" + exec});
    }

    json Saved() { return ReadJson(ws.root / "Mats" / "Rock.zorvmat"); }

    Workspace ws;
    fs::path program;
};

TEST_F(CliMaterialEditorEdits, ALinkDraggedIntoALinkedInputReplacesItInTheFileAndThePreview) {
    const fs::path preview = ws.root / "preview.png";
    // From the Texture's Color output (273, 269) to the Output's BaseColor input (407, 109).
    const std::string drag = "input.mouse 273 269;wait;input.mouse 273 269 left down;wait;input.mouse 340 190;wait;"
                             "input.mouse 407 109;wait;input.mouse 407 109 left up;wait 3;";
    const std::string exec = "wait 3;editor.material open Mats/Rock.zorvmat;wait 2;" + drag +
                             "editor.material status;editor.material compile;editor.material preview " + preview.string() +
                             ";editor.material save;editor.material link 2 Value 1 BaseColor;editor.material compile;"
                             "editor.material undo;editor.material compile;wait 1";
    const std::vector<std::string> log = Run(exec, 30);
    ASSERT_FALSE(log.empty());
    EXPECT_NE(ExecReply(log, "editor.material status").find("undo 1 Connect Pins"), std::string::npos)
        << ExecTrail(log, {"Material"});
    EXPECT_EQ(ExecReply(log, "editor.material save"), "saved Mats/Rock.zorvmat");
    const json doc = Saved();
    ASSERT_TRUE(doc.is_object());
    EXPECT_EQ(doc["graph"]["links"], json::parse(R"([{"from": 3, "fromPin": 0, "to": 1, "toPin": 0}])"))
        << "one link into BaseColor, the new one";
    EXPECT_EQ(doc["compiled"]["textures"], json({{"albedo", "Textures/Yellow.png"}}));

    // The console's link replaces it back, and its undo brings the texture's link again.
    const std::vector<std::string> compiled = ExecReplies(log, "editor.material compile");
    ASSERT_EQ(compiled.size(), 3u);
    EXPECT_EQ(compiled[0], "compiled: baseColor 1 1 1 1, metallic 0, roughness 0.5, albedo Textures/Yellow.png, 0 error(s)");
    EXPECT_EQ(compiled[1], "compiled: baseColor 1 1 1 1, metallic 0, roughness 0.5, 0 error(s)");
    EXPECT_EQ(compiled[2], compiled[0]);

    // The sphere in front is the texture's yellow, not the white constant's.
    Image picture;
    ASSERT_TRUE(LoadImage(preview, picture)) << preview;
    const unsigned char* centre = &picture.rgba[(size_t(picture.height / 2) * picture.width + picture.width / 2) * 4];
    EXPECT_GT(centre[0], 120);
    EXPECT_LT(centre[2], centre[0] / 3) << "yellow: little blue (" << int(centre[0]) << ", " << int(centre[1]) << ", "
                                        << int(centre[2]) << ")";
}

// A hand's keys: the key down with the letter it types, then the key up.
std::string Type(const std::string& letters) {
    std::string out;
    for (char c : letters) {
        const std::string key(1, static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
        out += "input.key " + key + " down;input.text " + std::string(1, c) + ";wait;input.key " + key + " up;wait;";
    }
    return out;
}

// Ctrl+click the first Tiling field, type 3, Tab, type 2.5, Tab: the second field takes what is typed
// after the Tab, and both values are saved.
TEST_F(CliMaterialEditorEdits, TilingTypedAcrossTabKeepsBothValues) {
    const std::string exec = "wait 3;editor.material open Mats/Rock.zorvmat;editor.material select 3;wait 2;" +
                             CtrlClick(895, 364) + "input.text 3;wait;" + Tap("Tab") + "input.text 2.5;wait;" + Tap("Tab") +
                             "wait 1;editor.drawn 3.00;editor.drawn 2.50;editor.material save;wait 1";
    const std::vector<std::string> log = Run(exec, 40);
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(ExecReply(log, "editor.drawn 3.00"), "3.00") << ExecTrail(log, {"Material"});
    EXPECT_EQ(ExecReply(log, "editor.drawn 2.50"), "2.50") << "the value typed after Tab was lost";
    const json doc = Saved();
    ASSERT_TRUE(doc.is_object());
    EXPECT_EQ(doc["graph"]["nodes"][2]["tiling"], json({3.0, 2.5}));
}

// The node palette opened with a right click has the keys: the letters typed filter it, and none of
// them reaches the level behind the material editor (E and R would switch its gizmo).
TEST_F(CliMaterialEditorEdits, TheNodePalettesSearchTakesTheLettersTypedAsItOpens) {
    const std::string right = "input.mouse 600 450;wait;input.mouse 600 450 right down;wait;input.mouse 600 450 right up;wait 2;";
    const std::string exec = "wait 3;editor.material open Mats/Rock.zorvmat;wait 2;" + right + Type("fres") +
                             "wait 1;editor.drawn Fresnel;editor.drawn Multiply;" + Tap("Escape") + Tap("Escape") +
                             "editor.material close;wait 2;editor.viewport state";
    const std::vector<std::string> log = Run(exec, 50);
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(ExecReply(log, "editor.drawn Fresnel"), "Fresnel") << ExecTrail(log, {"Material"});
    EXPECT_EQ(ExecReply(log, "editor.drawn Multiply"), "no drawn text contains Multiply") << "the typed letters did not reach the search";
    EXPECT_TRUE(ExecReply(log, "editor.viewport state").starts_with("gizmo translate,")) << ExecReply(log, "editor.viewport state");
}

// The palette opened at (600, 450) near the window's foot, "fres" typed: it stands at the click
// and ends below its one row left, rather than as a box of every row pushed up from the bottom.
TEST_F(CliMaterialEditorEdits, TheNodePaletteOpensAtTheClickAsTallAsTheRowsItsSearchLeaves) {
    const fs::path shot = ws.root / "palette.png";
    const std::string right = "input.mouse 600 450;wait;input.mouse 600 450 right down;wait;input.mouse 600 450 right up;wait 2;";
    const std::string exec = "wait 3;editor.material open Mats/Rock.zorvmat;wait 2;" + right + Type("fres") + "wait 2;editor.drawn Fresnel";
    const std::vector<std::string> log =
        RunForLog(ws, program, {"--window=0,0,1024,576", "--frames=26", "--screenshot=" + shot.string(), "--exec=" + exec});
    ASSERT_FALSE(log.empty());
    ASSERT_EQ(ExecReply(log, "editor.drawn Fresnel"), "Fresnel") << ExecTrail(log, {"Material"});
    Image image;
    ASSERT_TRUE(LoadImage(shot, image)) << shot;
    const auto red = [&image](int x, int y) { return static_cast<int>(image.rgba[static_cast<size_t>(y * image.width + x) * 4]); };
    const int inside = red(700, 505);  // the Fresnel row, right of its word
    EXPECT_GT(std::abs(red(602, 446) - inside), 3) << "the canvas just above the click";
    EXPECT_EQ(red(602, 453), inside) << "the palette from the click down";
    int below = 0;
    while (505 + below + 1 < image.height && red(700, 505 + below + 1) == inside) ++below;
    EXPECT_GE(below, 6);
    EXPECT_LE(below, 24) << "the palette goes on below its last row";
}

TEST_F(CliMaterialEditorEdits, TypedValuesAreKeptWhenTabOrAClickOnTheGraphMovesOnAndDeleteRemovesTheSelectedNode) {
    // Tiling typed over the selected number in each field, Tab after each; then a path typed, a
    // Delete while the field has the keys (it edits the text), a click on the Texture node's title
    // and a Delete there.
    const std::string exec = "wait 3;editor.material open Mats/Rock.zorvmat;editor.material select 3;wait 2;" +
                             CtrlClick(895, 364) + "input.text 4;wait;" + Tap("Tab") + CtrlClick(977, 364) +
                             "input.text 2.5;wait;" + Tap("Tab") + "wait 1;editor.drawn 2.50;editor.drawn 4.00;" +
                             Click(895, 311) + Tap("End") + "input.text x;wait;" + Tap("Delete") + Click(150, 241) +
                             "wait 1;editor.material status;editor.material save;" + Tap("Delete") +
                             "wait 1;editor.material status;wait 1";
    const std::vector<std::string> log = Run(exec, 70);
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(ExecReply(log, "editor.drawn 4.00"), "4.00") << ExecTrail(log, {"Material"});
    EXPECT_EQ(ExecReply(log, "editor.drawn 2.50"), "2.50");
    EXPECT_NE(ExecReply(log, "editor.material status").find("| selected 3 | preview shown | undo 1 Edit Material Value"),
              std::string::npos)
        << "the click on the graph ended the edit as one step: " << ExecReply(log, "editor.material status");
    const json doc = Saved();
    ASSERT_TRUE(doc.is_object());
    ASSERT_EQ(doc["graph"]["nodes"].size(), 3u) << "a Delete typed in the path field removes no node";
    const json& texture = doc["graph"]["nodes"][2];
    EXPECT_EQ(texture["tiling"], json({4.0, 2.5}));
    EXPECT_EQ(texture["texture"], "Textures/Yellow.pngx");
    EXPECT_NE(ExecReply(log, "editor.material status", 1).find("| selected 0 | preview shown | undo 2 Delete material node"),
              std::string::npos)
        << ExecReply(log, "editor.material status", 1);
}

TEST_F(CliMaterialEditorEdits, BrowseWithoutADesktopDialogSaysSoOnScreenAndThePathIsTypedInstead) {
    // No desktop dialog answers: the workspace's programs find no portal and no dialog program.
    fs::copy_file(ws.root / "Textures" / "Yellow.png", ws.root / "Textures" / "Ochre.png");
    const std::string exec = "wait 3;editor.material open Mats/Rock.zorvmat;editor.material select 3;wait 2;" + Click(830, 338) +
                             "wait 1;editor.drawn No file dialog;input.text Textures/Ochre.png;input.key Enter down;"
                             "input.key Enter up;wait 2;editor.drawn No file dialog;editor.material save;wait 1";
    const std::vector<std::string> log = Run(exec, 30);
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(ExecReply(log, "editor.drawn No file dialog"),
              "No file dialog can open here. Type the file's path (such as name.png):")
        << ExecTrail(log, {"Material", "dialog"});
    EXPECT_EQ(ExecReply(log, "editor.drawn No file dialog", 1), "no drawn text contains No file dialog")
        << "a typed path closes the prompt";
    const json doc = Saved();
    ASSERT_TRUE(doc.is_object());
    EXPECT_EQ(doc["graph"]["nodes"][2]["texture"], "Textures/Ochre.png");
}

// Browse... where the desktop's dialog program answers (a stand-in that
// answers at once): the image it names is the node's texture, as a path from
// the project, and no note about a missing dialog is drawn.
TEST_F(CliMaterialEditorEdits, BrowseWithADesktopDialogTakesTheImageItAnswers) {
    fs::copy_file(ws.root / "Textures" / "Yellow.png", ws.root / "Textures" / "Ochre.png");
    InstallFileDialog(ws, (ws.root / "Textures" / "Ochre.png").string(), ws.root / "dialog.txt");
    const std::string exec = "wait 3;editor.material open Mats/Rock.zorvmat;editor.material select 3;wait 2;" + Click(830, 338) +
                             "wait 2;editor.drawn No file dialog;editor.material save;wait 1";
    const std::vector<std::string> log = Run(exec, 24);
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(ExecReply(log, "editor.drawn No file dialog"), "no drawn text contains No file dialog")
        << ExecTrail(log, {"Material", "dialog"});
    const json doc = Saved();
    ASSERT_TRUE(doc.is_object());
    EXPECT_EQ(doc["graph"]["nodes"][2]["texture"], "Textures/Ochre.png");
    const std::string asked = ReadWholeFile(ws.root / "dialog.txt");
    EXPECT_NE(asked.find("\n--title\nChoose Texture\n"), std::string::npos) << asked;
}

}  // namespace
