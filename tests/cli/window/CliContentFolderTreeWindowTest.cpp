// The content browser's folder tree menu in the running editor, driven from
// "--exec": a new folder (reused when it exists), delete after confirmation,
// rename through the asset mover with the references that name the folder
// rewritten, show in the file manager and copy path; the root offers neither
// rename nor delete, and only folders of the tree have a menu.

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/cli/CliSupport.h"
#include "tests/cli/window/CliGameProject.h"

namespace {

using namespace zorv::test;
using nlohmann::json;

// The parent folders are created first because an ofstream does not make them. Binary mode keeps
// the bytes as given, which the whole-file comparisons at the end of the test rely on.
void WriteFile(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// A single editor run carries out the whole list of commands, so each one starts from what the
// earlier ones left: the new folder is made, reused and then deleted, and Props is known as Crates
// from the rename on. The log is checked first, then the files on disk.
TEST(CliContentFolderTreeWindow, TheTreesMenuReachesTheRealOperations) {
    Workspace ws;
    const fs::path program = InstallWindowed(ws, ZORV_ENGINE_EXE);
    UseGameProject(ws);
    const fs::path game = ws.root / "projects" / "Game";
    // The content only has to be recognisable after the move, so one line is enough.
    WriteFile(game / "Assets" / "Models" / "Props" / "crate.obj", "o crate\n");
    // This scene holds the reference through the Props folder that the rename has to rewrite.
    WriteFile(game / "Scenes" / "Main.scene", R"({"entities": [{"MeshAsset": "projects/Game/Assets/Models/Props/crate.obj"}]})");
    // The stubs write down the arguments they are called with, so the request to the file manager
    // can be read back as text.
    WriteArgumentRecorder(ws.root / "stubs" / "dbus-send", ws.root / "dbus.txt");
    WriteArgumentRecorder(ws.root / "stubs" / "xdg-open", ws.root / "opened.txt");
    // The environment has to be complete before the run below, which starts the editor with it.
    ws.extraEnv["PATH"] = ws.PathWith(ws.root / "stubs");
    // Nothing here creates a socket at this path, so a client that follows the variable does not
    // reach the desktop's own session bus.
    ws.extraEnv["DBUS_SESSION_BUS_ADDRESS"] = "unix:path=" + (ws.root / "no-bus").string();

    // The trailing slash lets a child's name be appended directly. The commands name folders both
    // with and without a closing slash, and the expected replies show that both forms are taken.
    const std::string m = "projects/Game/Assets/Models/";
    // Delete and rename take two commands each: the menu item only asks, and "confirm" or "rename
    // Crates" answers, so the pairs must stay together. "projects/Game/../" leads to a directory
    // that exists on disk but is not a folder of the tree, so it must be refused.
    const std::string exec = "wait 2;editor.panel Content Browser;wait 2;"
                             "editor.content folder projects/Game/ menu;"
                             "editor.content folder " + m + " menu;"
                             "editor.content folder " + m + " do New Folder;"
                             "editor.content folder " + m + " do New Folder;"
                             "editor.content folder " + m + "NewFolder do Delete Folder...;"
                             "editor.content confirm;"
                             "editor.content folder " + m + "NewFolder/ menu;"
                             "editor.content folder projects/Game/ do Delete Folder...;"
                             "editor.content folder " + m + "Props/ do Rename Folder...;"
                             "editor.content rename Crates;"
                             "editor.content folder " + m + "Crates/ do Copy Path;"
                             "editor.content folder " + m + "Crates/ do Show in Folder;"
                             "editor.content folder projects/Game/../ menu;"
                             "editor.content folder " + m + "crate.obj menu";
    const std::vector<std::string> log = RunForLog(ws, program, {"--window=0,0,1024,576", "--frames=20", "--exec=" + exec});
    ASSERT_FALSE(log.empty());
    std::string missing;
    // New Folder is asked for twice and gives the same reply twice, but the "Created folder" line
    // is expected only ahead of the first, as the second finds the folder there. The last line
    // shows the tree's form of a path: "crate.obj" was typed without a slash and is reported as
    // "crate.obj/".
    EXPECT_TRUE(ContainsInOrder(
                    log,
                    {"[App] --exec: editor.content folder projects/Game/ menu -> menu of projects/Game/: [New Folder] - "
                     "[Show in Folder] [Copy Path]",
                     "[App] --exec: editor.content folder " + m + " menu -> menu of " + m +
                         ": [New Folder] [Rename Folder...] [Delete Folder...] - [Show in Folder] [Copy Path]",
                     "[Editor] Created folder: " + m + "NewFolder",
                     "[App] --exec: editor.content folder " + m + " do New Folder -> created folder " + m + "NewFolder",
                     "[App] --exec: editor.content folder " + m + " do New Folder -> created folder " + m + "NewFolder",
                     "[App] --exec: editor.content folder " + m + "NewFolder do Delete Folder... -> asks to delete " + m +
                         "NewFolder (editor.content confirm | cancel)",
                     "[App] --exec: editor.content confirm -> deleted " + m + "NewFolder",
                     "[App] --exec: editor.content folder " + m + "NewFolder/ menu -> no folder " + m + "NewFolder/ in the tree",
                     "[App] --exec: editor.content folder projects/Game/ do Delete Folder... -> no item Delete Folder... in the "
                     "menu of projects/Game/",
                     "[App] --exec: editor.content folder " + m + "Props/ do Rename Folder... -> asks for a new name for " + m +
                         "Props (editor.content rename <name> | cancel)",
                     "[App] --exec: editor.content rename Crates -> moved " + m + "Props to " + m + "Crates",
                     "[App] --exec: editor.content folder " + m + "Crates/ do Copy Path -> clipboard: " + m + "Crates",
                     "[App] --exec: editor.content folder " + m + "Crates/ do Show in Folder -> shown " + m + "Crates",
                     "[App] --exec: editor.content folder projects/Game/../ menu -> no folder projects/Game/../ in the tree",
                     "[App] --exec: editor.content folder " + m + "crate.obj menu -> no folder " + m + "crate.obj/ in the tree"},
                    &missing))
        << missing << "\n"
        << ExecTrail(log, {"Content Browser", "Created folder", "AssetMover"});

    // The replies tell what the editor claims; these checks look at what it did on disk.
    const fs::path models = game / "Assets" / "Models";
    EXPECT_FALSE(fs::exists(models / "NewFolder"));
    // A copy instead of a move would leave the old folder behind and fail here.
    EXPECT_FALSE(fs::exists(models / "Props"));
    EXPECT_EQ(ReadWholeFile(models / "Crates" / "crate.obj"), "o crate\n");
    // The whole text is compared, so the rewrite may change the folder's name in the reference and
    // nothing else in the scene.
    EXPECT_EQ(ReadWholeFile(game / "Scenes" / "Main.scene"),
              R"({"entities": [{"MeshAsset": "projects/Game/Assets/Models/Crates/crate.obj"}]})")
        << "the scene's reference follows the folder";
    // The recorder is a process of its own, so its file is waited for rather than read at once.
    const std::string asked = AwaitFile(ws.root / "dbus.txt");
    // The recorded arguments stand one to a line. The newline after the path makes the match
    // exact: a request for Crates/crate.obj would not pass for one that shows Crates.
    EXPECT_NE(asked.find("org.freedesktop.FileManager1.ShowItems\narray:string:file://" + (models / "Crates").string() + "\n"),
              std::string::npos)
        << asked;
}

}  // namespace
