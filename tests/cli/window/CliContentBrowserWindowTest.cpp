// The content browser, the Assets menu and the Collections window in the
// running editor, driven from "--exec": listing, navigating, searching and
// filtering a project's folders, new folders and assets of every kind under
// free names, the context menu's duplicate, copy path, show in folder and
// delete (none of them on ".."), and a collection edited and saved.

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>
#include <stb_image_write.h>

#include "tests/cli/CliSupport.h"
#include "tests/cli/window/CliGameProject.h"

namespace {

using namespace zorv::test;
using nlohmann::json;

// Creates missing parent folders and replaces what was there. The tests also lean on the first
// part: a folder made for one file is then there for the links, images or further files put beside
// it by other means.
void WriteFile(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}


// A stand-in that records its arguments like WriteArgumentRecorder, then fails.
void WriteFailingRecorder(const fs::path& program, const fs::path& record) {
    // The script writes one argument a line and then exits with 1, so a test can see both that it
    // was called and how the caller takes the failure. The record's path stands in single quotes
    // in the script and so must not contain one.
    fs::create_directories(program.parent_path());
    std::ofstream(program) << "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" << record.string() << "'\nexit 1\n";
    // Sets the mode to 0700, which makes the script executable. The stream above is closed by
    // then, as it ends with its statement.
    fs::permissions(program, fs::perms::owner_all);
}

// Relative to the workspace, as the editor prints paths. The slash at the end lets a file name be
// appended directly, and it makes parent_path() give the Models folder itself, not the one above.
const char* const kModels = "projects/Game/Assets/Models/";

// One long run covers the browser, the Assets menu and the collections, so later commands build on
// the state left by earlier ones: the folder, the search, the filter and the selection all carry
// over. A command put in the middle can change what the following ones act on.
TEST(CliContentBrowserWindow, ListsNavigatesCreatesAndActsOnEntriesThroughTheRunningEditor) {
    Workspace ws;
    const fs::path program = InstallWindowed(ws, ZORV_ENGINE_EXE);
    UseGameProject(ws);
    const fs::path models = ws.root / kModels;
    // Four files and the Props folder, which the first listing shows as 6 entries, "../" included.
    // rock.png and Rock.obj differ in case and kind, so the search and the filter can each be seen
    // at work.
    WriteFile(models / "rock.png", "png bytes");
    WriteFile(models / "Rock.obj", "o rock\n");
    WriteFile(models / "tree.lua", "return {}\n");
    // The quote and the comma both need escaping when this path is passed on, which the check of
    // dbus.txt below relies on.
    WriteFile(models / "it's,odd.png", "quoted");
    fs::create_directories(models / "Props");
    // The one file that mentions rock.png, so "Find References" must come back with exactly 1
    // reference in 1 file.
    WriteFile(ws.root / "projects" / "Game" / "Scenes" / "Main.zorvscene", R"({"entities": [{"mesh": "Assets/Models/rock.png"}]})");
    WriteArgumentRecorder(ws.root / "stubs" / "dbus-send", ws.root / "dbus.txt");
    WriteArgumentRecorder(ws.root / "stubs" / "xdg-open", ws.root / "opened.txt");
    ws.extraEnv["PATH"] = ws.PathWith(ws.root / "stubs");
    ws.extraEnv["DBUS_SESSION_BUS_ADDRESS"] = "unix:path=" + (ws.root / "no-bus").string();
    WriteArgumentRecorder(ws.root / "tools" / "Zorvdeck", ws.root / "zorvdeck.txt");
    ws.extraEnv["ZORVDECK_EXE"] = (ws.root / "tools" / "Zorvdeck").string();

    // "Duplicate" moves the selection to the copy, so "Copy Path", "Show in Folder" and
    // "Delete..." that follow act on rock_copy.png and leave rock.png alone. The search and the
    // filter are cleared before "..", since a leftover filter would hide entries from the later
    // steps.
    const std::string exec =
        "wait 2;editor.panel Content Browser;wait 2;editor.content getmore;editor.content back;editor.content open Assets;"
        "editor.content open Models;editor.content list;editor.content crumbs;editor.content search ROCK;"
        "editor.content filter Textures;editor.content list;editor.content search;editor.content filter All;"
        "editor.content select ..;editor.content menu;editor.content do Delete Folder...;"
        "editor.content select rock.png;editor.content do Find References;editor.content do Duplicate;editor.content do Copy Path;"
        "editor.content do Show in Folder;editor.content do Delete...;wait 1;editor.content confirm;"
        "editor.content select it's,odd.png;editor.content do Show in Folder;"
        "editor.content crumb Assets;editor.content newfolder;editor.content newfolder;"
        "editor.content create Lua Script;editor.content create Lua Script;editor.content create Scene;"
        "editor.content create Material Instance;editor.content create Physical Material;"
        "editor.content create Behavior Tree;editor.content create UI Widget;wait 1;editor.assets create Lua Script;"
        "editor.create 2;editor.create 99;editor.content list;editor.assets validate;"
        "editor.panel Collections;wait 1;editor.collections new Props;"
        "editor.collections add-selected projects/Game/Assets/Models/rock.png;"
        "editor.collections add-selected projects/Game/Assets/Models/rock.png;editor.collections list;"
        "editor.collections save;editor.collections list";
    const std::vector<std::string> log = RunForLog(ws, program, {"--window=0,0,1024,576", "--frames=30", "--exec=" + exec});
    ASSERT_FALSE(log.empty());
    const std::string trail = ExecTrail(log, {"Content Browser", "CreateNewAsset", "collection"});
    const std::string m = kModels;
    std::string missing;
    // The counts include "../": searching ROCK shows it with Rock.obj and rock.png, 3 in all, and
    // the Textures filter on top of that leaves 2. The script names show that the browser and the
    // Assets menu share one rule for free names, as the third script becomes NewScript_2.lua.
    EXPECT_TRUE(ContainsInOrder(
                    log,
                    {"[App] --exec: editor.content getmore -> asked Zorvdeck for more assets",
                     "[App] --exec: editor.content back -> Go Back is disabled at the root projects/Game/",
                     "[App] --exec: editor.content open Models -> current folder " + m + " (4 file(s))",
                     "[App] --exec: editor.content list -> 6 shown in " + m + ": ../ Props/ Rock.obj it's,odd.png rock.png tree.lua",
                     "[App] --exec: editor.content crumbs -> projects / Game / Assets / Models",
                     "[App] --exec: editor.content search ROCK -> search 'ROCK': 3 shown",
                     "[App] --exec: editor.content filter Textures -> filter Textures: 2 shown",
                     "[App] --exec: editor.content list -> 2 shown in " + m + ": ../ rock.png",
                     "[App] --exec: editor.content menu -> menu of " + m + "..: [Open]",
                     "[App] --exec: editor.content do Delete Folder... -> no item Delete Folder... in the menu of " + m + "..",
                     "[App] --exec: editor.content do Find References -> 1 reference(s) to " + m + "rock.png in 1 file(s) "
                     "(listed in the Output Log)",
                     "[App] --exec: editor.content do Duplicate -> duplicated " + m + "rock.png as " + m + "rock_copy.png",
                     "[App] --exec: editor.content do Copy Path -> clipboard: " + m + "rock_copy.png",
                     "[App] --exec: editor.content do Show in Folder -> shown " + m + "rock_copy.png",
                     "[App] --exec: editor.content do Delete... -> asks to delete " + m + "rock_copy.png",
                     "[App] --exec: editor.content confirm -> deleted " + m + "rock_copy.png",
                     "[App] --exec: editor.content crumb Assets -> current folder projects/Game/Assets/ (0 file(s))",
                     "[App] --exec: editor.content newfolder -> created folder projects/Game/Assets/NewFolder",
                     "[App] --exec: editor.content newfolder -> created folder projects/Game/Assets/NewFolder_1",
                     "[App] --exec: editor.content create Lua Script -> created projects/Game/Assets/NewScript.lua",
                     "[App] --exec: editor.content create Lua Script -> created projects/Game/Assets/NewScript_1.lua",
                     "[App] --exec: editor.content create Scene -> created projects/Game/Assets/NewScene.zorvscene",
                     "[App] --exec: editor.content create Material Instance -> created projects/Game/Assets/NewMaterialInstance.matinst",
                     "[App] --exec: editor.content create Physical Material -> created projects/Game/Assets/NewPhysicalMaterial.zorvphysm",
                     "[App] --exec: editor.content create Behavior Tree -> created projects/Game/Assets/NewBehaviorTree.zorvbt",
                     "[App] --exec: editor.content create UI Widget -> created projects/Game/Assets/NewWidget.zorvwidget",
                     "[App] --exec: editor.assets create Lua Script -> created projects/Game/Assets/NewScript_2.lua",
                     "[App] --exec: editor.create 2 -> created projects/Game/Assets/NewDataTable.zorvtable",
                     "[App] --exec: editor.create 99 -> unknown kind 99",
                     "[App] --exec: editor.assets validate -> Validation: ",
                     "[App] --exec: editor.collections new Props -> created collection Props",
                     "[App] --exec: editor.collections list -> 1 collection(s): Props (2) [unsaved]",
                     "[App] --exec: editor.collections save -> saved projects/Game/Editor/collections.json",
                     "[App] --exec: editor.collections list -> 1 collection(s): Props (2)",
                     "[Editor] EditorApp shut down"},
                    &missing))
        << missing << "\n" << trail;
    EXPECT_TRUE(ContainsAny(log, "/Scenes/Main.zorvscene")) << "the referring file is listed in the log";
    // The index counts from 0, so 2 is the third listing, taken in Assets after the new files were
    // made. The first two listed Models.
    const std::string listed = ExecReply(log, "editor.content list", 2);
    for (const char* name : {"NewFolder/", "NewFolder_1/", "NewScript.lua", "NewScene.zorvscene", "NewWidget.zorvwidget"})
        EXPECT_NE(listed.find(std::string(" ") + name), std::string::npos) << name << " in " << listed;

    const fs::path assets = ws.root / "projects" / "Game" / "Assets";
    EXPECT_TRUE(fs::is_directory(assets / "NewFolder_1"));
    EXPECT_FALSE(fs::exists(models / "rock_copy.png"));
    // The original still has its bytes, so the deletion reached the copy alone.
    EXPECT_EQ(ReadWholeFile(models / "rock.png"), "png bytes");
    EXPECT_EQ(ReadWholeFile(assets / "NewScene.zorvscene"), "{\n  \"version\": 2,\n  \"entities\": []\n}\n");
    // NewScript_1 is the name the file really got, not the template's default, so the first line
    // shows that the free name is chosen before the contents are written.
    const std::string script = ReadWholeFile(assets / "NewScript_1.lua");
    EXPECT_EQ(script.substr(0, script.find('\n')), "-- NewScript_1");
    for (const char* saved : {"NewMaterialInstance.matinst", "NewPhysicalMaterial.zorvphysm", "NewBehaviorTree.zorvbt"})
        EXPECT_GT(fs::file_size(assets / saved), 0u) << saved;
    // The file manager was asked over the bus, the quote and the comma escaped; no folder was opened.
    const std::string prefix = "--session\n--print-reply\n--reply-timeout=2000\n--dest=org.freedesktop.FileManager1\n"
                               "/org/freedesktop/FileManager1\norg.freedesktop.FileManager1.ShowItems\n";
    // "Show in Folder" ran twice, and the record holds the later call, the one for "it's,odd.png".
    // The comma becomes %2C because dbus-send separates the elements of an array by commas and
    // would otherwise see two paths.
    EXPECT_EQ(AwaitFile(ws.root / "dbus.txt"),
              prefix + "array:string:file://" + (ws.root / kModels).string() + "it%27s%2Codd.png\nstring:\n");
    EXPECT_FALSE(fs::exists(ws.root / "opened.txt"));
    // No pack here: the launcher is asked for every pack.
    EXPECT_EQ(AwaitFile(ws.root / "zorvdeck.txt"), "--show-assets=\n");
    // Compares the text, so the two-space indent and the alphabetical order of the keys count too.
    // rock.png stands there twice because "add-selected" was run twice and keeps repeats, matching
    // the "Props (2)" in the replies.
    EXPECT_EQ(ReadWholeFile(ws.root / "projects" / "Game" / "Editor" / "collections.json"),
              json({{"collections", json::array({{{"assets", {m + "rock.png", m + "rock.png"}}, {"name", "Props"}}})}})
                  .dump(2));
}

TEST(CliContentBrowserWindow, ShowInFolderFallsBackToOpeningTheFolderWithoutAnAnsweringBus) {
    enum class Bus { Answers, Fails, None };
    struct Case {
        const char* name;
        Bus bus;
    };
    const Case cases[] = {{"the file manager answers", Bus::Answers}, {"the bus call fails", Bus::Fails}, {"no session bus", Bus::None}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Workspace ws;
        const fs::path program = InstallWindowed(ws, ZORV_ENGINE_EXE);
        UseGameProject(ws);
        WriteFile(ws.root / kModels / "rock.png", "png");
        if (c.bus == Bus::Fails) WriteFailingRecorder(ws.root / "stubs" / "dbus-send", ws.root / "dbus.txt");
        else WriteArgumentRecorder(ws.root / "stubs" / "dbus-send", ws.root / "dbus.txt");
        WriteArgumentRecorder(ws.root / "stubs" / "xdg-open", ws.root / "opened.txt");
        ws.extraEnv["PATH"] = ws.PathWith(ws.root / "stubs");
        // The programs get a bus address that leads nowhere unless a test says otherwise; none is an empty one.
        ws.extraEnv["DBUS_SESSION_BUS_ADDRESS"] = c.bus == Bus::None ? std::string() : "unix:path=" + (ws.root / "no-bus").string();
        const std::string exec =
            "wait 2;editor.content.folders open Assets/Models;editor.content select rock.png;editor.content do Show in Folder";
        const std::vector<std::string> log = RunForLog(ws, program, {"--window=0,0,800,450", "--frames=8", "--exec=" + exec});
        ASSERT_FALSE(log.empty());
        EXPECT_EQ(ExecReply(log, "editor.content do Show in Folder"), std::string("shown ") + kModels + "rock.png")
            << ExecTrail(log);
        if (c.bus == Bus::Answers) {
            EXPECT_NE(AwaitFile(ws.root / "dbus.txt").find("rock.png"), std::string::npos);
            // Looked at after waiting for the bus record, so the call had been made by then: a
            // file manager that answers must not bring up a second window.
            EXPECT_FALSE(fs::exists(ws.root / "opened.txt"));
        } else {
            // The folder is opened, not the file. kModels ends in a slash, so parent_path() only
            // takes that off and the expected argument ends in "Assets/Models".
            EXPECT_EQ(AwaitFile(ws.root / "opened.txt"), (ws.root / kModels).parent_path().string() + "\n");
            // Tells the two fallbacks apart: after a failed call the record exists, while without
            // a bus dbus-send must not have been started at all.
            EXPECT_EQ(fs::exists(ws.root / "dbus.txt"), c.bus == Bus::Fails);
        }
    }
}

// The grid view shows a picture of each model and image, made on the CPU one
// a frame and kept until its file changes; a file that is not what its name
// says, and any other kind, keeps the plain tile.
TEST(CliContentBrowserWindow, TheGridViewDrawsAPictureOfEachModelAndImage) {
    Workspace ws;
    const fs::path program = InstallWindowed(ws, ZORV_ENGINE_EXE);
    UseGameProject(ws);
    const fs::path models = ws.root / kModels;
    // A small valid model of four points and three triangles, enough for a picture. Writing it
    // also creates the Models folder, which the image writer below needs and does not make itself.
    WriteFile(models / "crate.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nv 0 0 1\nf 1 2 3\nf 1 3 4\nf 1 2 4\n");
    // 8 x 8 pixels of 4 bytes each make 256 bytes, all set to 200. The last argument of the writer
    // is the length of a row in bytes, 8 * 4 = 32, and a result of 0 means that it failed.
    const std::vector<unsigned char> red(8 * 8 * 4, 200);
    ASSERT_NE(stbi_write_png((models / "bark.png").c_str(), 8, 8, 4, red.data(), 8 * 4), 0);
    // Has an image's extension but no image data, so it shows that a picture depends on the
    // contents. With notes.txt it makes up the two of the four files that must stay without one.
    WriteFile(models / "fake.png", "not a picture");
    WriteFile(models / "notes.txt", "text");
    // The thumbnails are counted three times: before the grid was shown, after a wait long enough
    // for two pictures at one a frame, and back in the list view.
    const std::string exec =
        "wait 2;editor.panel Content Browser;editor.content.folders open Assets/Models;editor.content thumbnails;"
        "editor.content view grid;wait 6;editor.content thumbnails;editor.content view list;editor.content thumbnails";
    const std::vector<std::string> log = RunForLog(ws, program, {"--window=0,0,1024,576", "--frames=12", "--exec=" + exec});
    ASSERT_FALSE(log.empty());
    const std::string m = kModels;
    std::string missing;
    // 0, then 2, then 2 again: pictures are not made until the grid asks for them, and leaving the
    // grid does not throw them away.
    EXPECT_TRUE(ContainsInOrder(log,
                                {"[App] --exec: editor.content thumbnails -> 0 thumbnail(s) in " + m,
                                 "[App] --exec: editor.content view grid -> view grid (thumbnail size 80)",
                                 "[App] --exec: editor.content thumbnails -> 2 thumbnail(s) in " + m,
                                 "[App] --exec: editor.content thumbnails -> 2 thumbnail(s) in " + m},
                                &missing))
        << missing << "\n" << ExecTrail(log, {"Content Browser", "image"});
}

// Every extension of a file kind shows that kind's type in the table view and
// passes its group's filter, the kind's second names too; a name no kind has is a plain file.
TEST(CliContentBrowserWindow, EachFileShowsItsKindsTypeInTheTableAndItsGroupsFilter) {
    Workspace ws;
    const fs::path program = InstallWindowed(ws, ZORV_ENGINE_EXE);
    UseGameProject(ws);
    const fs::path models = ws.root / kModels;
    // Mostly second names of their kinds, such as .jpeg and .datatable. The bytes are not valid
    // for any of them, so the type can come from the name alone.
    for (const char* name : {"a.verse", "hit.flac", "old.material", "photo.jpeg", "sky.hdr", "stats.datatable"})
        WriteFile(models / name, "bytes");
    const std::string exec =
        "wait 2;editor.panel Content Browser;editor.content.folders open Assets/Models;editor.content types;"
        "editor.content table;editor.content filter Sounds;editor.content list;editor.content filter Textures;editor.content list";
    const std::vector<std::string> log = RunForLog(ws, program, {"--window=0,0,1024,576", "--frames=10", "--exec=" + exec});
    ASSERT_FALSE(log.empty());
    const std::string m = kModels;
    std::string missing;
    // old.material belongs to no kind and gets the plain File type. The listings count "../" as
    // well, so the 3 under Textures are two images and the way up.
    EXPECT_TRUE(ContainsInOrder(log,
                                {"[App] --exec: editor.content types -> types in " + m +
                                     ": a.verse Script 6, hit.flac Sound 4, old.material File 0, photo.jpeg Texture 2, "
                                     "sky.hdr Texture 2, stats.datatable Data Table 11",
                                 "[App] --exec: editor.content list -> 2 shown in " + m + ": ../ hit.flac",
                                 "[App] --exec: editor.content list -> 3 shown in " + m + ": ../ photo.jpeg sky.hdr"},
                                &missing))
        << missing << "\n" << ExecTrail(log, {"Content Browser"});
    const std::string table = ExecReply(log, "editor.content table");
    // Each fragment runs from the name through the comma after the type, so the type's cell has to
    // match in full and stand right next to its name.
    for (const char* cells : {"photo.jpeg, Texture, ", "hit.flac, Sound, ", "a.verse, Script, ", "old.material, File, "})
        EXPECT_NE(table.find(cells), std::string::npos) << cells << " in " << table;
}

// The grid's tiles as the browser reports them: its window's left and right
// edges, then each tile's and its name's.
struct GridTile {
    std::string name;
    // Horizontal positions in the same coordinates as the window's edges. ParseGrid fills this
    // struct by position, so the order of the fields has to match the order of the numbers in the
    // reply.
    int left, right, nameLeft, nameRight;
};
struct GridReply {
    // Stays at zero, with no tiles, when the reply cannot be read; the tests then stop at their
    // check of the number of tiles.
    int left = 0, right = 0;
    std::vector<GridTile> tiles;
};
// Reads the window's edges first, then each tile in the order given. From "notes.txt 12..92 (name
// 20..84)" it makes a tile with left 12, right 92, nameLeft 20 and nameRight 84.
GridReply ParseGrid(const std::string& reply) {
    GridReply grid;
    std::smatch window;
    if (!std::regex_search(reply, window, std::regex(R"(in the window (-?\d+)\.\.(-?\d+))"))) return grid;
    grid.left = std::stoi(window[1]);
    grid.right = std::stoi(window[2]);
    // A name is taken as a run without spaces, commas or colons, so files for a grid test need
    // names without them. The minus signs are allowed because a tile or name may start left of the
    // origin. The expression is a named object because the iterator below keeps referring to it.
    const std::regex tile(R"(([^ ,:]+) (-?\d+)\.\.(-?\d+) \(name (-?\d+)\.\.(-?\d+)\))");
    for (std::sregex_iterator it(reply.begin(), reply.end(), tile), end; it != end; ++it) {
        const std::smatch& m = *it;
        grid.tiles.push_back({m[1], std::stoi(m[2]), std::stoi(m[3]), std::stoi(m[4]), std::stoi(m[5])});
    }
    return grid;
}

// The browser's dock splitter dragged wide, then narrow: wide, a row holds as
// many whole tiles as fit; narrower than a tile, the one column's tiles shrink
// to the pane. Every tile and every line of its name lies inside the window.
TEST(CliContentBrowserWindow, ANarrowBrowserKeepsEveryTileAndNameInsideItsWindow) {
    Workspace ws;
    const fs::path program = InstallWindowed(ws, ZORV_ENGINE_EXE);
    UseGameProject(ws);
    const fs::path models = ws.root / kModels;
    // Four files and the "../" tile give the 5 tiles expected below. The long name has to wrap to
    // stay under its tile, the more so once the tile shrinks.
    for (const char* name : {"crate.obj", "a_rather_long_file_name_for_a_narrow_grid.txt", "notes.txt", "tree.lua"})
        WriteFile(models / name, "v 0 0 0\n");
    // Builds one drag at height 470: move, press, go halfway, go to the end, release, with waits
    // between. drag(390, 700) passes through 545, so the splitter sees movement while the button
    // is held. The text ends in a semicolon, so a command can follow directly.
    const auto drag = [](int from, int to) {
        const std::string at = " 470;wait 1;input.mouse ";
        return "input.mouse " + std::to_string(from) + at + std::to_string(from) + " 470 left down;wait 1;input.mouse " +
               std::to_string((from + to) / 2) + at + std::to_string(to) + at + std::to_string(to) + " 470 left up;wait 2;";
    };
    // The browser starts docked at the bottom left, its splitter with the Console at x 390.
    const std::string exec = "wait 2;editor.panel Content Browser;editor.content.folders open Assets/Models;"
                             "editor.content view grid;wait 2;" + drag(390, 700) + "editor.content grid;" + drag(700, 170) +
                             "editor.content grid;editor.textclash";
    // The second drag starts at 700, where the first left the splitter; changing one end means
    // changing the other. The waits add up to 16, below the 24 given as the number of frames.
    const std::vector<std::string> log = RunForLog(ws, program, {"--window=0,0,1024,576", "--frames=24", "--exec=" + exec});
    ASSERT_FALSE(log.empty());
    // The two "editor.content grid" replies are told apart by their index: 0 after the drag to the
    // right, 1 after the drag back.
    const GridReply wide = ParseGrid(ExecReply(log, "editor.content grid", 0));
    const GridReply narrow = ParseGrid(ExecReply(log, "editor.content grid", 1));
    ASSERT_EQ(wide.tiles.size(), 5u) << ExecTrail(log);
    ASSERT_EQ(narrow.tiles.size(), 5u) << ExecTrail(log);
    // The limits leave some room around the splitter's targets of 700 and 170, for borders and the
    // like, but a drag that missed the splitter would fail one of them.
    EXPECT_GE(wide.right - wide.left, 650) << "the drag widened the browser";
    EXPECT_LE(narrow.right - narrow.left, 180) << "and then narrowed it";
    // Tiles in the same column share a left edge, so the number of different edges is the number
    // of columns.
    std::set<int> wideLefts, narrowLefts;
    for (const GridTile& t : wide.tiles) {
        wideLefts.insert(t.left);
        EXPECT_EQ(t.right - t.left, 80) << t.name << ": full size where it fits";
    }
    // Five tiles of 80 need 400, well within a window at least 650 wide, so five different left
    // edges mean a single row.
    EXPECT_EQ(wideLefts.size(), 5u) << "one row holds every tile that fits";
    for (const GridTile& t : narrow.tiles) {
        narrowLefts.insert(t.left);
        EXPECT_LT(t.right - t.left, 80) << t.name << ": shrunk to the pane";
        // A lower limit as well, so that a tile shrunk to almost nothing does not pass as fitting.
        EXPECT_GT(t.right - t.left, 20) << t.name;
    }
    EXPECT_EQ(narrowLefts.size(), 1u) << "one column";
    // Checked at both widths, with each tile measured against the window of its own reply, since
    // the edges differ between the two.
    for (const GridReply* grid : {&wide, &narrow}) {
        for (const GridTile& t : grid->tiles) {
            SCOPED_TRACE(t.name);
            EXPECT_GE(t.left, grid->left);
            EXPECT_LE(t.right, grid->right) << "the tile lies inside the window";
            EXPECT_LE(t.nameRight, t.right) << "its name's lines stay under it";
        }
    }
    // No word over another, outside its widget or past the window, and no tile's name cut short; the
    // narrow folder pane's own cuts are the text clash window test's to count.
    const std::string clashes = ExecReply(log, "editor.textclash");
    // Each fragment belongs to one kind of clash in the reply, and none may occur anywhere in the
    // window, not just in the browser.
    for (const char* kind : {"\" over \"", "\" outside its widget at ", "\" past the display at "})
        EXPECT_EQ(clashes.find(kind), std::string::npos) << clashes;
    // The name is searched for with its quotes, so a cut text elsewhere that merely contains it
    // does not count against the tile.
    for (const GridTile& t : narrow.tiles) EXPECT_EQ(clashes.find("\"" + t.name + "\" cut short"), std::string::npos) << clashes;
}

}  // namespace
