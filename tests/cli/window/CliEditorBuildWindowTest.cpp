// The editor's Build through the program: without a project a staged build
// folder (pak, manifest, binaries), which Clean Build Output deletes; a
// cancelled build leaves nothing; with
// the demo project open, Build and Run packages it through "--package" and
// starts the packaged game, which runs from its pak in its own folder, also
// once the project is moved away.

#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>
#include <algorithm>

#include <nlohmann/json.hpp>

#include "platform/ElfDebugIdentity.h"
#include "tests/cli/CliProcess.h"
#include "tests/cli/CliSupport.h"

namespace {

using namespace zorv::test;

// Polls a file for a text until the deadline.
bool FileShows(const fs::path& file, const std::string& text, std::chrono::seconds limit) {
    // The steady clock keeps the limit right when the wall clock is set. The text is looked for
    // before each sleep, so a line already in the file costs no wait, while a limit of zero
    // returns false without one read.
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
        // The whole file is read anew on each pass, so a text that reaches the file in two writes
        // still matches once both halves are there.
        if (ReadWholeFile(file).find(text) != std::string::npos) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

// The processes running `program`: the packaged game was started on its own,
// so the test finds it by its executable to end it.
std::vector<pid_t> ProcessesOf(const fs::path& program) {
    std::vector<pid_t> found;
    std::error_code ec;
    // The "exe" links under /proc hold resolved paths, so a workspace reached through a symlink
    // would not match without resolving it here too. The weak form also accepts a program that
    // does not exist.
    const fs::path target = fs::weakly_canonical(program, ec);
    // The error_code overloads keep the scan from throwing: if /proc can't be opened or advanced,
    // the loop ends and the processes found so far are returned.
    for (fs::directory_iterator it("/proc", ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // Process folders have names made of digits only. Skipping the others, such as "self" or
        // "meminfo", is also what lets std::stol below parse the name.
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        // A separate error code for each entry: a process may end between the listing and this
        // read, or its link may be unreadable to this user. That must skip one entry, whereas an
        // error in `ec` would end the whole scan.
        std::error_code e;
        if (fs::read_symlink(it->path() / "exe", e) == target) found.push_back(static_cast<pid_t>(std::stol(name)));
    }
    return found;
}

// Three engine runs share one workspace and depend on their order: the cancelled build must come
// before anything has made Build, and the clean run deletes the folder that the second run staged.
TEST(CliEditorBuildWindow, WithoutAProjectBuildMakesTheStagedFolderAndCancelLeavesNothing) {
    Workspace ws;
    ASSERT_TRUE(ws.PassDisplay()) << "the windowed tests run under the test command's X server";
    const fs::path engine = InstallWindowed(ws, ZORV_ENGINE_EXE);
    fs::create_directories(ws.root / "Assets" / "Models");
    // The unnamed stream is closed at the end of this statement, so the text is on disk before the
    // engine starts. The file also serves as the witness that cleaning leaves Assets alone.
    std::ofstream(ws.root / "Assets" / "Models" / "crate.txt") << "crate";

    // Cancelled two frames in, while it is still staging: the folder it made goes.
    const RunResult cancelled = RunProgram(
        engine, {"--window=0,0,640,360", "--frames=20", "--exec=editor.build;wait 2;editor.build.cancel"}, ws, ws.root);
    ASSERT_FALSE(cancelled.timedOut);
    ASSERT_EQ(cancelled.exitCode, 0) << cancelled.out << cancelled.err;
    const std::vector<std::string> log = ws.LogMessages(ws.EngineLog());
    // The reply shows that the command found a build to cancel, the editor's own message below
    // that the build then really ended. The check for the folder means little without both.
    EXPECT_TRUE(ContainsAny(log, "[App] --exec: editor.build.cancel -> cancelled")) << cancelled.out;
    EXPECT_TRUE(ContainsAny(log, "[Editor] Build cancelled"));
    EXPECT_FALSE(fs::exists(ws.root / "Build")) << "a cancelled build leaves no partial output";

    // No frame count here, as the number of frames a full build takes is not known. The editor
    // runs on until the test has seen the completion line and stops it.
    Process editor(ws, engine, {"--window=0,0,640,360", "--exec=editor.build"}, "editor");
    ASSERT_TRUE(editor.Started());
    // The result is kept and asserted only after Stop, so a build that never completes still has
    // its editor ended and its output shown.
    const bool finished = editor.WaitFor("[Editor] Build complete! ", std::chrono::seconds(300));
    editor.Stop();
    ASSERT_TRUE(finished) << editor.Output();
    EXPECT_NE(editor.Output().find("[Editor] PackageDirectoryAsPak: wrote "), std::string::npos);
    const fs::path build = ws.root / "Build";
    EXPECT_TRUE(fs::is_regular_file(build / "Content.pak"));
    EXPECT_FALSE(fs::exists(build / "Content")) << "the pak takes the place of the content folder";
    EXPECT_TRUE(fs::is_regular_file(build / "Bin" / "ZorvEngine"));
    // The staged program is stripped; its debug information is kept once, by build id.
    const zorv::platform::ElfDebugIdentity program = zorv::platform::ReadElfDebugIdentity((build / "Bin" / "ZorvEngine").string());
    EXPECT_TRUE(program.valid);
    EXPECT_FALSE(program.hasDebugInfo);
    // Counted by hand so that both an empty Symbols folder and a second symbol file fail the test;
    // the checks inside the loop alone would pass on an empty folder.
    std::uintmax_t symbolFiles = 0;
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(build / "Symbols")) {
        if (!e.is_regular_file()) continue;
        ++symbolFiles;
        EXPECT_TRUE(zorv::platform::ReadElfDebugIdentity(e.path().string()).hasDebugInfo) << e.path();
        // Debug files lie two levels down, as in Symbols/.build-id/ab/cdef.debug: the first parent
        // is "ab", the second ".build-id".
        EXPECT_EQ(e.path().parent_path().parent_path().filename(), ".build-id") << e.path();
    }
    EXPECT_EQ(symbolFiles, 1u);
    // With exceptions turned off, malformed JSON gives a discarded value instead of a throw. It is
    // not an object, so the assertion below stops the test before any key is read.
    const nlohmann::json manifest = nlohmann::json::parse(ReadWholeFile(build / "cooked_assets.json"), nullptr, false);
    ASSERT_TRUE(manifest.is_object());
    EXPECT_EQ(manifest["productVersion"], "1.0.0");
    EXPECT_EQ(manifest["buildConfig"], 1);
    // Compared with the length of the list rather than a fixed number, so the check holds however
    // many files the build stages.
    EXPECT_EQ(manifest["assetCount"].get<size_t>(), manifest["files"].size());

    // Build > Clean Build Output... offers that folder and its Delete removes it; the assets folder is no build output.
    const RunResult cleaned = RunProgram(
        engine,
        {"--window=0,0,640,360", "--frames=24",
         "--exec=editor.build.clean /tmp;editor.build.clean ../;editor.build.clean Assets;editor.build.clean delete;"
         "editor.build.clean;wait 2;editor.build.clean delete"},
        ws, ws.root);
    ASSERT_FALSE(cleaned.timedOut);
    ASSERT_EQ(cleaned.exitCode, 0) << cleaned.out << cleaned.err;
    const std::vector<std::string> cleanLog = ws.LogMessages(ws.EngineLog());
    std::string missing;
    // The order carries the meaning. The first "delete" comes after three refused folders and
    // finds nothing to confirm, so a refused folder does not become a pending deletion. Only the
    // bare command, which offers the build folder, makes the second "delete" work.
    EXPECT_TRUE(ContainsInOrder(cleanLog,
                                {"[App] --exec: editor.build.clean /tmp -> refused: ", "[App] --exec: editor.build.clean ../ -> refused: ",
                                 "/Assets does not look like packaged output (no run.sh or .pak), so it was left alone.",
                                 "[App] --exec: editor.build.clean delete -> no deletion to confirm",
                                 "[App] --exec: editor.build.clean -> confirm deleting ", "[Editor] Clean Build Output: Deleted "},
                                &missing))
        << missing << cleaned.out;
    // Assets was named in a refused command and Build in the confirmed one, so these two checks
    // together show that the deletion reached just the offered folder.
    EXPECT_TRUE(fs::exists(ws.root / "Assets" / "Models" / "crate.txt"));
    EXPECT_FALSE(fs::exists(build));
}

// One run asks for the progress window's state four times: before the build, while it runs, after
// the cancel and after the close. "close" and "cancel" are each tried twice, once when they apply
// and once when they don't.
TEST(CliEditorBuildWindow, TheProgressWindowShowsTheRunningBuildAndItsCancelStopsIt) {
    Workspace ws;
    ASSERT_TRUE(ws.PassDisplay()) << "the windowed tests run under the test command's X server";
    const fs::path engine = InstallWindowed(ws, ZORV_ENGINE_EXE);
    fs::create_directories(ws.root / "Assets");
    std::ofstream(ws.root / "Assets" / "crate.txt") << "crate";
    const RunResult run = RunProgram(
        engine,
        {"--window=0,0,640,360", "--frames=20",
         "--exec=editor.build.progress;editor.build;wait 1;editor.build.progress;editor.build.progress close;"
         "editor.build.progress cancel;wait 2;editor.build.progress;editor.build.progress cancel;"
         "editor.build.progress close;editor.build.progress"},
        ws, ws.root);
    ASSERT_FALSE(run.timedOut);
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    const std::vector<std::string> log = ws.LogMessages(ws.EngineLog());
    // Eight commands in the script begin with this text, but four are the bare query. The count of
    // four below relies on replies being matched by the whole command, with "close" and "cancel"
    // collected separately further down.
    const std::vector<std::string> replies = ExecReplies(log, "editor.build.progress");
    // A fatal assertion, since the checks below index the replies from 0 to 3.
    ASSERT_EQ(replies.size(), 4u) << ExecTrail(log);
    EXPECT_EQ(replies[0], "no progress window");
    // Searching backwards from position 0 can match only at the very start, so this is a
    // starts-with test. The percentage that follows is left open, as it depends on how far the
    // build has come.
    EXPECT_EQ(replies[1].rfind("Building Project...: ", 0), 0u) << replies[1];
    EXPECT_NE(replies[1].find(", Elapsed: "), std::string::npos) << replies[1];
    EXPECT_NE(replies[1].find(", running, "), std::string::npos) << replies[1];
    // A cancelled build counts as ended: the window stays up at 100% with the reason for the
    // failure, which is why it can be queried once more and then closed.
    EXPECT_NE(replies[2].find("Building Project...: 100%"), std::string::npos) << replies[2];
    EXPECT_NE(replies[2].find(", failed: Build cancelled"), std::string::npos) << replies[2];
    EXPECT_EQ(replies[3], "no progress window") << "Close took the window down";
    const std::vector<std::string> closes = ExecReplies(log, "editor.build.progress close");
    // The first "close" arrives while the build is running and is turned down, so the window is
    // still there for the cancel. The second follows the cancelled build and takes it down.
    EXPECT_EQ(closes, (std::vector<std::string>{"no finished build to close", "closed"}));
    const std::vector<std::string> cancels = ExecReplies(log, "editor.build.progress cancel");
    // The second "cancel" is sent after the build has ended, when the window is still open but no
    // longer has anything to stop.
    EXPECT_EQ(cancels, (std::vector<std::string>{"cancel requested", "nothing to cancel"}));
    EXPECT_TRUE(ContainsAny(log, "[Editor] Build cancelled"));
    EXPECT_FALSE(fs::exists(ws.root / "Build")) << "the window's Cancel stops the build like Cancel Build";
}

TEST(CliEditorBuildWindow, BuildAndRunWithTheDemoProjectPackagesItAndStartsThePackagedGame) {
    Workspace ws;
    ASSERT_TRUE(ws.PassDisplay()) << "the windowed tests run under the test command's X server";
    const fs::path engine = InstallWindowed(ws, ZORV_ENGINE_EXE);
    ws.Install(ZORV_RUNTIME_EXE);
    const fs::path project = ws.root / "projects" / "DemoGame";
    // fs::copy makes the project folder itself but not its missing parents. The test works on a
    // copy because it later moves the project away.
    fs::create_directories(project.parent_path());
    fs::copy(ZORV_DEMO_PROJECT_DIR, project, fs::copy_options::recursive);

    Process editor(ws, engine, {"--window=0,0,640,360", "--project=projects/DemoGame/DemoGame.zorvproj", "--exec=editor.build run"},
                   "editor");
    ASSERT_TRUE(editor.Started());
    const fs::path game = ws.root / "dist" / "DemoGame";
    // The launch line comes after packaging, so this one limit covers the whole packaging run as
    // well as the start of the game.
    const bool launched = editor.WaitFor("[Editor] Launched " + (game / "run.sh").string(), std::chrono::seconds(600));
    // Stopping the editor is not meant to end the game, which is a process of its own: its log and
    // its processes are looked at from here on.
    editor.Stop();
    const std::string out = editor.Output();
    ASSERT_TRUE(launched) << out;
    // The project as it was opened; output left to the packager (dist/DemoGame).
    EXPECT_NE(out.find("[Editor] Build: " + engine.string() + " --headless --package=projects/DemoGame/DemoGame.zorvproj\n"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("[Editor] Build finished: ok (exit 0)"), std::string::npos);
    EXPECT_TRUE(fs::is_regular_file(game / "DemoGame.pak"));
    EXPECT_TRUE(fs::is_regular_file(game / "DemoGame"));

    // The game runs in its own folder from its pak, with the project out of reach.
    const fs::path gameLog = ws.root / "userdata" / "DemoGame" / "Saved" / "Logs" / "Engine.log";
    const bool running = FileShows(gameLog, "[App] Entering main loop", std::chrono::seconds(300));
    // The game is told to end before `running` is asserted, because a failed assertion returns
    // from the test at once and would leave the game running.
    for (pid_t pid : ProcessesOf(game / "DemoGame")) ::kill(pid, SIGTERM);
    ASSERT_TRUE(running) << ReadWholeFile(gameLog);
    const std::vector<std::string> messages = ws.LogMessages(gameLog);
    EXPECT_TRUE(ContainsAny(messages, "[App] Mounted pak 'DemoGame.pak'"));
    EXPECT_TRUE(ContainsAny(messages, "[App] Project 'DemoGame' opened"));
    // The game gets up to 60 seconds to shut down after SIGTERM. Whatever is left then is killed,
    // so no first instance remains when the project is moved and the game is started again;
    // normally the last loop finds no process.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!ProcessesOf(game / "DemoGame").empty() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    for (pid_t pid : ProcessesOf(game / "DemoGame")) ::kill(pid, SIGKILL);

    // What the editor packaged needs nothing of the project.
    fs::rename(project, ws.root / "moved-away");
    // The old log already holds the mount line checked below. With the file gone, a match can come
    // only from the second run.
    fs::remove(gameLog);
    const RunResult again = RunProgram(game / "run.sh", {"--frames=5"}, ws, ws.root);
    ASSERT_FALSE(again.timedOut);
    EXPECT_EQ(again.exitCode, 0) << again.out << again.err;
    EXPECT_TRUE(ContainsAny(ws.LogMessages(gameLog), "[App] Mounted pak 'DemoGame.pak'")) << again.out;
    // A packaged file that still pointed into the project would have nothing to load now that the
    // folder has moved, so the log is searched for load failures too.
    EXPECT_FALSE(ContainsAny(ws.LogMessages(gameLog), "failed to load")) << again.out;
}

// An editor started inside its project's folder, as a developer opens a project
// from a terminal there: Build packages the game beside the project, so nothing
// of it lands where Source Control would stage it.
TEST(CliEditorBuildWindow, BuildFromAnEditorStartedInTheProjectFolderPackagesOutsideIt) {
    Workspace ws;
    ASSERT_TRUE(ws.PassDisplay()) << "the windowed tests run under the test command's X server";
    const fs::path engine = InstallWindowed(ws, ZORV_ENGINE_EXE);
    ws.Install(ZORV_RUNTIME_EXE);
    const fs::path project = ws.root / "projects" / "Tiny";
    fs::create_directories(project / "Scenes");
    fs::copy_file(fs::path(ZORV_SAMPLE_PROJECT_DIR) / "Scenes" / "Main.json", project / "Scenes" / "Main.json");
    std::ofstream(project / "Tiny.zorvproj") << R"({"name": "Tiny", "startScene": "Scenes/Main.json"})";
    // Lists the project as it is at the moment of the call, so the same lambda gives the state
    // before the build and, called again later, the state after it. Paths are relative to the
    // project with forward slashes, as in "Scenes/Main.json".
    const auto before = [&] {
        std::vector<std::string> names;
        for (const fs::directory_entry& e : fs::recursive_directory_iterator(project))
            names.push_back(e.path().lexically_relative(project).generic_string());
        std::sort(names.begin(), names.end());
        return names;
    };
    const std::vector<std::string> projectFiles = before();

    // Set by the callback, which waits at most 240 seconds for the build and then ends the editor.
    // That is less than the 290 given to the run, so a stuck build is reported by the `finished`
    // assertion along with the log.
    bool finished = false;
    const RunResult run = RunProgram(
        engine, {"--window=0,0,640,360", "--project=Tiny.zorvproj", "--exec=wait 2;editor.build"}, ws, project,
        std::chrono::seconds(290), [&](pid_t pid) {
            finished = FileShows(ws.EngineLog(), "[Editor] Build finished: ", std::chrono::seconds(240));
            ::kill(pid, SIGTERM);
        });
    ASSERT_FALSE(run.timedOut);
    ASSERT_TRUE(finished) << ReadWholeFile(ws.EngineLog());
    const std::string log = ReadWholeFile(ws.EngineLog());
    // fs::canonical throws on a path that does not exist, so it is given the projects folder,
    // which does, and the rest is appended. The result is projects/dist/Tiny, beside projects/Tiny
    // rather than in it.
    const fs::path game = fs::canonical(ws.root / "projects") / "dist" / "Tiny";
    // Started in the project's folder, the editor passes a full project path and an explicit
    // --out. In the demo test, started from the workspace root, it passes the path as opened and
    // no --out.
    EXPECT_NE(log.find("[Editor] Build: " + engine.string() + " --headless --package=" + (project / "Tiny.zorvproj").string() +
                       " --out=" + game.string() + "\n"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("[Editor] Build pipeline started: output='" + game.string() + "'\n"), std::string::npos) << log;
    EXPECT_NE(log.find("[Editor] Build finished: ok (exit 0)"), std::string::npos) << log;
    EXPECT_TRUE(fs::is_regular_file(game / "run.sh"));
    // Joined as text, not with "/", because the symbol folder is a sibling of the game folder:
    // dist/Tiny-Symbols next to dist/Tiny.
    EXPECT_TRUE(fs::is_directory(game.string() + "-Symbols"));
    // Nothing of the build inside the project: every file there now that was not before is the editor's own Saved/,
    // and the packager keeps its log beside the program as the editor does.
    for (const std::string& name : before())
        if (std::find(projectFiles.begin(), projectFiles.end(), name) == projectFiles.end())
            EXPECT_TRUE(name.starts_with("Saved")) << name;
    EXPECT_FALSE(fs::exists(project / "Saved" / "Logs")) << "the packager's log stays out of the project";
    EXPECT_NE(log.find("[Asset] Pak file written: " + game.string() + "/Tiny.pak"), std::string::npos) << log;

    // Build > Clean Build Output offers the game that Build made, and its Delete takes its symbol folder with it.
    const RunResult cleaned =
        RunProgram(engine, {"--window=0,0,640,360", "--frames=12", "--project=Tiny.zorvproj",
                            "--exec=wait 2;editor.build.clean;wait 2;editor.build.clean delete"},
                   ws, project);
    ASSERT_FALSE(cleaned.timedOut);
    ASSERT_EQ(cleaned.exitCode, 0) << cleaned.out << cleaned.err;
    const std::vector<std::string> cleanLog = ws.LogMessages(ws.EngineLog());
    // A fresh editor process makes this offer, so the folder to clean is found without the session
    // that built it. The reply must name both folders before either is deleted.
    EXPECT_EQ(ExecReply(cleanLog, "editor.build.clean"),
              "confirm deleting " + game.string() + " and " + game.string() + "-Symbols")
        << ExecTrail(cleanLog);
    EXPECT_EQ(ExecReply(cleanLog, "editor.build.clean delete"),
              "Deleted " + game.string() + " and " + game.string() + "-Symbols");
    EXPECT_FALSE(fs::exists(game));
    EXPECT_FALSE(fs::exists(game.string() + "-Symbols"));
    EXPECT_TRUE(fs::exists(project / "Tiny.zorvproj"));
}

// Build Settings as a person fills it in, at 1280 x 720: the Build menu (241, 15)
// opens it (299, 249); what is typed and chosen there is what the build is given
// when its Build button (1059, 690) is clicked.
std::string Press(int x, int y) {
    // Move, press and release are spread over separate frames, so the interface sees the pointer
    // arrive before the button goes down and never gets press and release in one frame. The result
    // ends in ";", so calls can be joined directly into a longer script.
    const std::string at = std::to_string(x) + " " + std::to_string(y);
    return "input.mouse " + at + ";wait 1;input.mouse " + at + " left down;wait 1;input.mouse " + at + " left up;wait 2;";
}

// Replaces the focused field's text.
std::string Retype(const std::string& text) {
    // Ctrl+A selects the old text and the typed text takes its place, so the field must have been
    // clicked first. The text goes into a script split at ";" and must not contain one itself.
    return "input.key LeftCtrl down;wait;input.key A down;input.key A up;input.key LeftCtrl up;wait;input.text " + text + ";wait 2;";
}

std::string OpenBuildSettings() { return "wait 2;" + Press(241, 15) + Press(299, 249) + "wait 2;"; }

// With a project: the executable name (640, 368) is typed first, as the hint
// under the output field goes once that field (590, 295) is no longer "Build/".
TEST(CliEditorBuildWindow, TheBuildSettingsWindowsOutputAndExecutableNameReachThePackagedGame) {
    Workspace ws;
    ASSERT_TRUE(ws.PassDisplay()) << "the windowed tests run under the test command's X server";
    const fs::path engine = InstallWindowed(ws, ZORV_ENGINE_EXE);
    ws.Install(ZORV_RUNTIME_EXE);
    const fs::path project = ws.root / "projects" / "Tiny";
    fs::create_directories(project / "Scenes");
    fs::copy_file(fs::path(ZORV_SAMPLE_PROJECT_DIR) / "Scenes" / "Main.json", project / "Scenes" / "Main.json");
    std::ofstream(project / "Tiny.zorvproj") << R"({"name": "Tiny", "startScene": "Scenes/Main.json"})";

    // The hint is queried before anything is changed and again after the output field is retyped.
    // The name is typed straight into its field, while the output field already holds "Build/" and
    // needs Retype to replace that instead of adding to it.
    const std::string exec = OpenBuildSettings() + "editor.drawn Left at Build/;" + Press(640, 368) + "input.text Crater;wait 2;" +
                             Press(590, 295) + Retype("Shipped") + "editor.drawn Left at Build/;" + Press(1059, 690) + "wait 2";
    bool finished = false;
    const RunResult run = RunProgram(
        engine, {"--window=0,0,1280,720", "--max-fps=5", "--project=projects/Tiny/Tiny.zorvproj", "--exec=" + exec}, ws, ws.root,
        std::chrono::seconds(290), [&](pid_t pid) {
            finished = FileShows(ws.EngineLog(), "[Editor] Build finished: ", std::chrono::seconds(240));
            ::kill(pid, SIGTERM);
        });
    ASSERT_FALSE(run.timedOut);
    ASSERT_TRUE(finished) << ReadWholeFile(ws.EngineLog());
    const std::vector<std::string> log = ws.LogMessages(ws.EngineLog());
    // One reply for each of the two queries in the script, in script order: index 0 is the
    // untouched output field, index 1 the retyped one.
    const std::vector<std::string> hints = ExecReplies(log, "editor.drawn Left at Build/");
    ASSERT_EQ(hints.size(), 2u) << ExecTrail(log);
    EXPECT_EQ(hints[0], "Left at Build/: the game goes to " + (fs::canonical(ws.root) / "dist" / "Tiny").string() +
                            ", never inside the project.");
    EXPECT_EQ(hints[1], "no drawn text contains Left at Build/") << "the hint is for the untouched field only";
    std::string missing;
    // The typed folder shows up in two forms: the pipeline line has it resolved against the
    // workspace root, while the packager's command line carries "Shipped" just as it was typed.
    EXPECT_TRUE(ContainsInOrder(log,
                                {"[Editor] Build started (Development)",
                                 "[Editor] Build pipeline started: output='" + (fs::canonical(ws.root) / "Shipped").string() + "'",
                                 "[Editor] Build: " + engine.string() +
                                     " --headless --package=projects/Tiny/Tiny.zorvproj --out=Shipped --exe-name=Crater",
                                 "[Editor] Build finished: ok (exit 0)"},
                                &missing))
        << missing << "\n" << ExecTrail(log, {"Build"});
    const fs::path game = ws.root / "Shipped";
    EXPECT_TRUE(fs::is_regular_file(game / "Crater")) << "the game's program carries the typed name";
    // The typed name changes the program only; the pak keeps the project's name.
    EXPECT_TRUE(fs::is_regular_file(game / "Tiny.pak"));
    EXPECT_FALSE(fs::exists(ws.root / "dist")) << "the typed folder takes the place of dist/<ProjectName>";
}

// Without a project, past the project browser's "Continue without a project"
// (1058, 87): "Folder" chosen in the Package Format list (860, 211, its row at
// 240) hides Pak Compression, so the output field moves up to (590, 301) and
// the version to (600, 403).
TEST(CliEditorBuildWindow, TheBuildSettingsWindowsFormatOutputAndVersionShapeTheStagedBuild) {
    Workspace ws;
    ASSERT_TRUE(ws.PassDisplay()) << "the windowed tests run under the test command's X server";
    const fs::path engine = InstallWindowed(ws, ZORV_ENGINE_EXE);
    fs::create_directories(ws.root / "Assets");
    std::ofstream(ws.root / "Assets" / "crate.txt") << "crate";

    // The steps can't be reordered: choosing "Folder" moves the fields below it, so the later
    // clicks hit the output and version fields only in the new layout. The first "Pak Compression"
    // query shows that the text is drawn before the choice, which gives its absence afterwards a
    // meaning.
    const std::string exec = "wait 2;" + Press(1058, 87) + OpenBuildSettings() + "editor.drawn Pak Compression;" + Press(860, 211) + Press(600, 240) +
                             "editor.drawn Pak Compression;" + Press(590, 301) + Retype("out/staged") + Press(600, 403) +
                             Retype("2.5.0") + Press(1059, 690) + "wait 2";
    bool finished = false;
    const RunResult run = RunProgram(engine, {"--window=0,0,1280,720", "--max-fps=5", "--exec=" + exec}, ws, ws.root,
                                     std::chrono::seconds(290), [&](pid_t pid) {
                                         // A staged build without a project ends with "Build
                                         // complete!", unlike the packaging of a project, for
                                         // which the other tests wait for "Build finished: ".
                                         finished = FileShows(ws.EngineLog(), "[Editor] Build complete! ", std::chrono::seconds(240));
                                         ::kill(pid, SIGTERM);
                                     });
    ASSERT_FALSE(run.timedOut);
    ASSERT_TRUE(finished) << ReadWholeFile(ws.EngineLog());
    const std::vector<std::string> log = ws.LogMessages(ws.EngineLog());
    const std::vector<std::string> compression = ExecReplies(log, "editor.drawn Pak Compression");
    ASSERT_EQ(compression.size(), 2u) << ExecTrail(log);
    EXPECT_EQ(compression[0], "Pak Compression");
    EXPECT_EQ(compression[1], "no drawn text contains Pak Compression") << "a folder build has no pak to compress";
    std::string missing;
    EXPECT_TRUE(ContainsInOrder(log,
                                {"[Editor] Build started (Development)", "[Editor] Build pipeline started: output='" + (fs::canonical(ws.root) / "out" / "staged").string() + "'",
                                 "[Editor] Build complete! "},
                                &missing))
        << missing << "\n" << ExecTrail(log, {"Build"});
    const fs::path build = ws.root / "out" / "staged";
    EXPECT_FALSE(fs::exists(build / "Content.pak")) << "Folder leaves the content unpacked";
    // What lies in Assets goes directly under Content: Assets/crate.txt becomes Content/crate.txt.
    EXPECT_TRUE(fs::is_regular_file(build / "Content" / "crate.txt"));
    const nlohmann::json manifest = nlohmann::json::parse(ReadWholeFile(build / "cooked_assets.json"), nullptr, false);
    ASSERT_TRUE(manifest.is_object());
    // The first test gets "1.0.0" without touching the settings, so this value can only have come
    // from the version field.
    EXPECT_EQ(manifest["productVersion"], "2.5.0");
    EXPECT_FALSE(fs::exists(ws.root / "Build")) << "nothing lands in the default folder";
}

}  // namespace
