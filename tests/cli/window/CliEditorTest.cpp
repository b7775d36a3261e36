// ZorvEngine without "--game" is the editor: console commands from "--exec"
// open a sample scene, select, move with the gizmo, undo, redo, save, play
// and stop; the editor's files stay for the next run; the workspace looks
// like its committed picture.

#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/cli/CliProcess.h"
#include "tests/cli/CliSupport.h"
#include "tests/cli/window/CliImage.h"

namespace {

using namespace zorv::test;

double CrateHeight(const fs::path& scene) {
    const nlohmann::json document = nlohmann::json::parse(std::ifstream(scene));
    for (const nlohmann::json& entity : document["entities"]) {
        if (entity.value("Name", "") == "Crate") return entity["Transform"]["position"][1].get<double>();
    }
    return -1000.0;
}

TEST(CliEditor, ExecDrivesAnEditSaveUndoAndPlayAndTheEditorFilesStayForTheNextRun) {
    Workspace ws;
    const fs::path program = InstallWindowed(ws, ZORV_ENGINE_EXE);
    ReopenWorkspaceProject(ws);
    const fs::path scene = ws.root / "Main.json";
    fs::copy_file(fs::path(ZORV_SAMPLE_PROJECT_DIR) / "Scenes" / "Main.json", scene);
    const fs::path shot = ws.root / "workspace.png";
    // The play snapshot goes to the temporary folder: this run's own, to see that it is removed.
    fs::create_directories(ws.root / "tmp");
    ws.extraEnv["TMPDIR"] = (ws.root / "tmp").string();
    const std::string exec =
        "wait 3;editor.open Main.json;editor.select Crate;editor.translate 0 2 0;editor.undo;editor.redo;"
        "editor.save;editor.play;wait 2;editor.translate 5 0 0;editor.undo;editor.translate 5 0 0;editor.stop;editor.undo;"
        // The Console lists live lines with their times: with its level switches off the picture stays fixed.
        "editor.console show Info off;editor.console show Warn off;editor.console show Error off";
    RunResult r = RunProgram(program, {"--window=0,0,1024,576", "--frames=40", "--screenshot=" + shot.string(), "--exec=" + exec},
                             ws, ws.root, std::chrono::seconds(240));
    ASSERT_FALSE(r.timedOut);
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    std::vector<std::string> log = ws.LogMessages(ws.EngineLog());
    std::string missing;
    EXPECT_TRUE(ContainsInOrder(log,
                                {"[Editor] No saved preferences found (first run)", "[Editor] EditorApp initialized",
                                 "[Editor] DockSpace: default layout created", "[Editor] Scene loaded from Main.json",
                                 "[App] --exec: editor.open Main.json -> opened Main.json",
                                 "[App] --exec: editor.select Crate -> selected 1",
                                 "[App] --exec: editor.translate 0 2 0 -> moved",
                                 "[App] --exec: editor.undo -> undone Transform Entity",
                                 "[App] --exec: editor.redo -> redone Transform Entity", "[Editor] Scene saved to Main.json",
                                 "[App] --exec: editor.save -> saved", "[Editor] Play mode snapshot saved (4 entities)",
                                 "[App] --exec: editor.play -> playing", "[App] --exec: editor.translate 5 0 0 -> moved",
                                 "[App] --exec: editor.undo -> undone Transform Entity",
                                 "[Editor] Play mode snapshot restored", "[App] --exec: editor.stop -> stopped",
                                 "[App] --exec: editor.undo -> undone Transform Entity",
                                 "[App] --exec: editor.console show Error off -> ", "[App] --screenshot: wrote",
                                 "[Editor] Editor preferences saved to ", "[Editor] Dock layout saved to ",
                                 "[Editor] EditorApp shut down"},
                                &missing))
        << missing;
    // The saved scene holds the redone move, and its level data lies beside it.
    EXPECT_DOUBLE_EQ(CrateHeight(scene), 2.5);
    const nlohmann::json sidecar = nlohmann::json::parse(std::ifstream(ws.root / "Main.sidecar.json"), nullptr, false);
    EXPECT_EQ(sidecar.value("version", 0), 1);

    const fs::path folder = ws.root / "userdata" / "Quarnel";
    const nlohmann::json prefs = nlohmann::json::parse(std::ifstream(folder / "editor_layout_prefs.json"));
    EXPECT_EQ(prefs["recentScenes"], nlohmann::json({"Main.json"}));
    ASSERT_TRUE(fs::exists(folder / "editor_dock_layout.json"));
    for (const auto& entry : fs::directory_iterator(ws.root / "tmp")) {
        EXPECT_EQ(entry.path().filename().string().find("zorv_play_snapshot_"), std::string::npos) << "left behind: " << entry.path();
    }

    // The workspace: menu bar, toolbar, docked windows over the level viewport, status bar.
    Image image, baseline;
    ASSERT_TRUE(LoadImage(shot, image));
    ASSERT_TRUE(LoadImage(fs::path(ZORV_TEST_FIXTURES) / "editor" / "editor_workspace.png", baseline));
    ASSERT_EQ(image.width, baseline.width);
    ASSERT_EQ(image.height, baseline.height);
    TakeStatusBarFrom(baseline, image);
    // The content browser's path runs through the test's temporary folder, whose name differs each run.
    TakeRectFrom(baseline, image, 90, 388, 300, 32);
    // The viewport's frame-rate line shows the frames as measured, which differ each run.
    TakeRectFrom(baseline, image, 0, 289, 240, 18);
    // The save's and load's toasts last their seconds on the clock, so whether they are
    // still up 40 frames on depends on how fast the frames ran.
    TakeRectFrom(baseline, image, 688, 452, 336, 92);
    EXPECT_LT(DifferingShare(image, baseline, 24), 0.005);

    // The second run reads what the first one wrote.
    r = RunProgram(program,
                   {"--window=0,0,1024,576", "--frames=8",
                    "--exec=wait 2;editor.open Main.json;editor.select Crate;editor.export Crate.json;live.coding.reload"},
                   ws, ws.root, std::chrono::seconds(240));
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    log = ws.LogMessages(ws.EngineLog());
    EXPECT_TRUE(ContainsAny(log, "[Editor] Editor preferences loaded from " + (folder / "editor_layout_prefs.json").string()));
    EXPECT_TRUE(ContainsAny(log, "[Editor] DockSpace: loaded layout with "));
    // The selected crate alone, as a scene of its own.
    EXPECT_TRUE(ContainsAny(log, "[App] --exec: editor.export Crate.json -> exported Crate.json"));
    const nlohmann::json exported = nlohmann::json::parse(std::ifstream(ws.root / "Crate.json"), nullptr, false);
    ASSERT_TRUE(exported.contains("entities"));
    EXPECT_EQ(exported["entities"].size(), 1u);
    // No plug-in is installed beside the program: the reload says what the loader said.
    EXPECT_TRUE(ContainsAny(log, "[App] --exec: live.coding.reload -> live.coding.reload: failed (status: Load failed "
                                 "(dlopen: "));
}

// The clipboard from --exec: copy and paste the crate, cut and paste the
// two crates back in place, and save; the saved scene holds both crates.
TEST(CliEditor, ExecCopiesAndPastesAnEntityAndTheSavedSceneHoldsBoth) {
    Workspace ws;
    const fs::path program = InstallWindowed(ws, ZORV_ENGINE_EXE);
    const fs::path scene = ws.root / "Main.json";
    fs::copy_file(fs::path(ZORV_SAMPLE_PROJECT_DIR) / "Scenes" / "Main.json", scene);
    const std::string exec =
        "wait 3;editor.open Main.json;editor.select Crate;editor.copy;editor.paste;editor.undo;editor.redo;"
        "editor.select Crate;editor.cut;editor.paste;editor.save";
    const RunResult r = RunProgram(program, {"--window=0,0,640,360", "--frames=20", "--exec=" + exec}, ws, ws.root,
                                   std::chrono::seconds(240));
    ASSERT_FALSE(r.timedOut);
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    std::string missing;
    EXPECT_TRUE(ContainsInOrder(ws.LogMessages(ws.EngineLog()),
                                {"[App] --exec: editor.select Crate -> selected 1", "[App] --exec: editor.copy -> Entity copied",
                                 "[App] --exec: editor.paste -> Entity pasted",
                                 "[App] --exec: editor.undo -> undone Paste Entity",
                                 "[App] --exec: editor.redo -> redone Paste Entity",
                                 "[App] --exec: editor.select Crate -> selected 2", "[App] --exec: editor.cut -> 2 entities cut",
                                 "[App] --exec: editor.paste -> 2 entities pasted", "[App] --exec: editor.save -> saved"},
                                &missing))
        << missing;
    const nlohmann::json document = nlohmann::json::parse(std::ifstream(scene));
    std::vector<std::vector<double>> crates;
    for (const nlohmann::json& entity : document["entities"]) {
        if (entity.value("Name", "") == "Crate") crates.push_back(entity["Transform"]["position"].get<std::vector<double>>());
    }
    ASSERT_EQ(crates.size(), 2u) << document.dump(1);
    std::sort(crates.begin(), crates.end());
    // The redone paste is a metre off on X and Z; the pasted cut is back where it was.
    EXPECT_DOUBLE_EQ(crates[0][0] + 1.0, crates[1][0]);
    EXPECT_DOUBLE_EQ(crates[0][2] + 1.0, crates[1][2]);
    EXPECT_DOUBLE_EQ(crates[0][1], crates[1][1]);
}

// World settings and editor layers from --exec: a gravity override is one
// undoable edit, both are saved with the scene, and the entities of a hidden
// layer are left out of the viewport's picture.
TEST(CliEditor, ExecOverridesGravityAndAHiddenLayerLeavesTheViewport) {
    Workspace ws;
    const fs::path program = InstallWindowed(ws, ZORV_ENGINE_EXE);
    ReopenWorkspaceProject(ws);
    // A wall the camera is pointed at, on the default layer.
    const fs::path scene = ws.root / "Main.json";
    std::ofstream(scene) << R"({"version": 2, "entities": [{"id": 0, "Name": "Wall",
        "Transform": {"position": [0, 2, 0], "rotation": [1, 0, 0, 0], "scale": [4, 4, 0.5]},
        "MeshComponent": {"meshID": 0, "materialID": 0, "visible": true, "useLightmap": false}}]})";
    const fs::path hidden = ws.root / "hidden.png";
    const fs::path shown = ws.root / "shown.png";
    RunResult r = RunProgram(program,
                             {"--window=0,0,1280,720", "--frames=20", "--screenshot=" + hidden.string(),
                              "--exec=wait 3;editor.open Main.json;editor.select Wall;editor.frame;editor.gravity 0 -2 0;editor.undo;"
                              "editor.gravity 0 -4 0;editor.layer 0 hide;editor.save"},
                             ws, ws.root, std::chrono::seconds(240));
    ASSERT_FALSE(r.timedOut);
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    std::string missing;
    EXPECT_TRUE(ContainsInOrder(ws.LogMessages(ws.EngineLog()),
                                {"[App] --exec: editor.gravity 0 -2 0 -> gravity 0.00 -2.00 0.00",
                                 "[App] --exec: editor.undo -> undone Edit World Settings",
                                 "[App] --exec: editor.gravity 0 -4 0 -> gravity 0.00 -4.00 0.00",
                                 "[App] --exec: editor.layer 0 hide -> Default hidden", "[App] --exec: editor.save -> saved"},
                                &missing))
        << missing;
    const nlohmann::json document = nlohmann::json::parse(std::ifstream(scene), nullptr, false);
    ASSERT_TRUE(document.is_object());
    EXPECT_EQ(document["worldSettings"]["overrideGravity"], true);
    EXPECT_DOUBLE_EQ(document["worldSettings"]["gravity"][1].get<double>(), -4.0);
    const nlohmann::json sidecar = nlohmann::json::parse(std::ifstream(ws.root / "Main.sidecar.json"), nullptr, false);
    ASSERT_TRUE(sidecar.is_object());
    EXPECT_EQ(sidecar["layers"]["layers"], nlohmann::json::parse(R"([{"id": 0, "name": "Default", "visible": false, "locked": false}])"));

    // The next run reads the hidden layer with the scene and shows it again.
    r = RunProgram(program,
                   {"--window=0,0,1280,720", "--frames=20", "--screenshot=" + shown.string(),
                    "--exec=wait 3;editor.open Main.json;editor.select Wall;editor.frame;editor.layer 0 show"},
                   ws, ws.root, std::chrono::seconds(240));
    ASSERT_FALSE(r.timedOut);
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_TRUE(ContainsAny(ws.LogMessages(ws.EngineLog()), "[App] --exec: editor.layer 0 show -> Default visible"));
    Image without, with;
    ASSERT_TRUE(LoadImage(hidden, without));
    ASSERT_TRUE(LoadImage(shown, with));
    ASSERT_EQ(without.rgba.size(), with.rgba.size());
    ASSERT_EQ(without.width, 1280);
    // Below the middle of the viewport, where the framed wall stands, clear of its gizmo, the toasts and the docked windows.
    auto patch = [](const Image& image) {
        Image out{120, 40, {}};
        for (int y = 300; y < 340; ++y) {
            const auto row = image.rgba.begin() + (size_t(y) * image.width + 400) * 4;
            out.rgba.insert(out.rgba.end(), row, row + 120 * 4);
        }
        return out;
    };
    EXPECT_GT(DifferingShare(patch(without), patch(with), 24), 0.5) << "the wall is drawn only while its layer is visible";
}

size_t CountInFile(const fs::path& path, const std::string& text) {
    const std::string content = ReadWholeFile(path);
    size_t count = 0;
    for (size_t at = content.find(text); at != std::string::npos; at = content.find(text, at + 1)) ++count;
    return count;
}

// Processes whose command line names the workspace (the children all do).
size_t ProcessesUnder(const fs::path& root) {
    size_t count = 0;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator("/proc", ec)) {
        const std::string cmdline = ReadWholeFile(entry.path() / "cmdline");
        if (cmdline.find(root.string() + "/bin/Zorv") != std::string::npos) ++count;
    }
    return count;
}

// The workspace's own files and modes from --exec: a named layout saved in one
// run is listed and loaded in the next; a tool mode brings up its window,
// which the saved dock layout keeps; the view, About and framing commands answer.
TEST(CliEditor, ExecSavesANamedLayoutThatTheNextRunLoadsAndSwitchesToolModes) {
    Workspace ws;
    const fs::path program = InstallWindowed(ws, ZORV_ENGINE_EXE);
    const fs::path scene = ws.root / "Main.json";
    fs::copy_file(fs::path(ZORV_SAMPLE_PROJECT_DIR) / "Scenes" / "Main.json", scene);
    RunResult r = RunProgram(program,
                             {"--window=0,0,640,360", "--frames=12",
                              "--exec=wait 2;editor.open Main.json;editor.layout save Mine;editor.mode landscape;editor.view top;"
                              "editor.select Crate;editor.frame;editor.about license"},
                             ws, ws.root, std::chrono::seconds(240));
    ASSERT_FALSE(r.timedOut);
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    const fs::path layouts = ws.root / "userdata" / "Quarnel" / "Layouts";
    std::vector<std::string> log = ws.LogMessages(ws.EngineLog());
    std::string missing;
    EXPECT_TRUE(ContainsInOrder(log,
                                {"[App] --exec: editor.layout save Mine -> saved " + (layouts / "Mine.layout.json").string(),
                                 "[App] --exec: editor.mode landscape -> mode landscape",
                                 "[App] --exec: editor.view top -> view top", "[App] --exec: editor.frame -> framing selection",
                                 "[App] --exec: editor.about license -> About open", "[Editor] Dock layout saved to "},
                                &missing))
        << missing;
    ASSERT_TRUE(fs::exists(layouts / "Mine.layout.json"));
    const std::string dock = [&] {
        std::ifstream in(ws.root / "userdata" / "Quarnel" / "editor_dock_layout.json");
        return std::string(std::istreambuf_iterator<char>(in), {});
    }();
    EXPECT_NE(dock.find("\"Landscape\""), std::string::npos) << "the landscape mode docked its window";

    r = RunProgram(program, {"--window=0,0,640,360", "--frames=8", "--exec=wait 2;editor.layout list;editor.layout load Mine"}, ws,
                   ws.root, std::chrono::seconds(240));
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    log = ws.LogMessages(ws.EngineLog());
    EXPECT_TRUE(ContainsInOrder(log,
                                {"[App] --exec: editor.layout list -> " + (layouts / "Mine.layout.json").string(),
                                 "[App] --exec: editor.layout load Mine -> loaded " + (layouts / "Mine.layout.json").string()},
                                &missing))
        << missing;
}

// Multiplayer Play from the editor: a dedicated server program and two game
// windows connect over loopback; closing the editor ends them all.
TEST(CliEditor, MultiplayerPlayStartsAServerAndTwoClientsThatConnectAndStopsThemAll) {
    Workspace ws;
    const fs::path program = InstallWindowed(ws, ZORV_ENGINE_EXE);
    (void)ws.Install(ZORV_SERVER_EXE);
    const fs::path serverLog = ws.root / "bin" / "Saved" / "PIE" / "Server.log";
    bool connected = false;
    const RunResult r = RunProgram(
        program, {"--window=0,0,640,360", "--max-fps=30", "--exec=wait 3;editor.mp dedicated 2"}, ws, ws.root,
        std::chrono::seconds(240), [&](pid_t pid) {
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(150);
            while (std::chrono::steady_clock::now() < deadline) {
                if (CountInFile(serverLog, "Connection accepted: connID=") >= 2) {
                    connected = true;
                    break;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            }
            ::kill(pid, SIGTERM);
        });
    ASSERT_FALSE(r.timedOut);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(connected) << ReadWholeFile(serverLog);
    // The children share the program's log folder, so the editor's own lines are read from its output.
    const std::vector<std::string> out = SplitLines(r.out);
    std::string missing;
    EXPECT_TRUE(ContainsInOrder(out,
                                {"[Editor] Multiplayer Play: started Server -> ", "[Editor] Multiplayer Play: started Player 1 -> ",
                                 "[Editor] Multiplayer Play: started Player 2 -> ",
                                 "[App] --exec: editor.mp dedicated 2 -> started",
                                 "[Editor] Multiplayer Play: stopped 3 instance(s)", "[Editor] EditorApp shut down"},
                                &missing))
        << missing << "\n" << r.out.substr(0, 4000);
    EXPECT_EQ(ProcessesUnder(ws.root), 0u);
    // The server's key is kept apart from the logs that go with bug reports.
    const fs::path key = ws.root / "bin" / "Saved" / "Net" / "PIE" / "server_identity.key";
    ASSERT_TRUE(fs::exists(key));
    EXPECT_EQ(fs::status(key).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_FALSE(fs::exists(ws.root / "bin" / "Saved" / "PIE" / "server_identity.key"));
    EXPECT_TRUE(fs::exists(ws.root / "bin" / "Saved" / "PIE" / "Player_1.log"));
}

// Console presets, the reflector and utility-widget windows, the sample opened
// by name and the notice of the newest crash report: shown in the first run,
// not again in the next.
TEST(CliEditor, ExecOpensASampleByNameAndTheNewestCrashIsNoticedOnce) {
    Workspace ws;
    const fs::path program = InstallWindowed(ws, ZORV_ENGINE_EXE);
    fs::create_directories(ws.root / "projects");
    fs::copy(ZORV_SAMPLE_PROJECT_DIR, ws.root / "projects" / "Sample", fs::copy_options::recursive);
    const fs::path crashes = ws.root / "bin" / "Saved" / "Crashes";
    fs::create_directories(crashes);
    for (const char* name : {"crash_20260102_080000_12.dmp", "crash_20260101_090000_11.dmp", "notes.txt"}) {
        std::ofstream(crashes / name) << "MDMP";
    }
    std::ofstream(ws.root / "tool.zorvwidget")
        << R"({"type": "widget", "root": {"name": "Root", "kind": 0, "children": [)"
        << R"({"name": "Preset", "kind": 6, "buttonOnClickAction": "stat.game"}, {"name": "Idle", "kind": 6}]}})";
    const std::string exec =
        "wait 2;stat.game;editor.panel Widget Reflector;editor.utility none.zorvwidget;editor.utility tool.zorvwidget;"
        "editor.utility tool.zorvwidget Preset;editor.utility tool.zorvwidget Idle;wait 2;"
        "editor.sample;editor.sample Sampl;editor.sample Sample";
    RunResult r = RunProgram(program, {"--window=0,0,640,360", "--frames=10", "--exec=" + exec}, ws, ws.root,
                             std::chrono::seconds(240));
    ASSERT_FALSE(r.timedOut);
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    std::vector<std::string> log = ws.LogMessages(ws.EngineLog());
    std::string missing;
    EXPECT_TRUE(ContainsInOrder(log,
                                {"[Editor] EditorApp initialized", "[Editor] The previous session crashed: crash_20260102_080000_12",
                                 "[App] --exec: stat.game -> stat game",
                                 "[App] --exec: editor.panel Widget Reflector -> shown Widget Reflector",
                                 "[App] --exec: editor.utility none.zorvwidget -> could not load none.zorvwidget",
                                 "[App] --exec: editor.utility tool.zorvwidget -> loaded tool.zorvwidget",
                                 "[App] --exec: editor.utility tool.zorvwidget Preset -> stat.game -> stat game",
                                 "[App] --exec: editor.utility tool.zorvwidget Idle -> Idle: no action",
                                 "[App] --exec: editor.sample -> usage: editor.sample <Name>",
                                 "[App] --exec: editor.sample Sampl -> no sample Sampl",
                                 "[App] --exec: editor.sample Sample -> opening Sample",
                                 "[Editor] Opening project: projects/Sample/Sample.zorvproj", "[Editor] EditorApp shut down"},
                                &missing))
        << missing;
    EXPECT_EQ(ReadWholeFile(crashes / "last_noticed.txt"), "crash_20260102_080000_12\n");

    r = RunProgram(program, {"--window=0,0,640,360", "--frames=4"}, ws, ws.root, std::chrono::seconds(240));
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    // The log file keeps the earlier run's lines; this run's own come from its output.
    const std::vector<std::string> out = SplitLines(r.out);
    EXPECT_TRUE(ContainsInOrder(out, {"[Editor] EditorApp initialized", "[Editor] EditorApp shut down"}, &missing)) << missing;
    for (const std::string& line : out) EXPECT_EQ(line.find("previous session crashed"), std::string::npos) << line;
}

}  // namespace

// Project Settings from --exec: the window opens on the project, its
// Rendering choices are applied to the running renderer and written to the
// project file, and the next run starts with them.
TEST(CliEditor, ProjectSettingsApplyReachesTheRendererAndTheProjectFileForTheNextRun) {
    Workspace ws;
    const fs::path program = InstallWindowed(ws, ZORV_ENGINE_EXE);
    const fs::path folder = ws.root / "projects" / "Look";
    fs::create_directories(folder);
    std::ofstream(folder / "Look.zorvproj", std::ios::binary) << R"({"name": "Look", "settings": {"aaMethod": 0}})";
    const std::string project = "--project=projects/Look/Look.zorvproj";
    const std::string exec =
        "wait 2;r.taa;editor.projectsettings;editor.projectsettings rendering 3 0 2;editor.projectsettings apply;"
        "r.taa;r.fxaa;r.shadow.cascades;editor.projectsettings close";
    RunResult r = RunProgram(program, {"--window=0,0,640,360", "--frames=10", project, "--exec=" + exec}, ws, ws.root,
                             std::chrono::seconds(240));
    ASSERT_FALSE(r.timedOut);
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    std::string missing;
    EXPECT_TRUE(ContainsInOrder(ws.LogMessages(ws.EngineLog()),
                                {"[App] --exec: r.taa -> r.taa = 1",
                                 "[App] --exec: editor.projectsettings -> opened projects/Look/Look.zorvproj",
                                 "[App] --exec: editor.projectsettings rendering 3 0 2 -> rendering: aa 3, shadows 0, mobile fps 2",
                                 "[Editor] Project settings saved to projects/Look/Look.zorvproj",
                                 "[App] --exec: editor.projectsettings apply -> applied and saved to projects/Look/Look.zorvproj",
                                 "[App] --exec: r.taa -> r.taa = 0", "[App] --exec: r.fxaa -> r.fxaa = 0",
                                 "[App] --exec: r.shadow.cascades -> r.shadow.cascades = 1",
                                 "[App] --exec: editor.projectsettings close -> closed"},
                                &missing))
        << missing;
    const nlohmann::json file = nlohmann::json::parse(std::ifstream(folder / "Look.zorvproj"), nullptr, false);
    ASSERT_TRUE(file.contains("settings")) << file.dump(1);
    EXPECT_EQ(file["settings"].value("aaMethod", -1), 3);
    EXPECT_EQ(file["settings"].value("shadowQuality", -1), 0);
    EXPECT_EQ(file["settings"].value("mobileTargetFps", -1), 60);

    // The next run opens the project with the saved choices.
    r = RunProgram(program, {"--window=0,0,640,360", "--frames=6", project, "--exec=wait 1;r.taa;r.fxaa;r.shadow.cascades"},
                   ws, ws.root, std::chrono::seconds(240));
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_TRUE(ContainsInOrder(ws.LogMessages(ws.EngineLog()),
                                {"[App] --exec: r.taa -> r.taa = 0", "[App] --exec: r.fxaa -> r.fxaa = 0",
                                 "[App] --exec: r.shadow.cascades -> r.shadow.cascades = 1"},
                                &missing))
        << missing;
}

// Help > Check for Updates from --exec: the check asks the feed the
// environment names, on its worker, and logs why it could not be read. The
// editor runs until that line is logged, however long the worker takes.
TEST(CliEditor, UpdatesCommandAsksTheConfiguredFeedAndLogsWhyTheCheckFailed) {
    Workspace ws;
    const fs::path program = InstallWindowed(ws, ZORV_ENGINE_EXE);
    // Nothing listens on port 1: the connection is refused at once.
    ws.extraEnv["ZORVENGINE_UPDATE_FEED"] = "https://127.0.0.1:1/updates/editor/stable/latest.json";
    Process editor(ws, program, {"--window=0,0,640,360", "--exec=wait 1;editor.updates"}, "editor");
    ASSERT_TRUE(editor.Started());
    const bool reported = editor.WaitFor("[Editor] Update check failed: Couldn't contact the update server (", std::chrono::seconds(240));
    EXPECT_EQ(editor.Stop(), 0) << "a stop request ends the editor cleanly";
    ASSERT_TRUE(reported) << editor.Output();
    std::string missing;
    EXPECT_TRUE(ContainsInOrder(ws.LogMessages(ws.EngineLog()),
                                {"[App] --exec: editor.updates -> checking",
                                 "[Editor] Update check failed: Couldn't contact the update server ("},
                                &missing))
        << missing;
}
