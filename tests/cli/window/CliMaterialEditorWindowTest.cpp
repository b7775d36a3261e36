// Material documents driven from "--exec" in the running editor: a graph of a
// tinted texture built from the console, compiled and saved over the material
// a level's entity already shows, which then renders with the new material; a
// graph with type errors still saves a usable document with its error list;
// malformed documents are refused and never become the document a save writes;
// the header's Close asks before it drops an edited graph.

#include <gtest/gtest.h>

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

// Mean colour of a centred square of the screenshot, in 0..255.
std::array<double, 3> CentreColour(const Image& image, int half) {
    // Averages a square of 2 * half pixels a side, so half = 20 takes 1600 pixels. half must be
    // above 0, or the division below has no count, and the square must lie inside the image, as
    // the loops check no bounds. On a 1024 x 576 picture the centre is (384, 230), and the square
    // covers x 364 to 403 and y 210 to 249.
    std::array<double, 3> sum{0, 0, 0};
    int count = 0;
    // The viewport is the upper left of the window; the framed box fills its centre.
    const int cx = image.width * 3 / 8, cy = image.height * 2 / 5;
    for (int y = cy - half; y < cy + half; ++y)
        for (int x = cx - half; x < cx + half; ++x) {
            // Four bytes a pixel, rows without padding: (384, 230) starts at byte (230 * 1024 +
            // 384) * 4 = 943616. The inner loop reads three of the four and leaves alpha out.
            const size_t i = (size_t(y) * image.width + x) * 4;
            for (int c = 0; c < 3; ++c) sum[c] += image.rgba[i + c];
            ++count;
        }
    for (double& s : sum) s /= count;
    return sum;
}

// Compares the end of the line rather than searching in it. The save message gets " (1 compile
// error(s))" appended when the graph has errors, so only a match at the end can tell a save
// without errors from one with them.
bool EndsAny(const std::vector<std::string>& lines, const std::string& text) {
    for (const std::string& line : lines)
        if (line.ends_with(text)) return true;
    return false;
}

// With exceptions turned off, a missing or malformed file gives a discarded value instead of a
// throw. Callers therefore check is_object() before they index the result.
json ReadJson(const fs::path& path) { return json::parse(std::ifstream(path), nullptr, false); }

// The level's box refers to Mats/Box.zorvmat from the start. The console builds a new graph and
// saves it over that path, and the screenshot then shows whether the level picked up the new
// material without being opened again.
TEST(CliMaterialEditor, AConsoleBuiltTintedTextureSavedOverALevelsMaterialRendersAsTintTimesTexture) {
    Workspace ws;
    const fs::path program = InstallWindowed(ws, ZORV_ENGINE_EXE);
    ReopenWorkspaceProject(ws);
    fs::create_directories(ws.root / "Mats");
    fs::create_directories(ws.root / "Textures");
    // A yellow texture tinted magenta can only come out red.
    std::vector<unsigned char> yellow;
    // Sixteen RGBA pixels for a 4 x 4 image; the last argument of the write is the row length, 4 *
    // 4 = 16 bytes.
    for (int i = 0; i < 16; ++i) yellow.insert(yellow.end(), {255, 255, 0, 255});
    ASSERT_TRUE(stbi_write_png((ws.root / "Textures" / "Yellow.png").c_str(), 4, 4, 4, yellow.data(), 4 * 4));
    // What the box shows before the save: a blue material.
    std::ofstream(ws.root / "Mats" / "Box.zorvmat")
        << R"({"type": "material", "version": 1, "compiled": {"baseColor": [0, 0, 1, 1], "textures": {}}})";
    // The level names the material by its path from the project, the same text the save uses.
    std::ofstream(ws.root / "Level.json") << R"({"version": 2, "entities": [
      {"id": 1, "Name": "Box", "Transform": {"position": [0, 0, 0], "rotation": [1, 0, 0, 0], "scale": [2, 2, 2]},
       "MeshComponent": {"meshID": 0, "materialID": 0, "visible": true}, "Material": "Mats/Box.zorvmat"}]})";
    const fs::path shot = ws.root / "box.png";
    // Nodes: Output 1 and Constant 2 of a new material; 2 goes, then Texture 3, tint 4, Multiply 5, roughness 6.
    const std::string exec =
        "wait 3;editor.open Level.json;editor.select Box;editor.frame;wait 3;"
        "editor.material new;editor.material remove 2;editor.material add Texture;editor.material add Constant;"
        "editor.material add Multiply;editor.material add Constant 10 20;"
        "editor.material set 3 texture Textures/Yellow.png;editor.material set 4 value 1 0 1 1;"
        "editor.material set 6 value 0.9 0.9 0.9 1;"
        "editor.material link 3 Color 5 A;editor.material link 4 Value 5 B;editor.material link 5 Result 1 BaseColor;"
        "editor.material link 6 0 1 Roughness;editor.material link 1 0 5 A;editor.material compile;editor.material errors;"
        "editor.material save Mats/Box.zorvmat;editor.material close;wait 6";
    // The level is opened and framed before the graph is built, and the material editor is closed
    // with some frames to spare, so that the screenshot shows the box and not the graph.
    const std::vector<std::string> log =
        RunForLog(ws, program, {"--window=0,0,1024,576", "--frames=50", "--screenshot=" + shot.string(), "--exec=" + exec});
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(ExecReply(log, "editor.material remove 2"), "removed node 2");
    // Ids are not reused: node 2 was removed, yet the nodes added after it got 3, 4, 5 and 6.
    EXPECT_EQ(ExecReply(log, "editor.material add Constant 10 20"), "added Constant node 6");
    // A pin can be given by number or by name; here the output is 0 and the input is Roughness.
    EXPECT_EQ(ExecReply(log, "editor.material link 6 0 1 Roughness"), "linked");
    EXPECT_EQ(ExecReply(log, "editor.material link 1 0 5 A"), "node 1 has no output 0") << "the Output node has no outputs";
    // The multiply is folded into what the fixed material can hold: the constant becomes baseColor
    // and the texture goes into the albedo slot. The compile runs after the refused link into 5 A,
    // so the texture's own link there must have survived the refusal.
    EXPECT_EQ(ExecReply(log, "editor.material compile"),
              "compiled: baseColor 1 0 1 1, metallic 0, roughness 0.9, albedo Textures/Yellow.png, 0 error(s)");
    EXPECT_EQ(ExecReply(log, "editor.material errors"), "0 compile error(s)");
    EXPECT_EQ(ExecReply(log, "editor.material save Mats/Box.zorvmat"), "saved Mats/Box.zorvmat");
    EXPECT_TRUE(EndsAny(log, "[Editor] Material saved to Mats/Box.zorvmat")) << "no error count without errors";

    const json doc = ReadJson(ws.root / "Mats" / "Box.zorvmat");
    ASSERT_TRUE(doc.is_object());
    EXPECT_EQ(doc["type"], "material");
    // The key is left out when there are no errors, not written as an empty list.
    EXPECT_FALSE(doc.contains("errors"));
    EXPECT_EQ(doc["compiled"]["baseColor"], json({1.0, 0.0, 1.0, 1.0}));
    // Compares the whole object, so a texture in a second slot would fail as well.
    EXPECT_EQ(doc["compiled"]["textures"], json({{"albedo", "Textures/Yellow.png"}}));
    // 0.9 has no exact binary form, hence the tolerance; the tint's 0 and 1 can be compared
    // exactly.
    EXPECT_NEAR(doc["compiled"]["roughness"].get<double>(), 0.9, 1e-6);
    // Two nodes of the new material, less the removed constant, plus four added: 2 - 1 + 4 = 5.
    EXPECT_EQ(doc["graph"]["nodes"].size(), 5u);

    Image image;
    ASSERT_TRUE(LoadImage(shot, image)) << shot;
    const std::array<double, 3> c = CentreColour(image, 20);
    // Yellow (1, 1, 0) times magenta (1, 0, 1) is (1, 0, 0). Lighting changes the brightness, so
    // red only has to pass a floor and the other channels are measured against it: with red at
    // 100, green and blue must stay below 35. The old blue material would fail on red already.
    EXPECT_GT(c[0], 60.0) << "lit red: the yellow texture times the magenta tint";
    EXPECT_LT(c[1], c[0] * 0.35) << "no green: the tint took it out of the texture (" << c[0] << ", " << c[1] << ", " << c[2] << ")";
    EXPECT_LT(c[2], c[0] * 0.35) << "no blue: the old blue material was dropped and the texture has none";
}

// Each bad file is opened and followed by a save, which must not write to the file just refused or
// to the one opened before it. The script then goes on in the same run with a document that has no
// graph, and with paths where a file and a folder stand in each other's place.
TEST(CliMaterialEditor, TypeErrorsStillSaveAUsableDocumentAndMalformedDocumentsAreRefused) {
    Workspace ws;
    const fs::path program = InstallWindowed(ws, ZORV_ENGINE_EXE);
    ReopenWorkspaceProject(ws);
    fs::create_directories(ws.root / "Mats");
    struct Bad {
        const char* file;
        // A std::string because the deep case is built at run time; the other members point at
        // literals.
        std::string text;
        const char* warning;
        bool notMaterial;  // no object at the root, so the editor also says it is not a material file
    };
    // Each case fails at a different point: a valid array where an object is needed, text after a
    // complete object, brackets that balance but go 5000 deep against a limit of 512, and an
    // object whose second node (counted from 0, so "node 1") has text for a number. Only the last
    // has an object at its root, so its notMaterial is false.
    const std::vector<Bad> bad = {
        {"Array.zorvmat", "[1, 2]", "Material: deserialize rejected 'Mats/Array.zorvmat': not a material file", true},
        {"Trailing.zorvmat", R"({"graph": {}} x)", "Material: parse failed for 'Mats/Trailing.zorvmat': not a JSON document",
         true},
        {"Deep.zorvmat", std::string(5000, '[') + std::string(5000, ']'),
         "Material: parse failed for 'Mats/Deep.zorvmat': nested deeper than 512 levels", true},
        {"Types.zorvmat", R"({"graph": {"nodes": [{"type": "Output"}, {"type": "Constant", "x": "left"}]}})",
         "Material: deserialize rejected 'Mats/Types.zorvmat': \"graph\": node 1: \"x\" is not a number", false},
    };
    // After each refusal the editor holds a new untitled material, so a save asks for a path (cancelled here).
    std::string exec = "wait 2;editor.material open Mats/Good.zorvmat;";
    // Writes each file and adds its commands in one pass. All of it happens before the program
    // starts, so the files are there when the script reaches them.
    for (const Bad& b : bad) {
        std::ofstream(ws.root / "Mats" / b.file) << b.text;
        exec += std::string("editor.material open Mats/") + b.file + ";editor.material save;";
    }
    // A document without a graph starts with nodes 1 and 2, so Texture becomes 3 and Time 4. The
    // two links are accepted although neither can compile: each gives one error, and the undo
    // takes back only the second link, leaving one.
    exec += "editor.material open Mats/Empty.zorvmat;editor.material add Texture;editor.material add Time;"
            "editor.material set 3 texture T/a.png;"
            "editor.material link 3 Alpha 1 Metallic;editor.material link 4 Sine 1 Emissive;editor.material errors;"
            "editor.material undo;editor.material errors;"
            // A folder where the file should be, and a save where a file stands in for the folder.
            "editor.material save Mats/Blocker/Box.zorvmat;editor.material open Mats/Folder.zorvmat;wait 1";
    std::ofstream(ws.root / "Mats" / "Empty.zorvmat") << "{}";
    // A plain file named Blocker makes the path Mats/Blocker/Box.zorvmat impossible to create.
    std::ofstream(ws.root / "Mats" / "Blocker") << "a file";
    fs::create_directories(ws.root / "Mats" / "Folder.zorvmat");
    ws.extraEnv["ZORV_FILE_DIALOG_ANSWER"] = "";  // every save dialog is cancelled
    const std::vector<std::string> log = RunForLog(ws, program, {"--window=0,0,1024,576", "--frames=12", "--exec=" + exec});
    ASSERT_FALSE(log.empty()) << "the editor keeps running and ends by itself";
    // A path with no file behind it opens as a new document bound to that path. No save is made to
    // it, so the file must still be missing at the end.
    EXPECT_EQ(ExecReply(log, "editor.material open Mats/Good.zorvmat"), "material Mats/Good.zorvmat") << "a new file there";
    for (const Bad& b : bad) {
        EXPECT_TRUE(ContainsAny(log, std::string("[Editor] ") + b.warning)) << b.file << "\n" << ExecTrail(log, {"Material"});
        // Compared as a flag so that the line is also required to be absent for the case whose
        // root is an object.
        EXPECT_EQ(ContainsAny(log, std::string("[Editor] Material Editor: Mats/") + b.file + " is not a material file"),
                  b.notMaterial)
            << b.file;
        // rfind with position 0 matches only at the start, so this tests the prefix and leaves the
        // reason after the colon open.
        EXPECT_EQ(ExecReply(log, std::string("editor.material open Mats/") + b.file).rfind(std::string("not opened: Mats/") + b.file + ": ", 0),
                  0u)
            << b.file;
        EXPECT_EQ(ReadWholeFile(ws.root / "Mats" / b.file), b.text) << "never written over: " << b.file;
    }
    // One reply per refused file. The count is checked because the loop over the replies would
    // pass without a single check if there were none; the later save with a path is a different
    // command and is not counted.
    EXPECT_EQ(ExecReplies(log, "editor.material save").size(), bad.size());
    for (const std::string& reply : ExecReplies(log, "editor.material save")) EXPECT_EQ(reply, "not saved") << "cancelled dialog";
    EXPECT_TRUE(ContainsAny(log, "[Editor] Material Editor: Mats/Empty.zorvmat has no graph; starting a new one"));
    EXPECT_EQ(ExecReply(log, "editor.material errors"),
              "2 compile error(s) | Metallic: a texture's Alpha output cannot drive a pin; use Color"
              " | Emissive: Time needs per-material shaders, which the engine does not compile");
    EXPECT_EQ(ExecReply(log, "editor.material undo"), "undo done");
    // The second reply to the same command, given after the undo.
    EXPECT_EQ(ExecReply(log, "editor.material errors", 1), "1 compile error(s) | Metallic: a texture's Alpha output cannot drive a pin; use Color");
    EXPECT_EQ(ExecReply(log, "editor.material save Mats/Blocker/Box.zorvmat"), "not saved");
    EXPECT_TRUE(ContainsAny(log, "[Editor] Material Editor: could not write Mats/Blocker/Box.zorvmat"));
    // The failed save must not replace the blocking file with a folder to make room for its own.
    EXPECT_EQ(ReadWholeFile(ws.root / "Mats" / "Blocker"), "a file");
    EXPECT_TRUE(ContainsAny(log, "[Editor] Material Editor: cannot open Mats/Folder.zorvmat"));
    EXPECT_EQ(ExecReply(log, "editor.material open Mats/Folder.zorvmat").rfind("not opened: Mats/Folder.zorvmat: ", 0), 0u);
    EXPECT_FALSE(fs::exists(ws.root / "Mats" / "Good.zorvmat")) << "nothing saved there";
}

// Two links that cannot compile are made beside one that can, and the result is read back twice:
// from the saved file and from the graph after it is opened again.
TEST(CliMaterialEditor, AGraphWithErrorsIsSavedWithItsCompiledDescriptionAndErrorList) {
    Workspace ws;
    const fs::path program = InstallWindowed(ws, ZORV_ENGINE_EXE);
    ReopenWorkspaceProject(ws);
    const std::string exec =
        "wait 2;editor.material new;editor.material add Fresnel;editor.material add Constant;"
        "editor.material set 4 value 0.25 0.5 0.75 1;editor.material link 3 Result 1 Roughness;"
        "editor.material link 4 Value 1 Normal;editor.material link 4 Value 1 Metallic;"
        "editor.material save Mats/Broken.zorvmat;editor.material open Mats/Broken.zorvmat;editor.material errors";
    const std::vector<std::string> log = RunForLog(ws, program, {"--window=0,0,1024,576", "--frames=10", "--exec=" + exec});
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(ExecReply(log, "editor.material save Mats/Broken.zorvmat"), "saved Mats/Broken.zorvmat");
    // Kept in one list because the file and the console must give the same messages in the same
    // order.
    const std::vector<std::string> errors = {
        "Roughness: Fresnel needs per-material shaders, which the engine does not compile", "Normal takes a texture"};
    const json doc = ReadJson(ws.root / "Mats" / "Broken.zorvmat");
    ASSERT_TRUE(doc.is_object());
    EXPECT_EQ(doc["errors"], json(errors));
    // A colour driving a single-value pin gives its first component: 0.25 out of (0.25, 0.5,
    // 0.75).
    EXPECT_NEAR(doc["compiled"]["metallic"].get<double>(), 0.25, 1e-6) << "the pins without errors compiled";
    EXPECT_NEAR(doc["compiled"]["roughness"].get<double>(), 0.5, 1e-6) << "the error pin keeps its folded constant";
    // The textures entry is present even though no texture is used.
    EXPECT_TRUE(doc["compiled"]["textures"].is_object());
    // The five characters are the brace, the line break, two spaces and the quote of the first
    // key.
    EXPECT_EQ(ReadWholeFile(ws.root / "Mats" / "Broken.zorvmat").substr(0, 5), "{\n  \"") << "two-space indentation";
    EXPECT_TRUE(ContainsAny(log, "[Editor] Material Editor: opened Mats/Broken.zorvmat"));
    EXPECT_EQ(ExecReply(log, "editor.material errors"), "2 compile error(s) | " + errors[0] + " | " + errors[1])
        << "the reopened graph compiles to the same errors";
}

// A two-colour checker: the preview and the level must both show the texture, not a flat colour.
void WriteChecker(const fs::path& path) {
    std::vector<unsigned char> pixels;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            // Integer division groups the 4 x 4 pixels into 2 x 2 blocks: (0, 0) and (2, 2) have
            // even sums, 0 and 2, and are yellow, while (2, 0) has sum 1 and is white.
            const bool yellow = ((x / 2) + (y / 2)) % 2 == 0;
            // The two colours differ only in blue, 0 or 255, which is the channel the colour
            // counts later tell them apart by.
            pixels.insert(pixels.end(), {255, 255, static_cast<unsigned char>(yellow ? 0 : 255), 255});
        }
    // A fatal check needs a function returning void, and it leaves only this helper: the calling
    // test is marked as failed but goes on.
    ASSERT_TRUE(stbi_write_png(path.c_str(), 4, 4, 4, pixels.data(), 4 * 4));
}

// Follows one graph through three results: the saved document, the preview sphere written to a
// file, and the box in the level. Both pictures are searched for the two checker colours, since a
// flat colour could pass a test on the mean alone.
TEST(CliMaterialEditor, AGraphBuiltInTheWindowPreviewsOnTheSphereAndTheLevelDrawsWhatItSaved) {
    Workspace ws;
    const fs::path program = InstallWindowed(ws, ZORV_ENGINE_EXE);
    ReopenWorkspaceProject(ws);
    fs::create_directories(ws.root / "Mats");
    fs::create_directories(ws.root / "Textures");
    WriteChecker(ws.root / "Textures" / "Check.png");
    std::ofstream(ws.root / "Mats" / "Box.zorvmat")
        << R"({"type": "material", "version": 1, "compiled": {"baseColor": [0, 0, 1, 1], "textures": {}}})";
    std::ofstream(ws.root / "Level.json") << R"({"version": 2, "entities": [
      {"id": 1, "Name": "Box", "Transform": {"position": [0, 0, 0], "rotation": [1, 0, 0, 0], "scale": [2, 2, 2]},
       "MeshComponent": {"meshID": 0, "materialID": 0, "visible": true}, "Material": "Mats/Box.zorvmat"}]})";
    const fs::path shot = ws.root / "level.png";
    const fs::path preview = ws.root / "preview.png";
    // The material opens from the level's file as a double click in the content browser does; nodes
    // from the palette: Texture 3, Multiply 4, Constant 5 (tint), Constant 6 (roughness).
    const std::string exec =
        "wait 3;editor.open Level.json;editor.select Box;editor.frame;wait 3;editor.open Mats/Box.zorvmat;wait 1;"
        "editor.material status;editor.material remove 2;editor.material palette Texture;editor.material palette Multiply;"
        "editor.material palette Constant;editor.material palette Constant;editor.material palette Function;"
        "editor.material set 3 texture Textures/Check.png;editor.material set 3 tiling 2 2;"
        "editor.material set 5 value 1 0.5 0.5 1;editor.material set 6 value 0.8 0.8 0.8 1;"
        "editor.material link 3 Color 4 A;editor.material link 5 Value 4 B;editor.material link 4 Result 1 BaseColor;"
        "editor.material link 6 Value 1 Roughness;editor.material select 4;wait 2;"
        "editor.material status;editor.material preview;editor.material preview " + preview.string() + ";"
        "editor.material save;wait 1;editor.material status;editor.material close;wait 6";
    // The preview file is written before the save and the screenshot comes from the level after
    // the close, so the first shows the edited graph and the second what the level loaded.
    const std::vector<std::string> log =
        RunForLog(ws, program, {"--window=0,0,1024,576", "--frames=60", "--screenshot=" + shot.string(), "--exec=" + exec});
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(ExecReply(log, "editor.open Mats/Box.zorvmat"), "opened Mats/Box.zorvmat") << ExecTrail(log, {"Material"});
    EXPECT_TRUE(ContainsAny(log, "[Editor] Material Editor: Mats/Box.zorvmat has no graph; starting a new one"));
    EXPECT_EQ(ExecReply(log, "editor.material status"),
              "Material Editor - Box.zorvmat | open | 0 compile error(s) | selected 0 | preview shown | undo 0")
        << "a document without a graph opens clean, bound to its file, in the window";
    EXPECT_EQ(ExecReply(log, "editor.material palette Texture"), "added Texture node 3");
    // Index 1 is the second Constant, the one meant for roughness; the first became node 5.
    EXPECT_EQ(ExecReply(log, "editor.material palette Constant", 1), "added Constant node 6");
    EXPECT_EQ(ExecReply(log, "editor.material palette Function"), "no palette entry Function") << "functions are not offered";
    // The star marks unsaved changes. The 13 undo steps are 1 removal, 4 added nodes, 4 set values
    // and 4 links; the refused Function entry and the selection add none, so the last step is
    // still the final link.
    EXPECT_EQ(ExecReply(log, "editor.material status", 1),
              "Material Editor - Box.zorvmat * | open | 0 compile error(s) | selected 4 | preview shown | undo 13 Connect Pins");
    EXPECT_EQ(ExecReply(log, "editor.material preview"), "preview 160x160 shown");
    EXPECT_EQ(ExecReply(log, "editor.material save"), "saved Mats/Box.zorvmat");
    EXPECT_TRUE(EndsAny(log, "[Editor] Material saved to Mats/Box.zorvmat"));
    // Saving clears the star but keeps the undo steps.
    EXPECT_EQ(ExecReply(log, "editor.material status", 2),
              "Material Editor - Box.zorvmat | open | 0 compile error(s) | selected 4 | preview shown | undo 13 Connect Pins");

    const json doc = ReadJson(ws.root / "Mats" / "Box.zorvmat");
    ASSERT_TRUE(doc.is_object());
    EXPECT_EQ(doc["compiled"]["textures"], json({{"albedo", "Textures/Check.png"}}));
    EXPECT_EQ(doc["compiled"]["baseColor"], json({1.0, 0.5, 0.5, 1.0}));
    EXPECT_NEAR(doc["compiled"]["roughness"].get<double>(), 0.8, 1e-6);

    // The preview is drawn on the CPU: the same picture on every device.
    Image picture, baseline;
    ASSERT_TRUE(LoadImage(preview, picture)) << preview;
    // The baseline is compared byte for byte, so a deliberate change to how the preview sphere is
    // drawn needs a new fixture picture.
    ASSERT_TRUE(LoadImage(fs::path(ZORV_TEST_FIXTURES) / "editor" / "material_preview_sphere.png", baseline));
    // The sizes are checked first and stop the test, so a picture of another size is reported as
    // such and not as a pixel difference.
    ASSERT_EQ(picture.width, 160);
    ASSERT_EQ(picture.height, 160);
    EXPECT_EQ(picture.rgba, baseline.rgba) << "the sphere with the checker times the pink tint";
    // Both checker colours on the sphere, times the tint: orange (no blue) and pink (some blue); the
    // corners are the background.
    int orange = 0, pink = 0;
    // The tint (1, 0.5, 0.5) turns yellow into (1, 0.5, 0) and white into (1, 0.5, 0.5). A pixel
    // such as (200, 100, 0) counts as orange and (200, 100, 100) as pink. No pixel can be both, as
    // one needs blue below 20 and the other above 60, and the dark background fails on red.
    for (size_t i = 0; i < picture.rgba.size(); i += 4) {
        const int r = picture.rgba[i], g = picture.rgba[i + 1], b = picture.rgba[i + 2];
        if (r > 120 && g > b + 40 && b < 20) ++orange;
        if (r > 120 && b > 60 && std::abs(g - b) < 12) ++pink;
    }
    EXPECT_GT(orange, 800) << "the texture's yellow squares, tinted";
    EXPECT_GT(pink, 800) << "its white squares, tinted";
    // The first four bytes are the top left pixel.
    EXPECT_EQ(std::vector<unsigned char>(picture.rgba.begin(), picture.rgba.begin() + 4), (std::vector<unsigned char>{30, 30, 36, 255}));

    Image image;
    ASSERT_TRUE(LoadImage(shot, image)) << shot;
    // The framed box fills the middle of the viewport (the upper left of the window): both tinted
    // checker colours must be on it, which neither the old blue material nor an untinted texture gives.
    int warm = 0, rosy = 0, total = 0;
    // The percentages are multiplied before they are divided, as 32 / 100 alone would be 0 in
    // integers. On 1024 x 576 this covers y 184 to 315 and x 337 to 674, which makes total 44616,
    // and a twentieth of that is 2230 pixels.
    for (int y = image.height * 32 / 100; y < image.height * 55 / 100; ++y)
        for (int x = image.width * 33 / 100; x < image.width * 66 / 100; ++x, ++total) {
            const unsigned char* p = &image.rgba[(size_t(y) * image.width + x) * 4];
            // Warm needs green above blue and rosy needs blue above green, so a pixel counts for
            // one at most. Differences between channels are used, not fixed levels, because the
            // level's lighting shifts the brightness.
            if (p[0] > p[2] + 40 && p[1] > p[2] + 25) ++warm;
            if (p[2] > p[1] + 15 && p[0] > p[1] + 10) ++rosy;
        }
    EXPECT_GT(warm, total / 20) << "the yellow squares times the tint (" << warm << " of " << total << ")";
    EXPECT_GT(rosy, total / 20) << "the white squares times the tint (" << rosy << " of " << total << ")";
}

// Builds one pin that cannot compile and one that can, then checks that the error is listed while
// the preview, the save and the other pin go on working.
TEST(CliMaterialEditor, ATypeErrorIsShownInTheWindowAndNeitherSaveNorPreviewStops) {
    Workspace ws;
    const fs::path program = InstallWindowed(ws, ZORV_ENGINE_EXE);
    ReopenWorkspaceProject(ws);
    fs::create_directories(ws.root / "Textures");
    WriteChecker(ws.root / "Textures" / "Check.png");
    // Two textures multiplied: the engine's fixed material cannot take it.
    const std::string exec =
        "wait 2;editor.material new;editor.material remove 2;editor.material palette Texture;editor.material palette Texture;"
        "editor.material palette Multiply;editor.material palette Constant;editor.material set 3 texture Textures/Check.png;"
        "editor.material set 4 texture Textures/Check.png;editor.material link 3 Color 5 A;editor.material link 4 Color 5 B;"
        "editor.material link 5 Result 1 BaseColor;editor.material set 6 value 0.25 0.25 0.25 1;"
        "editor.material link 6 Value 1 Metallic;wait 2;editor.material status;editor.material errors;editor.material preview;"
        "editor.material saveas;wait 1;editor.material status";
    // Answers the save dialog with a name that has no extension, relative to the project.
    ws.extraEnv["ZORV_FILE_DIALOG_ANSWER"] = "Mats/Broken";
    const std::vector<std::string> log = RunForLog(ws, program, {"--window=0,0,1024,576", "--frames=14", "--exec=" + exec});
    ASSERT_FALSE(log.empty());
    // Node 6 is selected without a select command: it is the last one added from the palette. The
    // 12 undo steps are 1 removal, 4 added nodes, 3 set values and 4 links, so a link that causes
    // a type error still counts as an edit.
    EXPECT_EQ(ExecReply(log, "editor.material status"),
              "Material Editor - (unsaved) * | open | 1 compile error(s) | selected 6 | preview shown | undo 12 Connect Pins")
        << ExecTrail(log, {"Editor", "Material", "frame"});
    EXPECT_EQ(ExecReply(log, "editor.material errors"), "1 compile error(s) | BaseColor: multiplying two textures needs "
                                                        "per-material shaders, which the engine does not compile");
    EXPECT_EQ(ExecReply(log, "editor.material preview"), "preview 160x160 shown");
    EXPECT_EQ(ExecReply(log, "editor.material saveas"), "saved Mats/Broken.zorvmat") << "the extension is added";
    // The number of errors follows the path here, the suffix that must be missing when a graph
    // compiles without errors.
    EXPECT_TRUE(EndsAny(log, "[Editor] Material saved to Mats/Broken.zorvmat (1 compile error(s))"));
    // The title takes the name of the new file and loses its star, while the error stays: saving
    // does not depend on a graph that compiles.
    EXPECT_EQ(ExecReply(log, "editor.material status", 1),
              "Material Editor - Broken.zorvmat | open | 1 compile error(s) | selected 6 | preview shown | undo 12 Connect Pins");
    const json doc = ReadJson(ws.root / "Mats" / "Broken.zorvmat");
    ASSERT_TRUE(doc.is_object());
    EXPECT_EQ(doc["errors"].size(), 1u);
    // Must be an empty object, so neither of the two textures was kept as a partial result.
    EXPECT_EQ(doc["compiled"]["textures"], json::object()) << "the refused texture is in no slot";
    EXPECT_NEAR(doc["compiled"]["metallic"].get<double>(), 0.25, 1e-6) << "the other pins compiled";
}

// The header's Close clicked with the mouse: an edited graph raises the
// Save / Don't Save / Cancel question on screen and the window stays; Don't
// Save closes it and leaves the file as it was.
TEST(CliMaterialEditor, TheCloseButtonAsksBeforeAnEditedGraphIsDropped) {
    Workspace ws;
    const fs::path program = InstallWindowed(ws, ZORV_ENGINE_EXE);
    ReopenWorkspaceProject(ws);
    fs::create_directories(ws.root / "Mats");
    // Kept to compare with the file at the end, byte for byte.
    const std::string text = R"({"graph": {"nodes": [{"id": 1, "type": "Output"}, {"id": 2, "type": "Constant"}]}})";
    std::ofstream(ws.root / "Mats" / "Rock.zorvmat") << text;
    // On a window 1024 wide the header's Close button spans x 934 to 994.
    const std::string click = "input.mouse 964 16;wait 1;input.mouse 964 16 left down;wait 1;input.mouse 964 16 left up;wait 4;";
    // Adding the Fresnel node is what makes the graph differ from its file. The click lands at x
    // 964, the middle of the button, with the pointer moved there first and the press and release
    // held apart by waits. The status is asked once while the question is up and once after answer
    // 2, which is Don't Save.
    const std::string exec = "wait 3;editor.material open Mats/Rock.zorvmat;editor.material add Fresnel;wait 2;" + click +
                             "editor.drawn has unsaved changes;editor.drawn Don't Save;editor.material status;"
                             "editor.confirm 2;wait 2;editor.material status;editor.drawn Material Editor -;wait 1";
    const std::vector<std::string> log = RunForLog(ws, program, {"--window=0,0,1024,576", "--frames=24", "--exec=" + exec});
    ASSERT_FALSE(log.empty());
    // The question wraps in its box: its first line names the file.
    EXPECT_TRUE(ExecReply(log, "editor.drawn has unsaved changes").starts_with("'Mats/Rock.zorvmat' has unsaved changes. "))
        << ExecTrail(log, {"Material"});
    EXPECT_EQ(ExecReply(log, "editor.drawn Don't Save"), "Don't Save");
    const std::vector<std::string> status = ExecReplies(log, "editor.material status");
    // An ASSERT, as both replies are indexed below.
    ASSERT_EQ(status.size(), 2u) << ExecTrail(log, {"Material"});
    // The star and "open" show that the click alone neither closed the window nor dropped the
    // edit.
    EXPECT_NE(status[0].find("Material Editor - Rock.zorvmat * | open"), std::string::npos) << status[0];
    EXPECT_NE(status[1].find(" | closed"), std::string::npos) << status[1];
    EXPECT_TRUE(ContainsAny(log, "[Editor] Material: closed without saving; changes discarded"));
    EXPECT_EQ(ExecReply(log, "editor.drawn Material Editor -"), "no drawn text contains Material Editor -") << "the level is back";
    // The added Fresnel node must not have reached the file.
    EXPECT_EQ(ReadWholeFile(ws.root / "Mats" / "Rock.zorvmat"), text);
}

}  // namespace
