// The Project Settings window of the running editor, driven from --exec: its
// search lists the tabs it leaves, a General page edit is applied to the
// project file, a name that could not name the project is refused, and the
// next run opens the project with what was applied.

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/cli/CliSupport.h"

namespace {

using namespace zorv::test;

// Two engine runs share one workspace. The first drives the window through a table of steps and
// saves the project, the second starts from the saved file and asks for the same fields. A value
// that lived just in the first process would therefore fail the second half.
TEST(CliProjectSettingsWindow, SearchesAppliesTheGeneralPageAndTheNextRunReadsItBack) {
    Workspace ws;
    const fs::path program = InstallWindowed(ws, ZORV_ENGINE_EXE);
    // The folder and the file keep the name Look throughout. The rename changes the "name" member
    // inside the file, which is why the second run can open the same path.
    const fs::path folder = ws.root / "projects" / "Look";
    fs::create_directories(folder);
    // The stream is a temporary, so it is closed at the end of this statement and the text is on
    // disk before the engine starts.
    std::ofstream(folder / "Look.zorvproj", std::ios::binary)
        << R"({"name": "Look", "settings": {"companyName": "Old Co", "version": "0.3.0"}})";
    const std::string project = "--project=projects/Look/Look.zorvproj";
    const std::string file = "projects/Look/Look.zorvproj";
    // Kept in one string because the refusal shows up twice, as the reply to the apply command and
    // in the editor's own log line.
    const std::string usageName = "the project name: Project names use letters, digits, _ and -, and start with a letter";
    // {command arguments, reply}, in this order.
    const std::vector<std::pair<std::string, std::string>> steps = {
        {" search gravity", "the Project Settings window is not open"},
        {"", "opened " + file},
        {" search gravity", "search 'gravity': Physics"},
        {" search Physics", "search 'Physics': Physics"},
        {" search physics", "search 'physics': Physics"},
        {" search PHYSICS", "search 'PHYSICS': no tabs"},
        {" search", "search '': General, Maps & Modes, Input, Physics, Rendering, Packaging"},
        {" general company", "general company: 'Old Co'"},
        {" general company Quarnel Games", "general company: 'Quarnel Games'"},
        {" general version 2.0.1", "general version: '2.0.1'"},
        {" general name bad/name", "general name: 'bad/name'"},
        {" apply", "not applied: " + usageName},
        {" general name Renamed", "general name: 'Renamed'"},
        {" apply", "applied and saved to " + file},
        {" close", "closed"},
    };
    std::string exec = "wait 2";
    // The arguments carry their own leading space, so " search gravity" becomes
    // ";editor.projectsettings search gravity;wait 1", while the empty entry gives the bare
    // command that opens the window. An entry without that space would run into the command's
    // name.
    for (const auto& [args, reply] : steps) exec += ";editor.projectsettings" + args + ";wait 1";
    // The script has to finish before the --frames limit ends the run, and each entry added to the
    // table makes it one wait longer.
    RunResult r = RunProgram(program, {"--window=0,0,800,600", "--frames=60", project, "--exec=" + exec}, ws, ws.root,
                             std::chrono::seconds(240));
    ASSERT_FALSE(r.timedOut);
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    std::vector<std::string> expected;
    // Built from the same table as the script, so command and expectation cannot drift apart: "
    // close" is looked for as "[App] --exec: editor.projectsettings close -> closed".
    for (const auto& [args, reply] : steps) expected.push_back("[App] --exec: editor.projectsettings" + args + " -> " + reply);
    std::string missing;
    EXPECT_TRUE(ContainsInOrder(ws.LogMessages(ws.EngineLog()), expected, &missing)) << missing;
    // The editor's own lines are matched in a separate pass, so their position among the command
    // replies is left open. Their own order still counts: the apply with bad/name is refused
    // first, and the one after Renamed saves.
    EXPECT_TRUE(ContainsInOrder(ws.LogMessages(ws.EngineLog()),
                                {"[Editor] Project settings not applied to " + file + ": " + usageName,
                                 "[Editor] Project settings saved to " + file},
                                &missing))
        << missing;
    // With exceptions switched off, a missing or malformed file parses to a discarded value, which
    // the next assertion reports as an ordinary failure.
    const nlohmann::json saved = nlohmann::json::parse(std::ifstream(folder / "Look.zorvproj"), nullptr, false);
    // This must stop the test, because operator[] on a const json object requires the key to exist
    // and the checks below use it for "settings".
    ASSERT_TRUE(saved.is_object() && saved.contains("settings")) << saved.dump(1);
    // value() falls back to the empty string when the key is absent, so a dropped member fails as
    // a mismatch and does not throw.
    EXPECT_EQ(saved.value("name", ""), "Renamed");
    // Company and version were typed before the refused apply and not typed again. Finding them in
    // the file shows that the refusal kept the pending edits for the next apply.
    EXPECT_EQ(saved["settings"].value("companyName", ""), "Quarnel Games");
    EXPECT_EQ(saved["settings"].value("version", ""), "2.0.1");
    // Written whole through a temporary file: nothing is left beside it.
    for (const auto& entry : fs::directory_iterator(folder))
        EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();

    // The next run opens the project under its new name and fills the page from the file.
    r = RunProgram(program,
                   {"--window=0,0,800,600", "--frames=20", project,
                    "--exec=wait 1;editor.projectsettings;editor.projectsettings general company;"
                    "editor.projectsettings general version;editor.projectsettings general name"},
                   ws, ws.root, std::chrono::seconds(240));
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    // The three bare queries with these answers can come just from the second run: the first run
    // asked for the company without a value once and got 'Old Co', and it did not query version or
    // name that way.
    EXPECT_TRUE(ContainsInOrder(ws.LogMessages(ws.EngineLog()),
                                {"[Editor] Project 'Renamed' opened from",
                                 "[App] --exec: editor.projectsettings -> opened " + file,
                                 "[App] --exec: editor.projectsettings general company -> general company: 'Quarnel Games'",
                                 "[App] --exec: editor.projectsettings general version -> general version: '2.0.1'",
                                 "[App] --exec: editor.projectsettings general name -> general name: 'Renamed'"},
                                &missing))
        << missing;
}

// The Input page's rows from the console: loaded from the project file, one
// added, changed and one removed, applied; a save that fails keeps the window
// modified and the file as it was, and the next Apply writes it.
TEST(CliProjectSettingsWindow, TheInputPageEditsBindingsAndAFailedSaveStaysModified) {
    Workspace ws;
    const fs::path program = InstallWindowed(ws, ZORV_ENGINE_EXE);
    const fs::path folder = ws.root / "projects" / "Look";
    // One action and one axis, so that both forms of a listed row appear in the replies.
    const std::string original =
        R"({"name": "Look", "settings": {"inputBindings": [{"name": "Jump", "axis": false, "source": "Space", "scale": 1},
            {"name": "MoveForward", "axis": true, "source": "W", "scale": 1}]}})";
    // Scene choices: only those outside Saved/, Config/ and build*, and no sidecars.
    for (const char* scene : {"Scenes/Main.json", "Scenes/Deep/b.scene", "Saved/x.json", "Config/y.json", "build/z.json",
                              "Scenes/buildings.json", "Scenes/Main.sidecar.json", "Scenes/notes.txt"}) {
        // This also creates the project folder itself, which the project file written after the
        // loop depends on, since an ofstream does not create directories.
        fs::create_directories((folder / scene).parent_path());
        std::ofstream(folder / scene) << "{}";
    }
    std::ofstream(folder / "Look.zorvproj", std::ios::binary) << original;
    const std::string file = "projects/Look/Look.zorvproj";
    // An axis row ends with its scale and an action row does not, so Jump's scale of 1 is absent
    // here. Row numbers are positions: once row 0 is removed, MoveForward moves from 1 to 0 and
    // Fire from 2 to 1, and "remove 2" finds no row.
    const std::string rows = "0 Jump Action 'Space'; 1 MoveForward Axis 'W' x1";
    // {command, reply}, in this order.
    const std::vector<std::pair<std::string, std::string>> steps = {
        {"editor.projectsettings", "opened " + file},
        {"editor.projectsettings scenes", "scenes: projects/Look/Scenes/Deep/b.scene, projects/Look/Scenes/Main.json"},
        {"editor.projectsettings input", "input: 2 rows: " + rows},
        {"editor.projectsettings input add", "added row 2 NewAction"},
        {"editor.projectsettings input", "input: 3 rows (modified): " + rows + "; 2 NewAction Action '' (unknown source)"},
        {"editor.projectsettings input set 2 name Fire", "row 2 name set"},
        {"editor.projectsettings input set 2 source Mouse:Left", "row 2 source set"},
        {"editor.projectsettings input set 1 scale -1.5", "row 1 scale set"},
        {"editor.projectsettings input set 0 kind axis", "row 0 kind set"},
        {"editor.projectsettings input set 0 kind action", "row 0 kind set"},
        {"editor.projectsettings input set 1 scale 11", "usage: editor.projectsettings input [list|add|reset|remove <row>|set <row> "
                                                          "name|source <text>|set <row> kind action|axis|set <row> scale <-10..10>]"},
        {"editor.projectsettings input remove 0", "removed row 0"},
        {"editor.projectsettings input remove 2", "no row 2"},
        // A folder takes the project file's place under the window: the save cannot be made.
        {"editor.move projects/Look/Look.zorvproj projects/Look/Aside.zorvproj", "moved"},
        {"editor.move projects/Look/Scenes/Deep projects/Look/Look.zorvproj", "moved"},
        {"editor.projectsettings apply", "applied; could not save " + file},
        {"editor.projectsettings input", "input: 2 rows (modified): 0 MoveForward Axis 'W' x-1.5; 1 Fire Action 'Mouse:Left'"},
        {"editor.move projects/Look/Look.zorvproj projects/Look/Scenes/Deep", "moved"},
        {"editor.move projects/Look/Aside.zorvproj projects/Look/Look.zorvproj", "moved"},
        {"editor.projectsettings apply", "applied and saved to " + file},
        {"editor.projectsettings input", "input: 2 rows: 0 MoveForward Axis 'W' x-1.5; 1 Fire Action 'Mouse:Left'"},
    };
    std::string exec = "wait 2";
    // The table holds whole commands here because editor.move steps are mixed in. Their order
    // matters: the project file must be moved aside before the folder can take its name, and the
    // folder must go back before the file can return.
    for (const auto& [command, reply] : steps) exec += ";" + command + ";wait 1";
    RunResult r = RunProgram(program, {"--window=0,0,800,600", "--frames=70", "--project=" + file, "--exec=" + exec}, ws,
                             ws.root, std::chrono::seconds(240));
    ASSERT_FALSE(r.timedOut);
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    const std::vector<std::string> log = ws.LogMessages(ws.EngineLog());
    std::vector<std::string> expected;
    for (const auto& [command, reply] : steps) expected.push_back("[App] --exec: " + command + " -> " + reply);
    std::string missing;
    EXPECT_TRUE(ContainsInOrder(log, expected, &missing)) << missing << "\n" << ExecTrail(log);
    // The failed save has to be logged before the good one. Between them the edits exist just in
    // the running editor, and the file moved back into place still holds the original bindings.
    EXPECT_TRUE(ContainsInOrder(log,
                                {"[Editor] Project settings: could not save " + file + "; the new values apply to this run only",
                                 "[Editor] Project settings saved to " + file},
                                &missing))
        << missing;
    const nlohmann::json saved = nlohmann::json::parse(std::ifstream(folder / "Look.zorvproj"), nullptr, false);
    ASSERT_TRUE(saved.is_object() && saved.contains("settings")) << ExecTrail(log);
    // Comparing the whole array pins the count, the order and the members of the rows. Jump is
    // gone, MoveForward has the -1.5 that the refused 11 did not replace, and Fire has scale 1
    // without it being set, which is the value a new row starts with.
    EXPECT_EQ(saved["settings"]["inputBindings"], nlohmann::json::parse(R"([
        {"name": "MoveForward", "axis": true, "source": "W", "scale": -1.5},
        {"name": "Fire", "axis": false, "source": "Mouse:Left", "scale": 1.0}])"));
    // This covers the failed save as well as the good one, since both targeted this folder. The
    // iterator does not descend into Scenes.
    for (const auto& entry : fs::directory_iterator(folder))
        EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
}

}  // namespace
