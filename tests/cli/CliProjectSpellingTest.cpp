// A project opened under every spelling people give it (its bare file name
// from inside its folder, "./", "../", an absolute path holding "..", its
// folder with a trailing slash, a link to its folder, a "--scene" that climbs
// to it), in each program: its own scene loads and its own script runs, and
// the files outside that its content names stay unread.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/cli/CliPorts.h"
#include "tests/cli/CliSupport.h"
#include "tests/cli/hostile/ContentCases.h"
#include "tests/cli/hostile/HostileCase.h"
#include "tests/cli/hostile/NamedFileCases.h"

namespace zorv::test {
namespace {

struct ProjectSpelling {
    std::string name;
    std::string cwd;                // workspace-relative folder the program starts in
    std::vector<std::string> args;  // "{root}" is the workspace
    std::string scene;              // as the engine names the loaded scene
};

struct SpellingRun {
    ProjectSpelling spelling;
    std::string programName, program;
};

void PrintTo(const SpellingRun& r, std::ostream* os) { *os << r.spelling.name << r.programName; }

std::vector<SpellingRun> Runs() {
    const std::string inRoot = "{root}/projects/Spell/Scenes/Main.json";
    const std::vector<ProjectSpelling> spellings = {
        {"BareName", "projects/Spell", {"--project=Spell.zorvproj"}, inRoot},
        {"DotSlash", "projects/Spell", {"--project=./Spell.zorvproj"}, inRoot},
        {"DotDot", "projects/Other", {"--project=../Spell/Spell.zorvproj"}, inRoot},
        {"AbsoluteHoldingDotDot", "", {"--project={root}/projects/Other/../Spell/Spell.zorvproj"}, inRoot},
        {"FolderWithTrailingSlash", "", {"--project=projects/Spell/"}, "projects/Spell/Scenes/Main.json"},
        {"LinkToTheFolder", "", {"--project=Link/Spell.zorvproj"}, "Link/Scenes/Main.json"},
        {"SceneClimbingToTheProject", "projects/Other",
         {"--project=../Spell/Spell.zorvproj", "--scene=../Spell/Scenes/Main.json"}, inRoot},
    };
    std::vector<SpellingRun> runs;
    for (const ProjectSpelling& s : spellings) {
        runs.push_back({s, "Engine", ZORV_ENGINE_EXE});
        runs.push_back({s, "Server", ZORV_SERVER_EXE});
        runs.push_back({s, "Runtime", ZORV_RUNTIME_EXE});
    }
    return runs;
}

class CliProjectSpelling : public ::testing::TestWithParam<SpellingRun> {};

TEST_P(CliProjectSpelling, LoadsItsOwnSceneAndOpensNothingOutside) {
    using named_file_cases::BackdateAccess;
    using named_file_cases::ExpectUnread;
    const SpellingRun& run = GetParam();
    Workspace ws;
    const fs::path program = ws.Install(run.program);
    const fs::path project = ws.root / "projects/Spell";
    // The project's own script plays a sound one folder up; a second entity
    // runs a script and a blueprint from a folder beside the project.
    const std::string at = R"("Transform": {"position": [0, 0, 0], "rotation": [1, 0, 0, 0], "scale": [1, 1, 1]})";
    const std::string scene = R"({"version": 2, "entities": [
      {"id": 0, "Name": "Probe", )" + at + R"(, "Script": {"path": "Scripts/Probe.lua"}},
      {"id": 1, "Name": "Stranger", )" + at + R"(, "Script": {"path": "../outside/o.lua"},
       "Blueprint": "../outside/o.zorvbp"}]})";
    const std::string probe =
        "local n = 0 return { OnCreate = function() zorv.log('outside sound ' .. tostring(zorv.playSound('../x.wav'))) "
        "end, OnUpdate = function() n = n + 1 if n == 3 then zorv.log('own script still running') end end }";
    const std::string outsideBlueprint =
        Blueprint(R"({"id": 1, "type": "On Create"}, {"id": 2, "type": "Print Log"},
                     {"id": 3, "type": "String", "value": "outside blueprint ran"})",
                  R"({"from": 1, "fromPin": 0, "to": 2, "toPin": 0}, {"from": 3, "fromPin": 0, "to": 2, "toPin": 1})");
    const std::vector<std::pair<std::string, std::string>> files = {
        {"projects/Spell/Spell.zorvproj", R"({"name": "Spell", "settings": {"startupScene": "Scenes/Main.json"}})"},
        {"projects/Spell/Scenes/Main.json", scene},
        {"projects/Spell/Scripts/Probe.lua", probe},
        {"projects/Other/readme.txt", "a folder beside the project"},
        {"projects/outside/o.lua", "zorv.log('outside script ran') return {}"},
        {"projects/outside/o.zorvbp", outsideBlueprint},
        {"projects/x.wav", named_file_cases::Wav(128, 128)},
    };
    for (const auto& [path, text] : files) {
        fs::create_directories((ws.root / path).parent_path());
        std::ofstream(ws.root / path, std::ios::binary) << text;
    }
    fs::create_directory_symlink(project, ws.root / "Link");
    const std::vector<std::string> outside = {"projects/outside/o.lua", "projects/outside/o.zorvbp", "projects/x.wav"};
    for (const std::string& file : outside) BackdateAccess(ws.root / file);

    std::vector<std::string> args = {"--headless", "--frames=6"};
    for (const std::string& a : run.spelling.args) args.push_back(ExpandRoot(a, ws.root));
    if (run.program == ZORV_SERVER_EXE) args.push_back(FreeServerPortOption());
    const RunResult result = RunProgram(program, args, ws, ws.root / run.spelling.cwd, std::chrono::seconds(120));
    ASSERT_FALSE(result.timedOut) << result.out;
    EXPECT_EQ(result.exitCode, 0) << result.out << result.err;

    const std::vector<std::string> log = ws.LogMessages(ws.EngineLog());
    const std::string leaves = "the path leaves its folder (\"..\")";
    std::string missing;
    EXPECT_TRUE(ContainsInOrder(log,
                                {"[App] Scene '" + ExpandRoot(run.spelling.scene, ws.root) + "' loaded",
                                 "[Lua] outside sound false", "[Lua] own script still running",
                                 "[App] --frames limit reached (6); requesting shutdown"},
                                &missing))
        << "missing or out of order: " << missing << "\n"
        << ReadWholeFile(ws.EngineLog());
    // The server plays no sound, so its script never gets as far as the file.
    if (run.program != ZORV_SERVER_EXE)
        LoggedOnce("[Asset] VFS: refusing to read '../x.wav' named by 'Scripts/Probe.lua': " + leaves)(ws, result);
    LoggedOnce("[Asset] Refusing script '../outside/o.lua': " + leaves)(ws, result);
    LoggedOnce("[Asset] Refusing blueprint '../outside/o.zorvbp': " + leaves)(ws, result);
    for (const std::string& never : {"outside script ran", "outside blueprint ran", "refusing to read 'Scenes/",
                                     "Scene failed to load"})
        EXPECT_FALSE(ContainsAny(log, never)) << never;
    for (const std::string& file : outside) ExpectUnread(ws.root / file);
}

INSTANTIATE_TEST_SUITE_P(Spellings, CliProjectSpelling, ::testing::ValuesIn(Runs()),
                         [](const ::testing::TestParamInfo<SpellingRun>& info) {
                             return info.param.spelling.name + info.param.programName;
                         });

}  // namespace
}  // namespace zorv::test
