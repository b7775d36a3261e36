// The editor's asset editors from the command line: "--exec" opens a widget
// file, a physical material and a model with "editor.open", and the log shows
// each one read into its editor; the text viewer and the texture editor edit
// and save files the engine then reads again, and refused saves say why.

#include <gtest/gtest.h>

#include <stb_image_write.h>

#include <signal.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <thread>
#include <sstream>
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
    EXPECT_FALSE(ContainsAny(log, "opening an untitled document"));
}

TEST(CliAssetEditors, EditorOpenPicksTheEditorByFileTypeAndSaysWhyWhenNoneOpensIt) {
    const fs::path box = "/usr/share/assimp/models/glTF2/BoxTextured-glTF";
    ASSERT_TRUE(fs::exists(box)) << "assimp-testmodels is not installed (tools/bootstrap.sh installs it)";
    Workspace ws;
    const fs::path program = InstallWindowed(ws, ZORV_ENGINE_EXE);
    const fs::path data = ws.root / "Data";
    fs::create_directories(data);
    fs::copy(box, data / "box", fs::copy_options::recursive);
    for (const char* name : {"song.ogg", "old.mat", "Makefile", "model.xyz"}) std::ofstream(data / name) << "x";
    std::ofstream(data / "level.json") << R"({"version": 2, "entities": []})";
    std::ofstream(data / "notes.json") << R"({"entities": {}})";
    struct Case {
        const char* file;
        const char* reply;  // what editor.open answers, then what the log says first
        const char* line;   // null: the reply alone shows it
    };
    const Case cases[] = {
        {"Data/box/BoxTextured.gltf", "opened", "[Editor] StaticMeshEditor: opened 'Data/box/BoxTextured.gltf'"},
        {"Data/song.ogg", "not opened: ",
         "OpenAsset: Data/song.ogg: Audio has no editor: drag the file into the viewport for a sound source"},
        {"Data/old.mat", "not opened: ",
         "OpenAsset: Data/old.mat: Old .mat files are not read; make a .zorvmat in the Material Editor"},
        {"Data/Makefile", "not opened: ", "OpenAsset: Data/Makefile: No editor opens this file"},
        {"Data/model.xyz", "not opened: ", "OpenAsset: Data/model.xyz: No editor opens .xyz files"},
        {"Data/notes.json", "opened", nullptr},  // "entities" is no array: text
        {"Data/level.json", "opened", nullptr},  // a scene: the level loads it
    };
    std::string exec = "wait 2";
    std::vector<std::string> expected;
    for (const Case& c : cases) {
        exec += std::string(";editor.open ") + c.file + ";wait 1";
        if (c.line) expected.push_back(c.line);
        expected.push_back(std::string("[App] --exec: editor.open ") + c.file + " -> " + c.reply +
                           (std::string(c.reply) == "opened" ? " " : "") + c.file);
    }
    const std::vector<std::string> log = RunForLog(ws, program, {"--window=0,0,960,540", "--frames=20", "--exec=" + exec});
    ASSERT_FALSE(log.empty());
    std::string missing;
    EXPECT_TRUE(ContainsInOrder(log, expected, &missing)) << missing << "\n" << ExecTrail(log, {"OpenAsset", "opened"});
}

// An uncompressed 24-bit image of w x h grey texels.
void WriteBmp(const fs::path& path, uint32_t w, uint32_t h) {
    const std::vector<unsigned char> grey(static_cast<size_t>(w) * h * 3, 0x80);
    ASSERT_NE(stbi_write_bmp(path.c_str(), static_cast<int>(w), static_cast<int>(h), 3, grey.data()), 0);
}

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The text viewer edits an atlas document and the texture editor an image's
// settings; each save reaches the engine, which reads the file again (the
// renderer rebuilds the texture at its new size). A read-only file, a save
// into a missing folder and a file name holding shell syntax save nothing
// they should not, and say so.
TEST(CliAssetEditors, TextAndTextureSavesReachTheEngineAndRefusedSavesSayWhy) {
    Workspace ws;
    const fs::path program = InstallWindowed(ws, ZORV_ENGINE_EXE);
    const fs::path data = ws.root / "Data";
    fs::create_directories(data);
    std::ofstream(data / "ui.atlas.json") << "{\n  \"image\": \"ui.png\"\n}\n";
    std::ofstream(data / "locked.txt") << "keep me";
    ::chmod((data / "locked.txt").c_str(), 0444);
    std::ofstream(data / "it's $(touch pwned).txt") << "quoted";
    WriteBmp(data / "rock.bmp", 16, 16);
    // A folder stands where this image's settings would be written.
    fs::create_directories(data / "blocked.bmp.texsettings" / "inside");
    const std::string exec =
        "wait 2;editor.open Data/ui.atlas.json;editor.text cursor 2 3;editor.text type \"sprites\": [],;"
        "editor.text key enter;editor.text save;"
        "editor.open Data/rock.bmp;editor.texture set maxsize 4;editor.texture save Data/blocked.bmp;editor.texture save;"
        "editor.open Data/locked.txt;editor.text type x;editor.text save;"
        // The refused save leaves the typed x unsaved: the next open asks first, answered Don't Save.
        "editor.open Data/it's $(touch pwned).txt;wait 2;editor.confirm 2;wait 3;"
        "editor.text key end;editor.text type !;editor.text save;wait 2";
    const std::vector<std::string> log = RunForLog(ws, program, {"--window=0,0,960,540", "--frames=24", "--exec=" + exec});
    ::chmod((data / "locked.txt").c_str(), 0644);
    ASSERT_FALSE(log.empty());
    std::string missing;
    EXPECT_TRUE(ContainsInOrder(log,
                                {"[Editor] EditorApp initialized",
                                 "[App] --exec: editor.open Data/ui.atlas.json -> opened Data/ui.atlas.json",
                                 "[Editor] File saved: Data/ui.atlas.json",
                                 "[App] Hot-reload: 'Data/ui.atlas.json' changed; its cached asset is invalidated",
                                 "[Editor] TextureEditor: opened 'Data/rock.bmp' (16x16)",
                                 "[Editor] Texture: could not write 'Data/blocked.bmp.texsettings'",
                                 "[App] --exec: editor.texture save Data/blocked.bmp -> editor.texture: not saved (see the log)",
                                 "[Editor] Texture: saved 'Data/rock.bmp.texsettings'",
                                 "[Rendering] Reloaded texture Data/rock.bmp (1 use)",
                                 "[Editor] TextViewer: could not save 'Data/locked.txt': the file or its folder is read-only",
                                 "[App] --exec: editor.text save -> editor.text: not saved: ",
                                 "[App] --exec: editor.open Data/it's $(touch pwned).txt -> unsaved changes: answer with "
                                 "editor.confirm <1 Save|2 Don't Save|3 Cancel|close>",
                                 "[Editor] File saved: Data/it's $(touch pwned).txt",
                                 "[Editor] EditorApp shut down"},
                                &missing))
        << missing;
    // The renderer read the saved settings: the texture now has the size limit's edge.
    EXPECT_TRUE(ContainsAny(log, "Loaded texture: Data/rock.bmp (4x4)"));
    // The editor reloads the image it saved; the engine's reload of a saved file leaves textures to it.
    EXPECT_EQ(std::count_if(log.begin(), log.end(),
                            [](const std::string& line) { return line.find("Reloaded texture Data/rock.bmp") != std::string::npos; }),
              1);
    EXPECT_FALSE(ContainsAny(log, "Hot-reload: 'Data/rock.bmp' changed"));
    // The console's words lose their spacing, so the typed text goes after the indent.
    EXPECT_EQ(ReadAll(data / "ui.atlas.json"), "{\n  \"sprites\": [],\n\"image\": \"ui.png\"\n}");
    EXPECT_EQ(ReadAll(data / "locked.txt"), "keep me");
    EXPECT_EQ(ReadAll(data / "it's $(touch pwned).txt"), "quoted!");
    EXPECT_FALSE(fs::exists(ws.root / "pwned"));
    EXPECT_TRUE(fs::is_directory(data / "blocked.bmp.texsettings" / "inside"));
    EXPECT_NE(ReadAll(data / "rock.bmp.texsettings").find("\"maxSize\": 4"), std::string::npos) << ReadAll(data / "rock.bmp.texsettings");
    for (const auto& entry : fs::directory_iterator(data)) {
        EXPECT_EQ(entry.path().string().find(".tmp"), std::string::npos) << entry.path();
    }
}


// The editor killed while it saves a large text file again and again: the
// file is always one whole saved version (the original with some number of
// typed marks before it), and no temporary file is left beside it.
TEST(CliAssetEditors, AKillDuringTextSavesLeavesOneWholeVersion) {
    Workspace ws;
    const fs::path program = InstallWindowed(ws, ZORV_ENGINE_EXE);
    const fs::path data = ws.root / "Data";
    fs::create_directories(data);
    const std::string original = std::string(2u << 20, 'a') + "\n" + std::string(1u << 20, 'b');
    std::ofstream(data / "big.txt", std::ios::binary) << original;
    std::string exec = "wait 2;editor.open Data/big.txt";
    constexpr int kSaves = 30;
    for (int i = 0; i < kSaves; ++i) exec += ";editor.text type x;editor.text save;wait 1";
    bool saving = false;
    const RunResult result = RunProgram(program, {"--window=0,0,640,360", "--exec=" + exec}, ws, ws.root,
                                        std::chrono::seconds(240), [&](pid_t pid) {
                                            saving = WaitForLogLine(ws, "File saved: Data/big.txt", std::chrono::seconds(120));
                                            ::kill(pid, SIGKILL);
                                        });
    ASSERT_FALSE(result.timedOut);
    ASSERT_TRUE(saving) << result.out << result.err;
    const std::string text = ReadAll(data / "big.txt");
    const size_t marks = text.find_first_not_of('x');
    ASSERT_NE(marks, std::string::npos);
    EXPECT_LE(marks, static_cast<size_t>(kSaves));
    EXPECT_GE(marks, 1u);
    EXPECT_TRUE(text.compare(marks, std::string::npos, original) == 0) << "the file is not one whole version";
    for (const auto& entry : fs::directory_iterator(data)) EXPECT_EQ(entry.path().filename(), "big.txt");
}

}  // namespace
