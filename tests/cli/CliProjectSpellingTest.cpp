// A project opened under every spelling people give it (its bare file name
// from inside its folder, "./", "../", an absolute path holding "..", its
// folder with a trailing slash, a link to its folder, ".." after that link, a "--scene" that climbs
// to it, a folder or a link to it named otherwise than its project file), in
// each program: its own scene loads and its own script runs, and the files
// outside that its content names stay unread. A folder that stands for no one
// project file ends each program with an error that says what it holds.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/cli/CliPorts.h"
#include "tests/cli/CliSupport.h"
#include "tests/cli/ProjectSpellingFixture.h"
#include "tests/cli/hostile/HostileCase.h"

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
        // Link/.. is the folder the project lies in, not the workspace.
        {"DotDotAfterALink", "", {"--project=Link/../Spell/Spell.zorvproj"}, inRoot},
        {"SceneClimbingToTheProject", "projects/Other",
         {"--project=../Spell/Spell.zorvproj", "--scene=../Spell/Scenes/Main.json"}, inRoot},
        // The file keeps its name while its folder, or a link to it, has another.
        {"RenamedFolder", "", {"--project=projects/Renamed"}, "projects/Renamed/Scenes/Main.json"},
        {"LinkNamedOtherwise", "", {"--project=Link"}, "Link/Scenes/Main.json"},
    };
    std::vector<SpellingRun> runs;
    for (const ProjectSpelling& s : spellings) {
        runs.push_back({s, "Engine", ZORV_ENGINE_EXE});
        runs.push_back({s, "Server", ZORV_SERVER_EXE});
        runs.push_back({s, "Runtime", ZORV_RUNTIME_EXE});
        runs.push_back({s, "Game", ZORV_ENGINE_EXE});
    }
    return runs;
}

class CliProjectSpelling : public ::testing::TestWithParam<SpellingRun> {};

TEST_P(CliProjectSpelling, LoadsItsOwnSceneAndOpensNothingOutside) {
    const SpellingRun& run = GetParam();
    Workspace ws;
    const fs::path program = ws.Install(run.program);
    WriteSpellProject(ws);
    // A copy of the project in a folder of another name; its file keeps "Spell.zorvproj".
    fs::copy(ws.root / "projects/Spell", ws.root / "projects/Renamed", fs::copy_options::recursive);

    std::vector<std::string> args = {"--headless", "--frames=6"};
    if (run.programName == "Game") args.push_back("--game");
    for (const std::string& a : run.spelling.args) args.push_back(ExpandRoot(a, ws.root));
    if (run.program == ZORV_SERVER_EXE) args.push_back(FreeServerPortOption());
    const RunResult result = RunProgram(program, args, ws, ws.root / run.spelling.cwd, std::chrono::seconds(120));
    ASSERT_FALSE(result.timedOut) << result.out;
    EXPECT_EQ(result.exitCode, 0) << result.out << result.err;

    // The server plays no sound, so its script never gets as far as the file.
    ExpectOwnSceneOnly(ws, result, run.spelling.scene, run.program != ZORV_SERVER_EXE,
                       "[App] --frames limit reached (6); requesting shutdown");
}

INSTANTIATE_TEST_SUITE_P(Spellings, CliProjectSpelling, ::testing::ValuesIn(Runs()),
                         [](const ::testing::TestParamInfo<SpellingRun>& info) {
                             return info.param.spelling.name + info.param.programName;
                         });

// A folder with no project file, or with two, in each of the four modes: the
// program says what the folder holds and ends with an error before any world
// is served or shown.
TEST(CliProjectFolder, AFolderThatStandsForNoOneProjectEndsWithAnError) {
    struct Folder {
        std::string name;
        std::vector<std::string> files;
        std::string holds;
    };
    const std::vector<Folder> folders = {
        {"Empty", {"readme.txt"}, "no project file"},
        {"Two", {"A.zorvproj", "B.zorvproj"}, "2 project files: A.zorvproj, B.zorvproj"},
    };
    const std::vector<std::pair<std::string, std::vector<std::string>>> modes = {
        {ZORV_ENGINE_EXE, {}}, {ZORV_ENGINE_EXE, {"--game"}}, {ZORV_SERVER_EXE, {}}, {ZORV_RUNTIME_EXE, {}}};
    for (const Folder& folder : folders) {
        for (const auto& [exe, extra] : modes) {
            SCOPED_TRACE(folder.name + " " + exe + (extra.empty() ? "" : " --game"));
            Workspace ws;
            const fs::path program = ws.Install(exe);
            fs::create_directories(ws.root / "projects" / folder.name);
            for (const std::string& file : folder.files)
                std::ofstream(ws.root / "projects" / folder.name / file) << R"({"name": "P"})";
            std::vector<std::string> args = {"--headless", "--frames=6", "--project=projects/" + folder.name};
            args.insert(args.end(), extra.begin(), extra.end());
            if (exe == std::string(ZORV_SERVER_EXE)) args.push_back(FreeServerPortOption());
            const RunResult result = RunProgram(program, args, ws, ws.root, std::chrono::seconds(120));
            ASSERT_FALSE(result.timedOut) << result.out;
            EXPECT_NE(result.exitCode, 0) << result.out;
            const std::vector<std::string> log = ws.LogMessages(ws.EngineLog());
            EXPECT_TRUE(ContainsAny(log, "[App] --project=projects/" + folder.name + ": the folder holds " + folder.holds +
                                             "; name the project file to open"))
                << ReadWholeFile(ws.EngineLog());
            for (const std::string never : {"Entering main loop", "empty world"})
                EXPECT_FALSE(ContainsAny(log, never)) << never;
        }
    }
}

}  // namespace
}  // namespace zorv::test
