// The Live Coding window and the Build menu in the running editor, driven
// from "--exec": the plug-in beside the program is loaded and reloaded (a
// rebuilt one swapped in between runs answers differently), Lua scripts are
// loaded and reloaded from the window, and every Build menu entry reaches its
// operation, Build and Run as far as its cancelled packaging run.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/cli/CliSupport.h"

namespace {

using namespace zorv::test;

// Runs the editor three times in one workspace: once with each of two builds of the plug-in copied
// to the same path, then once with no plug-in there. The first two runs use the same command
// script, so only the plug-in's answer line may differ between them.
TEST(CliLiveCodingWindow, ThePluginBesideTheProgramReloadsAndTheScriptsReloadFromTheWindow) {
    Workspace ws;
    ASSERT_TRUE(ws.PassDisplay()) << "the windowed tests run under the test command's X server";
    const fs::path engine = InstallWindowed(ws, ZORV_ENGINE_EXE);
    const fs::path plugin = engine.parent_path() / "libZorvEditorPlugin.so";
    // The provider's private copies go under TMPDIR: inside the workspace, to see them gone afterwards.
    const fs::path tmp = ws.root / "tmp";
    // The folder has to exist before the first run, and the check after each run needs it too:
    // fs::is_empty throws on a path that is not there.
    fs::create_directories(tmp);
    ws.extraEnv["TMPDIR"] = tmp.string();
    // Each stream is a temporary, closed at the end of its statement, so the scripts are complete
    // on disk before the editor starts. The third is cut off after "height =" and cannot be parsed
    // as Lua.
    std::ofstream(ws.root / "spin.lua") << "return { speed = 1 }";
    std::ofstream(ws.root / "bob.lua") << "return { height = 2 }";
    std::ofstream(ws.root / "broken.lua") << "return { height = ";
    // Engine.log keeps every run: each run's lines are those after the ones before.
    size_t seen = 0;
    const auto linesOfThisRun = [&](const std::vector<std::string>& all) {
        std::vector<std::string> lines(all.begin() + static_cast<std::ptrdiff_t>(std::min(seen, all.size())), all.end());
        seen = all.size();
        return lines;
    };

    struct Case {
        const char* build;
        const char* answer;
    };
    // The two builds differ for this test in the number they answer, which shows whose code ran.
    const Case cases[] = {{ZORV_TEST_PLUGIN_1, "[Editor] [plugin/Test] answer 1"}, {ZORV_TEST_PLUGIN_4, "[Editor] [plugin/Test] answer 2"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.build);
        // A rebuild replaces the file at the same path.
        fs::remove(plugin);
        // Without an overwrite option copy_file throws when the target exists, so the old file has
        // to be removed first. On the first pass there is nothing to remove, and fs::remove just
        // returns false.
        fs::copy_file(c.build, plugin);
        // Two commands reach the same reload, and the count runs on across them: 1 and 2 from
        // editor.livecoding reload, 3 from live.coding.reload. Scripts are numbered from 0 in load
        // order, and the broken one takes no number, so reloadscript 1 means bob.lua and 7 is out
        // of range.
        const std::string exec =
            "wait 2;editor.panel Live Coding show;editor.livecoding status;editor.livecoding reload;wait 1;"
            "editor.livecoding reload;live.coding.reload;editor.livecoding load spin.lua;editor.livecoding load bob.lua;"
            "editor.livecoding load broken.lua;editor.livecoding scripts;wait 1;editor.livecoding reloadall;"
            "editor.livecoding reloadscript 1;editor.livecoding reloadscript 7";
        const std::vector<std::string> log =
            linesOfThisRun(RunForLog(ws, engine, {"--window=0,0,800,450", "--frames=10", "--exec=" + exec}));
        ASSERT_FALSE(log.empty());
        const std::string path = plugin.string();
        // Ends just before the reload count, so each expected reply adds its own number: "1)
        // (loaded)", then "2) (loaded)".
        const std::string loaded = "Editor plug-in (shared library): Loaded \u2014 '" + path + "' (reloads: ";
        std::string missing;
        // The plug-in's own lines stand before the reply to the reload that caused them, so the
        // order also shows that the new code has run by the time the command answers. The entry
        // for broken.lua stops after "not loaded: ", which leaves the parser's wording open.
        EXPECT_TRUE(ContainsInOrder(
            log,
            {"[App] --exec: editor.panel Live Coding show -> shown Live Coding",
             "[App] --exec: editor.livecoding status -> Editor plug-in (shared library): Idle \u2014 press Reload to load the plugin. (not loaded)",
             "[Editor] [plugin/Test] version 1 reload 1", c.answer,
             "[App] --exec: editor.livecoding reload -> " + loaded + "1) (loaded)", "[Editor] [plugin/Test] version 1 reload 2", c.answer,
             "[App] --exec: editor.livecoding reload -> " + loaded + "2) (loaded)",
             "[App] --exec: live.coding.reload -> live.coding.reload: ok (status: Loaded \u2014 '" + path + "' (reloads: 3))",
             "[App] --exec: editor.livecoding load spin.lua -> loaded [0] spin.lua",
             "[App] --exec: editor.livecoding load bob.lua -> loaded [1] bob.lua",
             "[App] --exec: editor.livecoding load broken.lua -> not loaded: ",
             "[App] --exec: editor.livecoding scripts -> Loaded scripts: 2: [0] spin.lua, [1] bob.lua",
             "[Editor] LiveCoding: reloaded 2/2 scripts (0 failed)",
             "[App] --exec: editor.livecoding reloadall -> reloaded 2/2 scripts (0 failed)",
             "[Editor] LiveCoding: reloaded script 'bob.lua'",
             "[App] --exec: editor.livecoding reloadscript 1 -> reloaded [1] bob.lua",
             "[App] --exec: editor.livecoding reloadscript 7 -> no script 7"},
            &missing))
            << missing << "\n" << ExecTrail(log, {"[plugin/", "LiveCoding"});
        // This holds only because the log was cut to the current run; the whole file would hold
        // both answers after the second pass.
        EXPECT_EQ(ContainsAny(log, "[Editor] [plugin/Test] answer 1") && ContainsAny(log, "[Editor] [plugin/Test] answer 2"), false)
            << "one build per run";
        EXPECT_TRUE(fs::is_empty(tmp)) << "the private copy folder goes when the editor stops";
    }

    // No plug-in: the loader's failure, in the provider's words.
    fs::remove(plugin);
    // Same script idea with a single reload, now that the file is gone. The lines are cut again,
    // since the earlier runs logged successful loads.
    const std::vector<std::string> log =
        linesOfThisRun(RunForLog(ws, engine, {"--window=0,0,800,450", "--frames=5", "--exec=wait 2;editor.livecoding reload"}));
    ASSERT_FALSE(log.empty());
    // The path appears twice: once inside the dlopen message and once where the provider names the
    // file it tried.
    EXPECT_EQ(ExecReply(log, "editor.livecoding reload"),
              "Editor plug-in (shared library): Load failed (dlopen: " + plugin.string() + ": cannot open shared object file: No such file or directory) for '" + plugin.string() + "' (not loaded)")
        << ExecTrail(log);
    // Error 2 is ENOENT on Linux, the number behind the "No such file or directory" in the reply.
    EXPECT_TRUE(ContainsAny(log, "DllLiveCodingProvider::Reload: dlopen(" + plugin.string() + ") failed with error 2"));
}

// Two runs share one workspace. The first has no project open, so Build and Run and Cancel Build
// are greyed out and the other entries can be pressed; the second opens a project to reach those
// two.
TEST(CliLiveCodingWindow, EveryBuildMenuEntryReachesItsOperation) {
    Workspace ws;
    ASSERT_TRUE(ws.PassDisplay()) << "the windowed tests run under the test command's X server";
    const fs::path engine = InstallWindowed(ws, ZORV_ENGINE_EXE);
    // The first word after editor.menu is the menu and the rest is the entry, so "Build Build All"
    // is Build All in the Build menu. Progress is asked right after each of the three builds,
    // before the next one replaces it.
    const std::string exec =
        "wait 2;editor.menu Build list;editor.menu Build Build Navigation Mesh;editor.build.progress;"
        "editor.menu Build Build Reflection Captures;editor.build.progress;editor.menu Build Build All;editor.build.progress;"
        "editor.menu Build Build and Run;editor.menu Build Cancel Build;editor.menu Build Clean Build Output...;"
        "editor.build.clean cancel;editor.menu Build Build Settings...;wait 2";
    std::vector<std::string> log = RunForLog(ws, engine, {"--window=0,0,800,450", "--frames=8", "--exec=" + exec});
    ASSERT_FALSE(log.empty());
    std::string missing;
    // The workspace has no static colliders, so navigation has nothing to build and Build All ends
    // incomplete. Progress still reads 100% for these: it says that the work ended, not that it
    // succeeded.
    EXPECT_TRUE(ContainsInOrder(
        log,
        {"[App] --exec: editor.menu Build list -> Build Navigation Mesh, Build Reflection Captures, Build All | Build and Run "
         "(disabled) | Cancel Build (disabled), Clean Build Output... | Build Settings...",
         "[Editor] Navigation: no static colliders to walk on",
         "[App] --exec: editor.menu Build Build Navigation Mesh -> pressed Build Navigation Mesh",
         "[App] --exec: editor.build.progress -> Building Navigation...: 100%",
         "[Editor] Reflection probes queued for re-capture on the next frame",
         "[App] --exec: editor.menu Build Build Reflection Captures -> pressed Build Reflection Captures",
         "[App] --exec: editor.build.progress -> Building Reflections...: 100%",
         "[Editor] Build All incomplete, not built: navigation (no static colliders)",
         "[App] --exec: editor.menu Build Build All -> pressed Build All",
         "[App] --exec: editor.build.progress -> Building All...: 100%",
         "[App] --exec: editor.menu Build Build and Run -> disabled: Build and Run",
         "[App] --exec: editor.menu Build Cancel Build -> disabled: Cancel Build",
         "[App] --exec: editor.menu Build Clean Build Output... -> pressed Clean Build Output...",
         "[App] --exec: editor.menu Build Build Settings... -> pressed Build Settings..."},
        &missing))
        << missing << "\n" << ExecTrail(log);
    const std::vector<std::string> progress = ExecReplies(log, "editor.build.progress");
    // Must be an ASSERT, as the next checks index the replies 0 to 2.
    ASSERT_EQ(progress.size(), 3u) << ExecTrail(log);
    // Only the end of each reply is compared: the outcome, its message and the number of log
    // lines.
    EXPECT_TRUE(progress[0].ends_with(", failed: Navigation: nothing to build (no static colliders), 1 log line(s)")) << progress[0];
    EXPECT_TRUE(progress[1].ends_with(", finished: Reflection captures queued, 1 log line(s)")) << progress[1];
    // Build All shows a row for each thing it builds, and names what it could not.
    EXPECT_TRUE(progress[2].ends_with(", failed: Build All incomplete, not built: navigation (no static colliders), "
                                      "Navigation Failed, Reflection captures Done, 2 log line(s)"))
        << progress[2];

    // With a tiny project open, Build and Run starts the packaging run, and Cancel Build stops it.
    const size_t before = log.size();
    // The project lies below the workspace root, so the second run can name it by a relative path.
    // Scenes is created with it because copy_file does not make folders.
    const fs::path project = ws.root / "projects" / "Tiny";
    fs::create_directories(project / "Scenes");
    fs::copy_file(fs::path(ZORV_SAMPLE_PROJECT_DIR) / "Scenes" / "Main.json", project / "Scenes" / "Main.json");
    std::ofstream(project / "Tiny.zorvproj") << R"({"name": "Tiny", "startScene": "Scenes/Main.json"})";
    log = RunForLog(ws, engine,
                    {"--window=0,0,800,450", "--frames=6", "--project=projects/Tiny/Tiny.zorvproj",
                     "--exec=wait 2;editor.menu Build Build and Run;wait 1;editor.build.progress;editor.menu Build Cancel Build;"
                     "editor.menu Build Cancel Build"});
    // Guards the erase below: with fewer lines than before, its end iterator would lie past the
    // end of the vector.
    ASSERT_GT(log.size(), before);
    log.erase(log.begin(), log.begin() + static_cast<std::ptrdiff_t>(before));  // Engine.log keeps the run before too
    // Cancel Build is sent twice. The first press stops the run; the second finds the entry
    // disabled again, which shows that no build is left running.
    EXPECT_TRUE(ContainsInOrder(log,
                                {"[App] --exec: editor.menu Build Build and Run -> pressed Build and Run",
                                 "[App] --exec: editor.build.progress -> Building Project...: ",
                                 "[Editor] Build cancelled", "[App] --exec: editor.menu Build Cancel Build -> pressed Cancel Build",
                                 "[App] --exec: editor.menu Build Cancel Build -> disabled: Cancel Build"},
                                &missing))
        << missing << "\n" << ExecTrail(log, {"Build", "package"});
    // Asked between the start and the cancel, so this is the one progress reply here that must
    // still say running.
    EXPECT_NE(ExecReply(log, "editor.build.progress").find(", running, "), std::string::npos) << ExecTrail(log);
    EXPECT_FALSE(fs::exists(ws.root / "dist" / "Tiny" / "run.sh")) << "the cancelled run leaves no packaged game";
}

}  // namespace
