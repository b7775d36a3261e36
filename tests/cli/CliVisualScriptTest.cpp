// Blueprints named by a project's scene run in the built programs: a table of
// documents and the log lines a headless run must (and must not) produce.

#include <algorithm>
#include <optional>

#include <gtest/gtest.h>

#include "CliPorts.h"
#include "CliSupport.h"

namespace zorv::test {
namespace {

// A scene with one entity that names the blueprint.
std::string SceneWith(const std::string& blueprint) {
    // The path is pasted into the JSON text as it is, so it must not hold quotes or backslashes.
    // The single entity is also what SpawnAndDestroyChangeTheWorld counts as "Entities: 1" before
    // its blueprint has run.
    return R"({"version": 2, "entities": [{"id": 0, "Name": "Scripted",
      "Transform": {"position": [0, 0, 0], "rotation": [1, 0, 0, 0], "scale": [1, 1, 1]},
      "Blueprint": ")" + blueprint + R"("}]})";
}

// Print Log of a literal after an event.
std::string PrintAfter(const std::string& event, const std::string& literalType, const std::string& value) {
    // The value is inserted as raw JSON: a string has to bring its own quotes, as in "\"hi\"",
    // while a Float is passed as 2.5. The first link carries control from the event to Print Log,
    // the second feeds the literal into its input pin 1. Ids start at 1, but the breakpoint
    // commands and log lines count nodes from 0, so the event is node 0 and Print Log is node 1.
    return R"({"type": "blueprint", "version": 1, "nodes": [
      {"id": 1, "type": ")" + event + R"("}, {"id": 2, "type": "Print Log"},
      {"id": 3, "type": ")" + literalType + R"(", "value": )" + value + R"(}],
      "links": [{"from": 1, "fromPin": 0, "to": 2, "toPin": 0}, {"from": 3, "fromPin": 0, "to": 2, "toPin": 1}]})";
}

// Pins 1 and 2 of the loop take the bounds 0 and 3, and the upper one is excluded: the body prints
// 0, 1 and 2. Output pin 0 runs the body, which reads the counter through the variable "Index";
// output pin 1 runs once afterwards and prints "loop done".
constexpr const char* kForLoop = R"({"type": "blueprint", "version": 1, "nodes": [
  {"id": 1, "type": "On Create"}, {"id": 2, "type": "For Loop"},
  {"id": 3, "type": "Float", "value": 0}, {"id": 4, "type": "Float", "value": 3},
  {"id": 5, "type": "Print Log"}, {"id": 6, "type": "Get Variable", "variable": "Index"},
  {"id": 7, "type": "Print Log"}, {"id": 8, "type": "String", "value": "loop done"}],
  "links": [{"from": 1, "fromPin": 0, "to": 2, "toPin": 0},
            {"from": 3, "fromPin": 0, "to": 2, "toPin": 1}, {"from": 4, "fromPin": 0, "to": 2, "toPin": 2},
            {"from": 2, "fromPin": 0, "to": 5, "toPin": 0}, {"from": 6, "fromPin": 0, "to": 5, "toPin": 1},
            {"from": 2, "fromPin": 1, "to": 7, "toPin": 0}, {"from": 8, "fromPin": 0, "to": 7, "toPin": 1}]})";

// On Create spawns two entities at (0, 4, 0), then destroys its own.
constexpr const char* kSpawnThenDestroy = R"({"type": "blueprint", "version": 1, "nodes": [
  {"id": 1, "type": "On Create"}, {"id": 2, "type": "Spawn Entity"}, {"id": 3, "type": "Vec3", "value": [0, 4, 0]},
  {"id": 4, "type": "Destroy Entity"}, {"id": 5, "type": "On Destroy"}, {"id": 6, "type": "Print Log"},
  {"id": 7, "type": "String", "value": "gone"}, {"id": 8, "type": "Spawn Entity"}],
  "links": [{"from": 1, "fromPin": 0, "to": 2, "toPin": 0}, {"from": 3, "fromPin": 0, "to": 2, "toPin": 2},
            {"from": 2, "fromPin": 0, "to": 8, "toPin": 0}, {"from": 8, "fromPin": 0, "to": 4, "toPin": 0},
            {"from": 5, "fromPin": 0, "to": 6, "toPin": 0}, {"from": 7, "fromPin": 0, "to": 6, "toPin": 1}]})";

// One row of the table. The rows are filled by position, so a new field belongs at the end with a
// default, and a row that needs a late field passes {} for the ones it skips.
struct BlueprintCase {
    const char* name;
    std::optional<std::string> document;  // none: no file at all
    std::vector<std::string> logInOrder;
    std::vector<std::string> logAbsent = {};
    // Appended after the fixed arguments of the run; the rows use it for --exec command lists.
    std::vector<std::string> extraArgs = {};
    // Lines that must appear exactly once (over all the frames run).
    std::vector<std::string> logOnce = {};
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter, so it must stay
// in the namespace of BlueprintCase. Without it the test listing would show the raw bytes of the
// struct.
void PrintTo(const BlueprintCase& c, std::ostream* os) { *os << c.name; }

class CliBlueprintCase : public ::testing::TestWithParam<BlueprintCase> {};

// Relative to the project folder. It serves both as the name in the scene and as the place where
// the file is written, and the expected log lines spell it out literally, so a change here has to
// be made there too.
const std::string kPath = "Blueprints/script.zorvbp";

// Builds a small project on disk, runs the engine on it without a window and then judges the run
// by its exit code and log alone.
TEST_P(CliBlueprintCase, SceneBlueprintRunsInTheEngine) {
    const BlueprintCase& c = GetParam();
    Workspace ws;
    const fs::path program = ws.Install(ZORV_ENGINE_EXE);
    const fs::path game = ws.root / "game";
    // The output streams below do not create folders, so both must exist first. Blueprints is made
    // even for a row without a document, so there only the file itself is absent.
    fs::create_directories(game / "Scenes");
    fs::create_directories(game / "Blueprints");
    // Each stream is a temporary that closes at the end of its statement, so the files are fully
    // written before the program starts.
    std::ofstream(game / "Game.zorvproj") << R"({"name": "Game", "settings": {"startupScene": "Scenes/Main.json"}})";
    std::ofstream(game / "Scenes" / "Main.json") << SceneWith(kPath);
    // Binary mode keeps the document's bytes as they stand in the row, with no newline translation
    // on Windows.
    if (c.document) std::ofstream(game / kPath, std::ios::binary) << *c.document;
    // Several frames are needed because On Update rows expect repeated output, and logOnce can
    // only catch a message repeated per frame if more than one frame runs.
    std::vector<std::string> args = {"--headless", "--frames=6", "--project=game/Game.zorvproj"};
    args.insert(args.end(), c.extraArgs.begin(), c.extraArgs.end());
    const RunResult result = RunProgram(program, args, ws, ws.root);
    // A fatal check: after a timeout neither the exit code nor the log says anything useful about
    // the row.
    ASSERT_FALSE(result.timedOut) << result.out;
    // This holds for the rows with a missing, refused or eventless blueprint as well: a bad
    // blueprint is logged, but must not make the engine exit with an error.
    EXPECT_EQ(result.exitCode, 0) << result.out << result.err;
    const std::vector<std::string> messages = ws.LogMessages(ws.EngineLog());
    std::string missing;
    EXPECT_TRUE(ContainsInOrder(messages, c.logInOrder, &missing)) << "missing or out of order: " << missing;
    for (const std::string& absent : c.logAbsent) EXPECT_FALSE(ContainsAny(messages, absent)) << absent;
    // Matches by substring and wants exactly one line, so a message that never came fails just
    // like one repeated in every frame.
    for (const std::string& once : c.logOnce)
        EXPECT_EQ(std::count_if(messages.begin(), messages.end(),
                                [&](const std::string& m) { return m.find(once) != std::string::npos; }),
                  1)
            << once;
}

const std::string kRegistered = "[Scripting] Visual script system registered";
// The path starts with game/ because the project is passed as the relative path
// game/Game.zorvproj.
const std::string kLoaded = "[App] Scene 'game/Scenes/Main.json' loaded";

// In SpawnAndDestroyChangeTheWorld the count goes from 1 to 2: two entities are spawned and the
// scripted one is destroyed, 1 + 2 - 1 = 2. In BreakpointStopsStepsAndContinues the run halts at
// node 0, one step moves it to node 1, and "hi" may appear only after the breakpoint is switched
// off and the run continues. The row names become test names, so they must be unique and free of
// spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Blueprints, CliBlueprintCase,
    ::testing::Values(
        BlueprintCase{"UpdatePrintsAString",
                      PrintAfter("On Update", "String", "\"hi\""),
                      {kRegistered, kLoaded, "[Scripting] [VisualScript] hi", "[Scripting] [VisualScript] hi"},
                      {"Blueprint "}},
        BlueprintCase{"UpdatePrintsAFloat",
                      PrintAfter("On Update", "Float", "2.5"),
                      {kRegistered, kLoaded, "[Scripting] [VisualScript] PrintLog: 2.5"}},
        BlueprintCase{"ForLoopRunsInOrderThenCompleted",
                      kForLoop,
                      {"[VisualScript] PrintLog: 0", "[VisualScript] PrintLog: 1", "[VisualScript] PrintLog: 2",
                       "[VisualScript] loop done"},
                      {"PrintLog: 3"},
                      {},
                      {"[VisualScript] loop done"}},
        BlueprintCase{"MissingFileIsLoggedOnce",
                      std::nullopt,
                      {kLoaded, "[Scripting] Blueprint Blueprints/script.zorvbp: not found"},
                      {"[VisualScript]"},
                      {},
                      {"Blueprint Blueprints/script.zorvbp: not found"}},
        BlueprintCase{"NonBlueprintFileIsRefused",
                      "[1, 2, 3]",
                      {kLoaded, "[Scripting] Blueprint Blueprints/script.zorvbp: not a blueprint file"},
                      {},
                      {},
                      {"not a blueprint file"}},
        BlueprintCase{"WrongJsonTypesAreRefusedAtLoad",
                      R"({"nodes": [{"id": 1, "type": "On Update"}], "links": [{"from": "1", "to": 2}]})",
                      {kLoaded, "[Scripting] Blueprint Blueprints/script.zorvbp: not a blueprint file (link 0: \"from\" is not a number)"},
                      {"[VisualScript]"}},
        BlueprintCase{"UnknownNodeTypeIsSkipped",
                      R"({"nodes": [{"id": 1, "type": "On Create"}, {"id": 2, "type": "Teleport"},
                          {"id": 3, "type": "Print Log"}, {"id": 4, "type": "String", "value": "still runs"}],
                        "links": [{"from": 1, "fromPin": 0, "to": 2, "toPin": 0},
                                  {"from": 1, "fromPin": 0, "to": 3, "toPin": 0},
                                  {"from": 4, "fromPin": 0, "to": 3, "toPin": 1}]})",
                      {"[Scripting] Blueprint: unknown node type 'Teleport' skipped", "[Scripting] [VisualScript] still runs"}},
        BlueprintCase{"GraphWithoutEventNodeIsWarnedAndRunsNothing",
                      R"({"type": "blueprint", "version": 1, "nodes": [{"id": 1, "type": "Print Log"}], "links": []})",
                      {kLoaded, "[Scripting] Blueprint Blueprints/script.zorvbp: No event node: nothing will ever run"},
                      {"[VisualScript]"}},
        BlueprintCase{"SpawnAndDestroyChangeTheWorld",
                      kSpawnThenDestroy,
                      {"[App] --exec: stat.entities -> Entities: 1", "[Scripting] [VisualScript] Destroyed entity",
                       "[Scripting] [VisualScript] gone", "[App] --exec: stat.entities -> Entities: 2"},
                      {},
                      {"--exec=stat.entities;wait 3;stat.entities"}},
        BlueprintCase{"BreakpointStopsStepsAndContinues",
                      PrintAfter("On Update", "String", "\"hi\""),
                      {"[App] --exec: editor.breakpoint Blueprints/script.zorvbp 0 -> breakpoint on",
                       "[Scripting] Blueprint Blueprints/script.zorvbp stopped at node 0 (On Update)",
                       "[App] --exec: editor.bp -> stopped: Blueprints/script.zorvbp node #0 On Update",
                       "[App] --exec: editor.bp step -> stopped: Blueprints/script.zorvbp node #1 Print Log",
                       "[App] --exec: editor.breakpoint ./Blueprints/script.zorvbp 0 -> breakpoint off",
                       "[Scripting] [VisualScript] hi", "[App] --exec: editor.bp continue -> running"},
                      {"editor.bp -> running"},
                      {"--exec=editor.breakpoint Blueprints/script.zorvbp 0;wait 2;editor.bp;editor.bp step;"
                       "editor.breakpoint ./Blueprints/script.zorvbp 0;editor.bp continue"}}),
    [](const ::testing::TestParamInfo<BlueprintCase>& info) { return info.param.name; });

// The server and the packaged runtime run the same system.
TEST(CliBlueprint, ServerAndRuntimeRunSceneBlueprints) {
    // Each program gets a fresh workspace, so the log read at the end of a pass cannot hold lines
    // from the other program.
    for (const char* exe : {ZORV_SERVER_EXE, ZORV_RUNTIME_EXE}) {
        Workspace ws;
        const fs::path program = ws.Install(exe);
        const fs::path game = ws.root / "game";
        fs::create_directories(game / "Scenes");
        fs::create_directories(game / "Blueprints");
        std::ofstream(game / "Game.zorvproj") << R"({"name": "Game", "settings": {"startupScene": "Scenes/Main.json"}})";
        std::ofstream(game / "Scenes" / "Main.json") << SceneWith(kPath);
        // On Create needs no repeated frames, so a shorter run than in the table is enough here.
        std::ofstream(game / kPath) << PrintAfter("On Create", "String", "\"created\"");
        std::vector<std::string> args{"--headless", "--frames=3", "--project=game/Game.zorvproj"};
        // The server takes a port of its own: other tests may hold the default.
        if (std::string(exe) == ZORV_SERVER_EXE) args.push_back("--port=" + std::to_string(FreeUdpPort()));
        const RunResult result = RunProgram(program, args, ws, ws.root);
        // A timeout ends the whole test, so if the server hangs the runtime is not tried. The
        // checks below only record a failure and let the loop go on, which is why each message
        // starts with the program.
        ASSERT_FALSE(result.timedOut) << exe;
        EXPECT_EQ(result.exitCode, 0) << exe << result.out << result.err;
        std::string missing;
        EXPECT_TRUE(ContainsInOrder(ws.LogMessages(ws.EngineLog()),
                                    {kRegistered, kLoaded, "[Scripting] [VisualScript] created"}, &missing))
            << exe << ": " << missing;
    }
}

}  // namespace
}  // namespace zorv::test
