// The World Streaming window in the running editor, driven from "--exec": it
// lists the project's cell files with their entity counts, New Cell Here makes
// the cell under the viewport camera and the editor opens it, saved settings
// land in the project file and restart (or stop) the running streaming, and a
// folder that cannot be made is reported.

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/cli/CliSupport.h"
#include "tests/cli/hostile/NamedFileCases.h"
#include "tests/cli/window/CliGameProject.h"

namespace {

using namespace zorv::test;
using nlohmann::json;

TEST(CliWorldStreamingWindow, TheWindowEditsTheProjectsStreamingAndMakesAndOpensCells) {
    // The script goes through the settings in stages: as loaded (100 m, on), saved at 50 m, saved
    // again as off, and last edited without a save. The log shows what the running streaming did
    // at each stage, and the files show what was kept.
    Workspace ws;
    const fs::path program = InstallWindowed(ws, ZORV_ENGINE_EXE);
    const fs::path cells = ws.root / "Cells";
    fs::create_directories(cells);
    // Two entities, which the state reply must show as "(0, 0)   2 entities".
    std::ofstream(cells / "cell_0_0.json")
        << R"({"version": 1, "entities": [{"id": 0, "Name": "A"}, {"id": 1, "Name": "B"}]})";
    const fs::path projectFile = ws.root / "Workspace.zorvproj";
    std::ofstream(projectFile) << json({{"name", "Workspace"},
                                        {"settings",
                                         {{"worldStreaming",
                                           {{"enabled", true}, {"cellFolder", cells.string()}, {"cellSize", 100.0},
                                            {"ringRadius", 1}}}}}})
                                      .dump();
    ReopenWorkspaceProject(ws);
    // A regular file with this name means that blocker/Cells can't be created as a folder, which
    // forces the failure the last "newcell" must report.
    std::ofstream(ws.root / "blocker") << "a file where a folder would go";

    // The camera is sent to x 250, z 250, and 250 / 100 is 2.5, so with 100 m cells it stands in
    // cell (2, 2).
    const std::string made = (cells / "cell_2_2.json").string();
    // The same cell name is expected here because the script sets the size back to 100 before this
    // attempt. At the size of 1 saved just before, the camera at 250 would be in another cell.
    const std::string blocked = (ws.root / "blocker" / "Cells" / "cell_2_2.json").string();
    // A size of 0.2 is raised to 1, as the later state reply and the project file both show. The
    // second of the two saves in a row has nothing left to write and must say so. The final folder
    // and size are never saved, yet "newcell" already uses them, so the button follows the edited
    // settings and not the stored ones.
    const std::string exec =
        "wait 3;editor.panel World Cells;wait 2;editor.streaming state;"
        "editor.goto 250 0 250;wait 2;editor.streaming newcell;wait 2;editor.streaming state;"
        "editor.streaming open 0 0;wait 2;editor.streaming open 5 5;"
        "editor.streaming set size 50;editor.streaming save;"
        "editor.streaming set enabled off;editor.streaming set size 0.2;editor.streaming set radius 3;"
        "editor.streaming save;editor.streaming save;wait 2;editor.streaming state;"
        "editor.streaming set size 100;editor.streaming set folder " + (ws.root / "blocker" / "Cells").string() +
        ";editor.streaming newcell;wait 1";
    const std::vector<std::string> log = RunForLog(ws, program, {"--window=0,0,1280,720", "--frames=40", "--exec=" + exec});
    ASSERT_FALSE(log.empty());
    // Shared by the first two state replies: both come before any save, so the settings in use are
    // still the 100 m ones from the project file.
    const std::string running = "In the editor, cells stream in only while playing (Play). In use: '" + cells.string() + "', 100 m";
    std::string missing;
    // The same "Saved" reply is listed twice, each after the streaming line its save causes: a
    // restart with cellSize=50, then the stop. The shutdown line at the end shows that the editor
    // carried on past the failed "newcell" and closed normally.
    EXPECT_TRUE(ContainsInOrder(
        log,
        {"[App] World streaming enabled: cellDir='" + cells.string() + "' cellSize=100 ring=1",
         "[App] --exec: editor.panel World Cells -> shown World Cells",
         "[App] --exec: editor.streaming state -> enabled on, folder '" + cells.string() +
             "', size 100, radius 1, saved; " + running + "; camera in cell (0, -1); 1 cell file(s); (0, 0)   2 entities",
         "[App] --exec: editor.streaming newcell -> new cell " + made,
         "[Editor] World Cells asked to open " + made + ": opened",
         "[App] --exec: editor.streaming state -> enabled on, folder '" + cells.string() + "', size 100, radius 1, saved; " +
             running + "; camera in cell (2, 2); 2 cell file(s); (0, 0)   2 entities; (2, 2)   0 entities   [camera]",
         "[App] --exec: editor.streaming open 0 0 -> opening " + (cells / "cell_0_0.json").string(),
         "[Editor] World Cells asked to open " + (cells / "cell_0_0.json").string() + ": opened",
         "[App] --exec: editor.streaming open 5 5 -> no cell file (5, 5) listed",
         "[App] World streaming enabled: cellDir='" + cells.string() + "' cellSize=50 ring=1",
         "[App] --exec: editor.streaming save -> Saved; streaming settings applied",
         "[App] World streaming disabled",
         "[App] --exec: editor.streaming save -> Saved; streaming settings applied",
         "[App] --exec: editor.streaming save -> nothing edited",
         "[App] --exec: editor.streaming state -> enabled off, folder '" + cells.string() +
             "', size 1, radius 3, saved; Streaming is off. In use: '" + cells.string() + "', 1 m",
         "[App] --exec: editor.streaming newcell -> Could not create " + blocked,
         "[Editor] EditorApp shut down"},
        &missing))
        << missing << "\n" << ExecTrail(log);

    // The new cell is the smallest scene, and the opened scenes were left as they were.
    EXPECT_EQ(json::parse(std::ifstream(made), nullptr, false), json({{"entities", json::array()}, {"version", 1}}));
    EXPECT_EQ(json::parse(std::ifstream(cells / "cell_0_0.json"), nullptr, false)["entities"].size(), 2u);
    // A lookup below a regular file counts as not found, so this gives false and does not throw.
    EXPECT_FALSE(fs::exists(ws.root / "blocker" / "Cells"));
    // The project file holds what was saved last; the unsaved edits after it are not there.
    const json project = json::parse(std::ifstream(projectFile), nullptr, false);
    // A file that fails to parse gives a discarded value, which can't be indexed, so the test ends
    // here in that case.
    ASSERT_TRUE(project.is_object());
    // Compares the whole object, so a stray extra key fails as well as a wrong value.
    EXPECT_EQ(project["settings"]["worldStreaming"],
              json({{"enabled", false}, {"cellFolder", cells.string()}, {"cellSize", 1.0}, {"ringRadius", 3}}));
}

// A cell folder outside the project, however it is named, lists nothing and
// its cells stay unread, as the game refuses them; the project's own folder lists.
TEST(CliWorldStreamingWindow, ACellFolderOutsideTheProjectListsNothing) {
    Workspace ws;
    const fs::path program = InstallWindowed(ws, ZORV_ENGINE_EXE);
    UseGameProject(ws);
    const fs::path project = ws.root / "projects" / "Game";
    fs::create_directories(project / "Cells");
    fs::create_directories(ws.root / "outside");
    // The project's own cell differs from the outside one in both coordinates and entity count,
    // (1, 1) with 1 against (0, 0) with 3, so a listing shows which folder it came from.
    std::ofstream(project / "Cells" / "cell_1_1.json") << R"({"version": 1, "entities": [{"id": 0, "Name": "Own"}]})";
    const fs::path secret = ws.root / "outside" / "cell_0_0.json";
    std::ofstream(secret) << R"({"version": 1, "entities": [{"id": 0}, {"id": 1}, {"id": 2}]})";
    // This folder's name lies inside the project but leads outside it, so a check of the path's
    // text alone would let it through.
    fs::create_directory_symlink(ws.root / "outside", project / "Linked");
    // Comes after the file's last write and before the editor starts; ExpectUnread checks the same
    // file after the run.
    named_file_cases::BackdateAccess(secret);

    struct Row {
        // The folder is given as it would be typed in the window; the refusal is the text that
        // follows "refusing to read " in the log.
        std::string folder, refusal;
    };
    const std::string outsideFolder = (ws.root / "outside").string();
    // Three ways out of the project: stepping up with "..", an absolute path, and a link. Each is
    // refused with a reason of its own.
    const std::vector<Row> rows = {
        {"../outside", "'../outside': the path leaves its folder (\"..\")"},
        {outsideFolder, "'" + outsideFolder + "': the path is absolute"},
        {"Linked", "'Linked': it leads outside '" + project.string() + "'"},
    };
    std::string exec = "wait 3;editor.panel World Cells;wait 2;";
    for (const Row& r : rows) exec += "editor.streaming set folder " + r.folder + ";wait 2;editor.streaming state;";
    // "newcell" runs while Linked, the last row's folder, is still set, so the refusal checked
    // below names Linked. Switching to Cells afterwards proves that listing works in this same
    // run, so the zeros before it are not just a window that lists nothing.
    exec += "editor.streaming newcell;editor.streaming set folder Cells;wait 2;editor.streaming state";
    const std::vector<std::string> log = RunForLog(ws, program, {"--window=0,0,1280,720", "--frames=40", "--exec=" + exec});
    ASSERT_FALSE(log.empty());

    const std::vector<std::string> replies = ExecReplies(log, "editor.streaming state");
    // One state reply per row and one more for Cells; the loop and replies.back() rely on this
    // count.
    ASSERT_EQ(replies.size(), rows.size() + 1) << ExecTrail(log);
    for (size_t i = 0; i < rows.size(); ++i) {
        // Shows that the window did take up the folder, so the zero count below belongs to it and
        // not to a folder set earlier.
        EXPECT_NE(replies[i].find("In use: '" + rows[i].folder + "'"), std::string::npos) << replies[i];
        // Listed cells would follow the count, so ending right after it means that no cell is
        // named either.
        EXPECT_TRUE(replies[i].ends_with("; 0 cell file(s)")) << replies[i];
        EXPECT_TRUE(ContainsAny(log, "[Asset] VFS: refusing to read " + rows[i].refusal)) << rows[i].refusal;
    }
    EXPECT_NE(replies.back().find("; 1 cell file(s); (1, 1)   1 entities"), std::string::npos) << replies.back();
    named_file_cases::ExpectUnread(secret);
    // Nor is a cell made there.
    const std::vector<std::string> made = ExecReplies(log, "editor.streaming newcell");
    ASSERT_EQ(made.size(), 1u) << ExecTrail(log);
    // Stops before the coordinates, which depend on where the camera happens to be.
    EXPECT_TRUE(made[0].starts_with("Refusing Linked/cell_")) << made[0];
    // Counts the folder's entries on disk, since a cell made through the link would land here
    // whatever the reply said.
    EXPECT_EQ(std::distance(fs::directory_iterator(ws.root / "outside"), fs::directory_iterator()), 1) << "only the planted cell";
}

}  // namespace
