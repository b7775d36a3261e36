// Every host of content that makes entities is bounded as a Lua script's
// spawn is: a blueprint's Spawn Entity node and a verse file's SpawnEntity are
// counted whole before anything is made, the spawn past a bound is refused
// with a line naming the content and the bound, the run it belongs to stops
// and what that run made is removed; content refused three times stops with
// everything it made. Through the programs that run a game headless.

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "tests/cli/hostile/HostileCase.h"
#include "tests/cli/hostile/HostileRun.h"
#include "tests/cli/hostile/ScriptCases.h"

using namespace zorv::test;

namespace {

const std::string kTransform = R"("Transform": {"position": [0, 0, 0], "rotation": [1, 0, 0, 0], "scale": [1, 1, 1]})";

// A prefab of `count` entities, bare or each running the spawning blueprint again.
std::string Prefab(int count, bool spawning = false) {
    const std::string entity = "{" + kTransform + (spawning ? R"(, "Blueprint": "Blueprints/Spawner.zorvbp"})" : "}");
    std::string prefab = R"({"prefabVersion": 2, "entities": [)";
    for (int i = 0; i < count; ++i) prefab += (i ? ",\n" : "") + entity;
    return prefab + "]}";
}

// `spawners` entities that run the blueprint, then one whose Lua script says the game went on.
std::string Level(int spawners) {
    std::string scene = R"({"version": 2, "entities": [)";
    for (int i = 0; i < spawners; ++i)
        scene += R"({"id": )" + std::to_string(i) + ", " + kTransform + R"(, "Blueprint": "Blueprints/Spawner.zorvbp"}, )";
    return scene + R"({"id": )" + std::to_string(spawners) + ", " + kTransform +
           R"(, "Script": {"path": "Scripts/Ok.lua"}}]})";
}

// On `event`, a For Loop of `turns` whose body spawns `prefab` (empty: a bare entity).
std::string SpawnLoop(const std::string& event, int turns, const std::string& prefab) {
    std::string doc = R"({"type": "blueprint", "version": 1, "nodes": [
      {"id": 1, "type": ")" + event + R"("}, {"id": 2, "type": "For Loop"},
      {"id": 3, "type": "Float", "value": 0}, {"id": 4, "type": "Float", "value": )" +
                      std::to_string(turns) + R"(}, {"id": 5, "type": "Spawn Entity"})";
    if (!prefab.empty()) doc += R"(, {"id": 6, "type": "String", "value": ")" + prefab + R"("})";
    doc += R"(], "links": [{"from": 1, "fromPin": 0, "to": 2, "toPin": 0},
      {"from": 3, "fromPin": 0, "to": 2, "toPin": 1}, {"from": 4, "fromPin": 0, "to": 2, "toPin": 2},
      {"from": 2, "fromPin": 0, "to": 5, "toPin": 0})";
    if (!prefab.empty()) doc += R"(, {"from": 6, "fromPin": 0, "to": 5, "toPin": 1})";
    return doc + "]}";
}

// The entity counts the run's `stat.entities` commands replied, in order.
std::vector<long> EntityCounts(Workspace& ws, size_t commands) {
    const std::vector<std::string> log = ws.LogMessages(ws.EngineLog());
    std::vector<long> counts;
    for (size_t i = 0; i < commands; ++i) {
        const std::string reply = ExecReply(log, "stat.entities", i);
        std::smatch match;
        if (std::regex_search(reply, match, std::regex("^Entities: ([0-9]+)"))) counts.push_back(std::stol(match[1]));
    }
    return counts;
}

struct BlueprintShape {
    const char* name;
    int spawners;
    std::string blueprint;
    int prefabEntities;  // 0: no prefab
    bool prefabSpawns;   // its entities run the blueprint too
    std::vector<std::string> logInOrder;
    // The most entities the world may hold after the first steps.
    long mostEarly;
};

const std::string kBlueprint = "Blueprint 'Blueprints/Spawner.zorvbp'";
const std::string kStopped = kBlueprint + " stopped: 3 of its runs passed its entity bounds; it no longer runs, and the ";

std::vector<BlueprintShape> BlueprintShapes() {
    return {
        // Eight fit the chain's bound; the ninth would pass it by a whole prefab.
        {"PrefabsInOneChain", 1, SpawnLoop("On Create", 100, "Prefabs/Made.prefab"), 1000, false,
         {kBlueprint + ": refusing 'Prefabs/Made.prefab': its 1000 entities would pass its bound of 8192 entities a "
                       "run; nothing of it was made",
          kBlueprint + ": the run was stopped, and the 8000 entities it made are removed"},
         2},
        // One a step: thirteen fit the living bound, the next three are refused
        // and the blueprint stops with all it made.
        {"APrefabEveryStep", 1, SpawnLoop("On Update", 1, "Prefabs/Made.prefab"), 5000, false,
         {kBlueprint + ": refusing 'Prefabs/Made.prefab': its 5000 entities would pass its bound of 65536 living "
                       "entities; nothing of it was made",
          kStopped + "65000 entities it made are removed"},
         2 + 3 * 5000},
        // Eighty instances of one document fill the step's bound for all
        // blueprints: the rest of the step's spawns wait for the next one
        // instead of being dropped; then the document's living bound stops them all.
        {"ManyInstancesFillTheStep", 80, SpawnLoop("On Update", 1000, ""), 0, false,
         {"[Core] The spawns of all blueprints in one step reached their bound of 16384 entities; the rest wait for "
          "the next step",
          kBlueprint + ": refusing a new entity: it would pass its bound of 65536 living entities; nothing of it was "
                       "made",
          kStopped},
         81 + 3 * 16384},
        // Each made entity's own instance spawns two more: the instances of a
        // document share its bounds, so the doubling stops with all it made.
        {"APrefabThatSpawnsItself", 1, SpawnLoop("On Create", 1, "Prefabs/Made.prefab"), 2, true,
         {kBlueprint + ": refusing 'Prefabs/Made.prefab': its 2 entities would pass its bound of 65536 living "
                       "entities; nothing of it was made",
          kStopped},
         2 + 3 * 16384},
    };
}

HostileCase BlueprintCase(const BlueprintShape& shape, const char* label, const std::string& program) {
    HostileCase c;
    c.name = std::string(shape.name) + label;
    c.program = program;
    c.files = ProjectFiles("Hostile", Level(shape.spawners));
    c.files.emplace_back("projects/Hostile/Blueprints/Spawner.zorvbp", shape.blueprint);
    c.files.emplace_back("projects/Hostile/Scripts/Ok.lua", script_cases::Survivor(40));
    if (shape.prefabEntities > 0)
        c.files.emplace_back("projects/Hostile/Prefabs/Made.prefab", Prefab(shape.prefabEntities, shape.prefabSpawns));
    c.args = {"--headless", "--fixed-frame-time", "--frames=60", ProjectOption("Hostile"),
              "--exec=wait 3;stat.entities;wait 40;stat.entities"};
    c.serverPort = program == ZORV_SERVER_EXE;
    c.logInOrder = shape.logInOrder;
    c.logInOrder.insert(c.logInOrder.end(), {"[Lua] still running after 40 steps", "[App] Engine shutdown complete"});
    c.logAbsent = {"Segmentation", "terminate called", "did not load"};
    const long level = shape.spawners + 1;
    const long mostEarly = shape.mostEarly;
    c.check = [level, mostEarly](Workspace& ws, const RunResult&) {
        const std::vector<long> counts = EntityCounts(ws, 2);
        ASSERT_EQ(counts.size(), 2u);
        EXPECT_LE(counts[0], mostEarly) << "what three steps may make";
        EXPECT_EQ(counts[1], level) << "back to the level's own entities";
        size_t stepRefusals = 0;
        for (const std::string& line : ws.LogMessages(ws.EngineLog()))
            stepRefusals += line.find("a step for all blueprints") != std::string::npos;
        EXPECT_LE(stepRefusals, 10u) << "the step's bound is told once a step, not once a spawn";
    };
    return c;
}

// A verse file's call makes bare entities until one would pass the call's bound.
constexpr const char* kVerseSpawner = R"(Main(): int = {
    var i: int = 0
    while (i < 1000000) {
        e := SpawnEntity()
        set i = i + 1
    }
    return i
}
)";

HostileCase VerseCase(const char* label, const std::string& program) {
    HostileCase c;
    c.name = std::string("VerseCallPastItsBound") + label;
    c.program = program;
    c.files = ProjectFiles("Hostile", Level(0));
    c.files.emplace_back("projects/Hostile/Scripts/Ok.lua", script_cases::Survivor(5));
    c.files.emplace_back("projects/Hostile/Scripts/Spawn.verse", kVerseSpawner);
    c.args = {"--headless", "--fixed-frame-time", "--frames=10", ProjectOption("Hostile"),
              "--exec=wait 2;verse Scripts/Spawn.verse Main;stat.entities"};
    c.serverPort = program == ZORV_SERVER_EXE;
    const std::string verse = "Verse 'Scripts/Spawn.verse'";
    c.logInOrder = {verse + ": refusing a new entity: it would pass its bound of 8192 entities a run; nothing of it "
                            "was made",
                    verse + ": the run was stopped, and the 8192 entities it made are removed",
                    "[Verse] Verse script 'Scripts/Spawn.verse' failed: ", "SpawnEntity: refused by the entity bound",
                    "[Lua] still running after 5 steps", "[App] Engine shutdown complete"};
    c.logAbsent = {"Segmentation", "terminate called"};
    c.check = [](Workspace& ws, const RunResult&) {
        const std::vector<long> counts = EntityCounts(ws, 1);
        ASSERT_EQ(counts.size(), 1u);
        EXPECT_EQ(counts[0], 1) << "back to the level's own entity";
    };
    return c;
}

// The level's script loads the level again once the blueprint is stopped: the
// blueprint runs afresh, is held to its bounds again and stopped again.
HostileCase ReloadCase(const char* label, const std::string& program) {
    HostileCase c = BlueprintCase(BlueprintShapes()[1], label, program);
    c.name = std::string("StoppedBlueprintRunsAfreshInTheLevelLoadedAgain") + label;
    for (auto& [path, source] : c.files)
        if (path == "projects/Hostile/Scripts/Ok.lua")
            source = "local n = 0 return { OnUpdate = function() n = n + 1 if n == 20 then "
                     "zorv.log('loading the level again') zorv.loadScene('Scenes/Main.json') end end }";
    c.args = {"--headless", "--fixed-frame-time", "--frames=50", ProjectOption("Hostile")};
    const std::string stopped = kStopped + "65000 entities it made are removed";
    c.logInOrder = {stopped, "[Lua] loading the level again", stopped, "[App] Engine shutdown complete"};
    c.check = {};
    return c;
}

std::vector<HostileCase> Cases() {
    std::vector<HostileCase> cases = script_cases::OnServerAndRuntime(BlueprintShapes(), BlueprintCase);
    cases.push_back(ReloadCase("Server", ZORV_SERVER_EXE));
    // Verse runs in the engine and the server, not in the packaged runtime.
    cases.push_back(VerseCase("Server", ZORV_SERVER_EXE));
    cases.push_back(VerseCase("Engine", ZORV_ENGINE_EXE));
    return cases;
}

class CliContentSpawnLimit : public ::testing::TestWithParam<HostileCase> {};

TEST_P(CliContentSpawnLimit, TheSpawnPastABoundIsRefusedWholeAndTheWorldHoldsTheLevelAgain) {
    // Tens of thousands of entities made in a few steps: at a sanitizer build's speed those steps
    // pass the slow-frame bound first, and content is stopped as a whole before its entity bound.
    const std::string& name = GetParam().name;
    if (!kProgramsRunAtReleaseSpeed && (name.starts_with("APrefabEveryStep") || name.starts_with("APrefabThatSpawnsItself") ||
                                        name.starts_with("StoppedBlueprintRunsAfresh")))
        GTEST_SKIP() << "judged in the release build";
    RunHostileCase(GetParam(), false);
}

INSTANTIATE_TEST_SUITE_P(Hosts, CliContentSpawnLimit, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<HostileCase>& info) { return info.param.name; });

}  // namespace
