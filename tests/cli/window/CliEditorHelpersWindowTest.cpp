// Editor helpers in the running editor, driven from "--exec": the reference
// graph of a material two meshes use, the text viewer opening a file and
// refusing one over its size limit, the content browser's table view with its
// kind filter, and the Widget Reflector naming the widget under the mouse.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "tests/cli/CliSupport.h"
#include "tests/cli/window/CliGameProject.h"

namespace {

using namespace zorv::test;

void WriteFile(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

const char* const kQuad = "v 0 0 0\nv 1 0 0\nv 1 0 1\nf 1 2 3\n";

// Both meshes' saves record the material; the material's neighbourhood lists
// both as referencers, and a re-save naming another material takes one away.
TEST(CliEditorHelpers, AMaterialUsedByTwoMeshesListsBothAsReferencers) {
    Workspace ws;
    const fs::path program = InstallWindowed(ws, ZORV_ENGINE_EXE);
    const fs::path data = ws.root / "Data";
    WriteFile(data / "rock.obj", kQuad);
    WriteFile(data / "cliff.obj", kQuad);
    WriteFile(data / "Stone.zorvmat", "{}");
    WriteFile(data / "Moss.zorvmat", "{}");
    const std::string exec =
        "wait 2;editor.open Data/rock.obj;editor.staticmesh material Data/Stone.zorvmat;editor.staticmesh save;"
        "editor.open Data/cliff.obj;editor.staticmesh material Data/Stone.zorvmat;editor.staticmesh save;"
        "editor.panel Asset Inspector;editor.inspector tab References;wait 1;"
        "editor.inspector references focus Data/Stone.zorvmat;wait 1;"
        "editor.staticmesh material Data/Moss.zorvmat;editor.staticmesh save;"
        "editor.inspector references focus Data/Stone.zorvmat;wait 1;"
        "editor.inspector references focus Data/cliff.obj.meshsettings;wait 1";
    const std::vector<std::string> log = RunForLog(ws, program, {"--window=0,0,960,540", "--frames=16", "--exec=" + exec});
    ASSERT_FALSE(log.empty());
    std::string missing;
    EXPECT_TRUE(ContainsInOrder(
        log,
        {"[Editor] StaticMesh: saved 'Data/rock.obj.meshsettings'", "[Editor] StaticMesh: saved 'Data/cliff.obj.meshsettings'",
         "[App] --exec: editor.inspector references focus Data/Stone.zorvmat -> 3 assets in graph; focus Data/Stone.zorvmat "
         "| -1: Data/cliff.obj.meshsettings Data/rock.obj.meshsettings | 0: Data/Stone.zorvmat",
         "[App] --exec: editor.inspector references focus Data/Stone.zorvmat -> 4 assets in graph; focus Data/Stone.zorvmat "
         "| -1: Data/rock.obj.meshsettings | 0: Data/Stone.zorvmat",
         "[App] --exec: editor.inspector references focus Data/cliff.obj.meshsettings -> 4 assets in graph; focus "
         "Data/cliff.obj.meshsettings | 0: Data/cliff.obj.meshsettings | 1: Data/Moss.zorvmat",
         "[Editor] EditorApp shut down"},
        &missing))
        << missing << "\n" << ExecTrail(log, {"inspector", "StaticMesh"});
}

// A file is shown as its lines, in the language its extension names; one
// over 10 MB is refused with a message and never read, and a folder or bytes
// that are not UTF-8 do not stop the editor.
TEST(CliEditorHelpers, TheTextViewerOpensAFileAndRefusesOneOverTheLimit) {
    Workspace ws;
    const fs::path program = InstallWindowed(ws, ZORV_ENGINE_EXE);
    const fs::path data = ws.root / "Data";
    WriteFile(data / "notes.txt", "first\nsecond\nthird\n");
    WriteFile(data / "odd.txt", std::string("\xff\xfe\xc3\n\x80", 5));
    WriteFile(data / "door.lua", "function open()\nend\n");
    WriteFile(data / "sky.frag", "#version 450\nvoid main() {}\n");
    {
        std::ofstream big(data / "huge.txt", std::ios::binary);
        big.seekp((10 << 20));
        big.put('x');
    }
    fs::create_directories(data / "folder.txt");
    const std::string exec =
        "wait 2;editor.open Data/notes.txt;wait 1;editor.text status;editor.text find third;"
        "editor.open Data/huge.txt;wait 1;editor.text status;editor.text type x;editor.text save;"
        // The typed x is unsaved: the next open asks first, answered Don't Save.
        "editor.open Data/folder.txt;wait 2;editor.confirm 2;wait 3;editor.text status;"
        "editor.open Data/odd.txt;wait 1;editor.text status;"
        "editor.open Data/door.lua;wait 1;editor.text status;editor.open Data/sky.frag;wait 1;editor.text status;wait 1";
    const std::vector<std::string> log = RunForLog(ws, program, {"--window=0,0,960,540", "--frames=30", "--exec=" + exec});
    ASSERT_FALSE(log.empty());
    std::string missing;
    EXPECT_TRUE(ContainsInOrder(
        log,
        {"[App] --exec: editor.open Data/notes.txt -> opened Data/notes.txt",
         "[App] --exec: editor.text status -> Ln 1, Col 1 | Plain Text | 3 lines | Saved",
         "[App] --exec: editor.text find third -> found on line 3",
         "[Editor] TextViewer: not showing 'Data/huge.txt': it is larger than 10485760 bytes; use an external editor",
         "[App] --exec: editor.text status -> Ln 1, Col 1 | Plain Text | 2 lines | Saved",
         "[Editor] TextViewer: 'Data/huge.txt' was not read; not saving over it",
         "[Editor] TextViewer: could not open 'Data/folder.txt': not a regular file",
         "[App] --exec: editor.text status -> Ln 1, Col 1 | Plain Text | 1 lines | Saved",
         "[App] --exec: editor.text status -> Ln 1, Col 1 | Plain Text | 2 lines | Saved",
         "[App] --exec: editor.text status -> Ln 1, Col 1 | Lua | 2 lines | Saved",
         "[App] --exec: editor.text status -> Ln 1, Col 1 | HLSL/GLSL | 2 lines | Saved", "[Editor] EditorApp shut down"},
        &missing))
        << missing << "\n" << ExecTrail(log, {"TextViewer", "editor.text", "editor.open"});
    EXPECT_EQ(fs::file_size(data / "huge.txt"), (10u << 20) + 1);
}

// A save the file refuses is said on screen: in the viewer's status line and
// in a toast that, in a narrow window, is cut into lines rather than run off it.
TEST(CliEditorHelpers, ARefusedTextSaveIsShownInTheStatusLineAndAToast) {
    Workspace ws;
    const fs::path program = InstallWindowed(ws, ZORV_ENGINE_EXE);
    const std::string name = std::string(96, 'n') + ".txt";
    WriteFile(ws.root / "Data" / name, "old");
    fs::permissions(ws.root / "Data" / name, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    const std::string exec = "wait 2;editor.open Data/" + name +
                             ";wait 1;editor.text type new ;editor.text save;wait 2;"
                             "editor.drawn Not saved;editor.drawn read-only;editor.drawn nnnnnnnn;wait 1";
    const std::vector<std::string> log = RunForLog(ws, program, {"--window=0,0,480,360", "--frames=12", "--exec=" + exec});
    fs::permissions(ws.root / "Data" / name, fs::perms::owner_write, fs::perm_options::add);
    ASSERT_FALSE(log.empty());
    std::string missing;
    EXPECT_TRUE(ContainsInOrder(
        log,
        {"[Editor] TextViewer: could not save 'Data/" + name + "': the file or its folder is read-only",
         "[App] --exec: editor.text save -> editor.text: not saved: the file or its folder is read-only",
         "[Editor] EditorApp shut down"},
        &missing))
        << missing << "\n" << ExecTrail(log, {"TextViewer", "editor.text", "editor.drawn"});
    const std::string saved = ExecReply(log, "editor.drawn Not saved");
    EXPECT_NE(saved.find("| Modified | Not saved: the file or its folder is read-only"), std::string::npos) << saved;
    EXPECT_NE(("; " + saved + "; ").find("; Not saved:; "), std::string::npos) << "the toast's first line: " << saved;
    // The cause is on screen twice (status line and toast), and the toast's long
    // file name is drawn over several lines rather than past the window's edge.
    const std::string cause = ExecReply(log, "editor.drawn read-only");
    EXPECT_NE(cause.find(";"), std::string::npos) << cause;
    std::vector<std::string> pieces;
    const std::string names = ExecReply(log, "editor.drawn nnnnnnnn") + "; ";
    for (size_t at = 0, end; (end = names.find("; ", at)) != std::string::npos; at = end + 2)
        if (!names.substr(at).starts_with("Text Viewer")) pieces.push_back(names.substr(at, end - at));
    std::string joined;
    for (const std::string& piece : pieces) joined += piece;
    EXPECT_GE(pieces.size(), 2u) << names;
    EXPECT_NE(joined.find(std::string(80, 'n')), std::string::npos) << names;
    EXPECT_EQ(ReadWholeFile(ws.root / "Data" / name), "old");
}

// The table lists the folder's entries with their type and size cells and, for
// the imported model the registry knows, its id; the kind filter keeps
// folders and the one kind, the search its matches.
TEST(CliEditorHelpers, TheContentBrowsersTableListsEntriesWithTheirColumnsAndKindFilter) {
    Workspace ws;
    const fs::path program = InstallWindowed(ws, ZORV_ENGINE_EXE);
    const fs::path models = ws.root / "Assets" / "Models";
    std::string crate = kQuad;
    crate += "#" + std::string(2047 - crate.size(), 'x') + "\n";
    WriteFile(ws.root / "incoming" / "crate.obj", crate);
    WriteFile(models / "rock.obj", kQuad);
    WriteFile(models / "Stone.zorvmat", "{}");
    WriteFile(models / "door.lua", "return {}\n");
    fs::create_directories(models / "Props");
    const std::string exec =
        "wait 2;editor.import incoming/crate.obj to Assets/Models;editor.import.dialog import;wait 1;"
        "editor.panel Content Browser;wait 2;editor.content view list;editor.content open Models;wait 1;"
        "editor.content table;editor.content filter Materials;wait 1;editor.content table;editor.content filter Meshes;"
        "editor.content search ROCK;wait 1;editor.content table;editor.content search;editor.content filter All;"
        "editor.content open Props;wait 1;editor.content table;wait 1";
    const std::vector<std::string> log = RunForLog(ws, program, {"--window=0,0,1024,576", "--frames=16", "--exec=" + exec});
    ASSERT_FALSE(log.empty());
    const std::string head = "[App] --exec: editor.content table -> ";
    std::string missing;
    EXPECT_TRUE(ContainsInOrder(
        log,
        {head + "6 row(s) in Assets/Models/ | Name, Type, Size, UUID | ",
         head + "3 row(s) in Assets/Models/ | Name, Type, Size, UUID | > .., Folder, ,  | > Props, Folder, ,  |   "
                "Stone.zorvmat, Material, 2 B, ",
         head + "2 row(s) in Assets/Models/ | Name, Type, Size, UUID | > .., Folder, ,  |   rock.obj, Mesh, 32 B, ",
         head + "1 row(s) in Assets/Models/Props/ | Name, Type, Size, UUID | > .., Folder, , ", "[Editor] EditorApp shut down"},
        &missing))
        << missing << "\n" << ExecTrail(log, {"editor.content", "Import"});
    // Every entry in listing order; the imported model has the registry's size and the first 8 hex digits of its id.
    const std::regex all(
        "6 row\\(s\\) in Assets/Models/ \\| Name, Type, Size, UUID \\| > \\.\\., Folder, ,  \\| > Props, Folder, ,  \\|   "
        "Stone\\.zorvmat, Material, 2 B,  \\|   crate\\.obj, Mesh, 2\\.0 KB, [0-9a-f]{8}\\.\\.\\. \\|   door\\.lua, Script, 10 B,  \\|   "
        "rock\\.obj, Mesh, 32 B, $");
    EXPECT_TRUE(std::any_of(log.begin(), log.end(), [&](const std::string& line) { return std::regex_search(line, all); }))
        << ExecTrail(log, {"editor.content table"});
}

// The reflector names the menu bar's item under the mouse; in pick mode the
// next press pins it, and the pin stays after the mouse moves away.
TEST(CliEditorHelpers, TheWidgetReflectorNamesTheHoveredWidgetAndPinsAPickedOne) {
    Workspace ws;
    const fs::path program = InstallWindowed(ws, ZORV_ENGINE_EXE);
    UseGameProject(ws);
    const std::string exec =
        "wait 2;editor.panel Widget Reflector;wait 2;input.mouse 20 10;wait 2;editor.reflector;"
        "editor.reflector pick;wait 2;input.mouse 20 10 left down;wait 2;input.mouse 20 10 left up;wait 2;"
        "input.mouse 500 300;wait 2;editor.reflector;wait 1";
    const std::vector<std::string> log = RunForLog(ws, program, {"--window=0,0,1024,576", "--frames=16", "--exec=" + exec});
    ASSERT_FALSE(log.empty());
    std::string missing;
    // The menu bar's "File" records its label but no kind, so the pin shows "?".
    EXPECT_TRUE(ContainsInOrder(log,
                                {"[App] --exec: editor.reflector -> inspecting |Hovered widget |  Type:   (unknown) |  Label:  File",
                                 "[App] --exec: editor.reflector pick -> pick mode on: the next click pins its target",
                                 "[App] --exec: editor.reflector -> inspecting |Pinned: ? \"File\"  0x",
                                 "[Editor] EditorApp shut down"},
                                &missing))
        << missing << "\n" << ExecTrail(log, {"editor.reflector"});
    const std::regex hovered(
        "inspecting \\|Hovered widget \\|  Type:   \\(unknown\\) \\|  Label:  File \\|  ID:     (0x[0-9A-F]{8}) \\|  State:  "
        "hovered  \\|Last item \\|  Rect:    \\([0-9]+, [0-9]+\\)  [0-9]+ x [0-9]+ \\|  Hovered: (yes|no) \\|Mouse \\|  Pos: "
        "\\(20, 10\\) \\|  Btns: L0 R0 M0$");
    const std::regex pinned(
        "inspecting \\|Pinned: \\? \"File\"  (0x[0-9A-F]{8}) \\|Hovered widget \\|  \\(none\\) \\|Last item .*\\|Mouse \\|  "
        "Pos: \\(500, 300\\) \\|  Btns: L0 R0 M0$");
    std::string hoveredId, pinnedId;
    for (const std::string& line : log) {
        std::smatch m;
        if (std::regex_search(line, m, hovered)) hoveredId = m[1];
        if (std::regex_search(line, m, pinned)) pinnedId = m[1];
    }
    EXPECT_FALSE(hoveredId.empty()) << ExecTrail(log, {"editor.reflector"});
    EXPECT_EQ(pinnedId, hoveredId) << "the pin is the item that was under the mouse";
}

}  // namespace
