// The editor opening a project however it was named: reopened from the recent
// projects by a path through "..", or given by its bare file name from inside
// its folder. The user's level is the one shown and played, and what its
// content names outside the project stays unopened.

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "tests/cli/CliSupport.h"
#include "tests/cli/ProjectSpellingFixture.h"

namespace {

using namespace zorv::test;

TEST(CliProjectSpellingWindow, TheEditorShowsAndPlaysTheProjectsOwnLevel) {
    struct Row {
        std::string name, cwd, recent;
        std::vector<std::string> args;
    };
    const std::vector<Row> rows = {
        {"recent project through ..", "projects/Other", "{root}/projects/Other/../Spell/Spell.zorvproj", {}},
        {"bare name", "projects/Spell", "", {"--project=Spell.zorvproj"}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Workspace ws;
        const fs::path program = InstallWindowed(ws, ZORV_ENGINE_EXE);
        WriteSpellProject(ws);
        const fs::path folder = ws.root / "userdata" / "Quarnel";
        fs::create_directories(folder);
        std::ofstream(folder / "editor_prefs.json") << R"({"showLauncherOnStartup": false})";
        if (!r.recent.empty()) std::ofstream(folder / "recent_projects.json") << "[\"" + ExpandRoot(r.recent, ws.root) + "\"]";
        std::vector<std::string> args = {"--window=0,0,960,540", "--frames=40", "--exec=wait 3;editor.play;wait 20"};
        args.insert(args.end(), r.args.begin(), r.args.end());
        const RunResult result = RunProgram(program, args, ws, ws.root / r.cwd, std::chrono::seconds(240));
        ASSERT_FALSE(result.timedOut) << result.out;
        EXPECT_EQ(result.exitCode, 0) << result.out << result.err;
        if (!r.recent.empty())
            EXPECT_TRUE(ContainsAny(ws.LogMessages(ws.EngineLog()),
                                    "[App] Reopening the last project '" +
                                        fs::weakly_canonical(ws.root / "projects/Spell/Spell.zorvproj").generic_string() + "'"));
        ExpectOwnSceneOnly(ws, result, "{root}/projects/Spell/Scenes/Main.json", true,
                           "[App] --frames limit reached (40); requesting shutdown");
    }
}

}  // namespace
