// What content makes is judged as a whole, whoever made it: many small
// spawners at once (a hundred scripts, twenty blueprints), a visual script, a
// crowd of behaviour trees and a prefab whose blueprints spawn in turn each
// make entities whose scripts, trees or graphs hold every step at its bound.
// Run by the programs that run a game headless at the real clock, every
// source of that content is stopped within a minute of the level's start,
// everything each made is removed, and the frames are short again.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <regex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "tests/cli/CliPorts.h"
#include "tests/cli/CliSupport.h"
#include "tests/cli/CrowdProject.h"
#include "tests/cli/hostile/HostileCase.h"

using namespace zorv::test;

namespace {

const std::string kTransform = R"("Transform": {"position": [0, 0, 0], "rotation": [1, 0, 0, 0], "scale": [1, 1, 1]})";
constexpr int kCrowd = 800;  // entities of the heavy prefab

// What holds each step of the crowd at its bound.
enum class Heavy { ScriptAndTree, GraphAndTree, Tree };

std::string CrowdPrefab(Heavy heavy) {
    const std::string tree = R"("AIController": {"behaviorTree": "AI/heavy.zorvbt"})";
    std::string work = tree;
    if (heavy == Heavy::ScriptAndTree) work = R"("Script": {"path": "Scripts/Heavy.lua"}, )" + tree;
    if (heavy == Heavy::GraphAndTree) work = R"("Blueprint": "Blueprints/Busy.zorvbp", )" + tree;
    const std::string entity = "{" + kTransform + ", " + work + "}";
    std::string prefab = R"({"prefabVersion": 2, "entities": [)";
    for (int i = 0; i < kCrowd; ++i) prefab += (i ? ",\n" : "") + entity;
    return prefab + "]}";
}

// A prefab of `count` entities that each run the blueprint `blueprint`.
std::string BlueprintPrefab(int count, const std::string& blueprint) {
    const std::string entity = "{" + kTransform + R"(, "Blueprint": ")" + blueprint + R"("})";
    std::string prefab = R"({"prefabVersion": 2, "entities": [)";
    for (int i = 0; i < count; ++i) prefab += (i ? ",\n" : "") + entity;
    return prefab + "]}";
}

// On `event`, a For Loop of `turns` whose body spawns `prefab`.
std::string SpawnLoop(const std::string& event, int turns, const std::string& prefab) {
    return R"({"type": "blueprint", "version": 1, "nodes": [
      {"id": 1, "type": ")" + event + R"("}, {"id": 2, "type": "For Loop"},
      {"id": 3, "type": "Float", "value": 0}, {"id": 4, "type": "Float", "value": )" + std::to_string(turns) +
           R"(}, {"id": 5, "type": "Spawn Entity"}, {"id": 6, "type": "String", "value": ")" + prefab + R"("}],
      "links": [{"from": 1, "fromPin": 0, "to": 2, "toPin": 0},
      {"from": 3, "fromPin": 0, "to": 2, "toPin": 1}, {"from": 4, "fromPin": 0, "to": 2, "toPin": 2},
      {"from": 2, "fromPin": 0, "to": 5, "toPin": 0}, {"from": 6, "fromPin": 0, "to": 5, "toPin": 1}]})";
}

// Every update, as many turns of a loop as a chain may run, each setting a variable.
const std::string kBusyGraph = R"({"type": "blueprint", "version": 1, "nodes": [
  {"id": 1, "type": "On Update"}, {"id": 2, "type": "For Loop"},
  {"id": 3, "type": "Float", "value": 0}, {"id": 4, "type": "Float", "value": 1000000},
  {"id": 5, "type": "Set Variable", "variable": "x"}, {"id": 6, "type": "Get Variable", "variable": "Index"}],
  "links": [{"from": 1, "fromPin": 0, "to": 2, "toPin": 0},
  {"from": 3, "fromPin": 0, "to": 2, "toPin": 1}, {"from": 4, "fromPin": 0, "to": 2, "toPin": 2},
  {"from": 2, "fromPin": 0, "to": 5, "toPin": 0}, {"from": 6, "fromPin": 0, "to": 5, "toPin": 1}]})";

// At its fifth update, spawns `prefab` `copies` times.
std::string SpawnerScript(const std::string& prefab, int copies) {
    return "local n = 0 return { OnUpdate = function() n = n + 1 if n == 5 then for i = 1, " + std::to_string(copies) +
           " do zorv.spawn('" + prefab + "', i, 0, 0) end end end }";
}

// Says when the level starts running and that it still runs afterwards.
const std::string kSurvivor =
    "local n = 0 return { OnUpdate = function() n = n + 1 if n == 1 then zorv.log('the level runs') end "
    "if n == 400 then zorv.log('still running after 400 steps') end end }";

struct Spawners {
    std::string name;
    // The components of each of the level's spawning entities ("Script": ..., or "Blueprint": ...).
    std::vector<std::string> level;
    std::vector<std::pair<std::string, std::string>> files;  // under the project
    std::vector<std::string> stopped;                        // how the stop lines name each source
    long made = 0;                                           // entities the stop lines remove, at least
};

std::string Script(const std::string& path) { return R"("Script": {"path": ")" + path + R"("})"; }
std::string Blueprint(const std::string& path) { return R"("Blueprint": ")" + path + R"(")"; }

std::string Numbered(const std::string& stem, int i, const std::string& ext) {
    char digits[8];
    std::snprintf(digits, sizeof(digits), "%03d", i);
    return stem + digits + ext;
}

std::vector<Spawners> Rows() {
    std::vector<Spawners> rows;
    // One script makes the whole crowd at once.
    rows.push_back({"OneScript",
                    {Script("Scripts/Spawner.lua")},
                    {{"Scripts/Spawner.lua", SpawnerScript("Prefabs/Crowd.prefab", 100)},
                     {"Prefabs/Crowd.prefab", CrowdPrefab(Heavy::ScriptAndTree)}},
                    {"Script 'Scripts/Spawner.lua'"},
                    100L * kCrowd});
    // A hundred scripts make one copy each.
    Spawners hundred{"HundredScripts", {}, {{"Prefabs/Crowd.prefab", CrowdPrefab(Heavy::ScriptAndTree)}}, {}, 0};
    for (int i = 0; i < 100; ++i) {
        const std::string path = Numbered("Scripts/Spawner", i, ".lua");
        hundred.level.push_back(Script(path));
        hundred.files.emplace_back(path, SpawnerScript("Prefabs/Crowd.prefab", 1));
        hundred.stopped.push_back("Script '" + path + "'");
    }
    hundred.made = 100L * kCrowd;
    rows.push_back(hundred);
    // Twenty blueprint documents each spawn a copy at every update.
    Spawners twenty{"TwentyBlueprints", {}, {{"Prefabs/Crowd.prefab", CrowdPrefab(Heavy::ScriptAndTree)}}, {}, 0};
    for (int i = 0; i < 20; ++i) {
        const std::string path = Numbered("Blueprints/Spawner", i, ".zorvbp");
        twenty.level.push_back(Blueprint(path));
        twenty.files.emplace_back(path, SpawnLoop("On Update", 1, "Prefabs/Crowd.prefab"));
        twenty.stopped.push_back("Blueprint '" + path + "'");
    }
    twenty.made = 20L * kCrowd;
    rows.push_back(twenty);
    // One visual script makes ten copies of a crowd whose own visual scripts
    // (and trees) take more than a step has.
    rows.push_back({"VisualScript",
                    {Blueprint("Blueprints/Spawner.zorvbp")},
                    {{"Blueprints/Spawner.zorvbp", SpawnLoop("On Create", 10, "Prefabs/Crowd.prefab")},
                     {"Blueprints/Busy.zorvbp", kBusyGraph},
                     {"Prefabs/Crowd.prefab", CrowdPrefab(Heavy::GraphAndTree)}},
                    {"Blueprint 'Blueprints/Spawner.zorvbp'"},
                    10L * kCrowd});
    // A crowd of agents whose trees need more visits than a step has.
    rows.push_back({"BehaviourTrees",
                    {Blueprint("Blueprints/Spawner.zorvbp")},
                    {{"Blueprints/Spawner.zorvbp", SpawnLoop("On Create", 10, "Prefabs/Crowd.prefab")},
                     {"Prefabs/Crowd.prefab", CrowdPrefab(Heavy::Tree)}},
                    {"Blueprint 'Blueprints/Spawner.zorvbp'"},
                    10L * kCrowd});
    // A script spawns a prefab whose ten blueprints each spawn the crowd: all
    // of it is the script's content.
    rows.push_back({"PrefabInsideAPrefab",
                    {Script("Scripts/Spawner.lua")},
                    {{"Scripts/Spawner.lua", SpawnerScript("Prefabs/Outer.prefab", 1)},
                     {"Prefabs/Outer.prefab", BlueprintPrefab(10, "Blueprints/Inner.zorvbp")},
                     {"Blueprints/Inner.zorvbp", SpawnLoop("On Create", 1, "Prefabs/Crowd.prefab")},
                     {"Prefabs/Crowd.prefab", CrowdPrefab(Heavy::ScriptAndTree)}},
                    {"Script 'Scripts/Spawner.lua'"},
                    10L + 10L * kCrowd});
    return rows;
}

struct Run {
    std::string label;
    std::string program;
    Spawners spawners;
};

void PrintTo(const Run& r, std::ostream* os) { *os << r.label; }

void WriteProject(Workspace& ws, const Spawners& spawners) {
    std::string scene = R"({"version": 2, "entities": [)";
    int id = 0;
    for (const std::string& components : spawners.level)
        scene += R"({"id": )" + std::to_string(id++) + ", " + kTransform + ", " + components + "}, ";
    scene += R"({"id": )" + std::to_string(id) + ", " + kTransform + ", " + Script("Scripts/Ok.lua") + "}]}";
    std::vector<std::pair<std::string, std::string>> files = ProjectFiles("Hostile", scene);
    files.emplace_back("projects/Hostile/Scripts/Ok.lua", kSurvivor);
    files.emplace_back("projects/Hostile/Scripts/Heavy.lua", kHeavyScript);
    files.emplace_back("projects/Hostile/AI/heavy.zorvbt", kHeavyTree);
    for (const auto& [path, content] : spawners.files) files.emplace_back("projects/Hostile/" + path, content);
    for (const auto& [path, content] : files) {
        const fs::path target = ws.root / path;
        fs::create_directories(target.parent_path());
        std::ofstream(target, std::ios::binary) << content;
    }
}

// Seconds since midnight of an Engine.log line's time stamp; -1 without one.
double StampSeconds(const std::string& line) {
    std::smatch match;
    static const std::regex stamp(R"(^\[\d{4}-\d\d-\d\d (\d\d):(\d\d):(\d\d\.\d+)\])");
    if (!std::regex_search(line, match, stamp)) return -1.0;
    return std::stoi(match[1]) * 3600.0 + std::stoi(match[2]) * 60.0 + std::stod(match[3]);
}

class CliContentAsAWhole : public ::testing::TestWithParam<Run> {};

TEST_P(CliContentAsAWhole, EverySourceIsStoppedWithWhatItMadeAndTheFramesAreShortAgain) {
    if (!kProgramsRunAtReleaseSpeed) GTEST_SKIP() << "the crowds' time bound is judged in the release build";
    const Spawners& spawners = GetParam().spawners;
    Workspace ws;
    WriteProject(ws, spawners);
    const fs::path program = ws.Install(GetParam().program);
    // The count every other frame while the crowd is there, then once the
    // pacing's 60 frames a second have run some ten seconds more.
    std::string exec = "--exec=";
    for (int i = 0; i < 30; ++i) exec += "wait 2;stat.entities;";
    exec += "wait 620;stat.fps;stat.entities";
    std::vector<std::string> args = {"--headless", ProjectOption("Hostile"), "--frames=700", exec};
    if (GetParam().program == ZORV_SERVER_EXE) args.push_back(FreeServerPortOption());
    // The deadline is a safety net only: the figures below come from the program's own lines.
    const RunResult result = RunProgram(program, args, ws, ws.root, std::chrono::seconds(240));
    ASSERT_FALSE(result.timedOut) << result.out;
    ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
    const std::vector<std::string> log = ws.LogMessages(ws.EngineLog());
    std::string missing;
    EXPECT_TRUE(ContainsInOrder(log, {"[Lua] the level runs", "' stopped: ", "[Lua] still running after 400 steps",
                                      "[App] Engine shutdown complete"},
                                &missing))
        << missing << "\n"
        << ExecTrail(log, {"[Scripting]", "[Core]"});

    // Each source is stopped once, with what it made; together at least the crowd.
    const std::vector<std::string> raw = SplitLines(ReadWholeFile(ws.EngineLog()));
    const std::regex stop(R"((Script|Blueprint) '([^']+)' stopped: .*?(?:, and the ([0-9]+) entities it made are removed)?$)");
    std::multiset<std::string> stoppedNames;
    long removed = 0;
    double start = -1.0, firstStop = -1.0, lastStop = -1.0;
    for (const std::string& line : raw) {
        if (start < 0.0 && line.find("[Lua] the level runs") != std::string::npos) start = StampSeconds(line);
        std::smatch match;
        if (line.find("steps in a row ended at their bound") == std::string::npos || !std::regex_search(line, match, stop))
            continue;
        stoppedNames.insert(match[1].str() + " '" + match[2].str() + "'");
        if (match[3].matched) removed += std::stol(match[3]);
        lastStop = StampSeconds(line);
        if (firstStop < 0.0) firstStop = lastStop;
    }
    for (const std::string& name : spawners.stopped) EXPECT_EQ(stoppedNames.count(name), 1u) << name;
    EXPECT_EQ(stoppedNames.size(), spawners.stopped.size()) << "no other content is stopped";
    EXPECT_GE(removed, spawners.made);

    const std::vector<long> counts = EntityCounts(log);
    ASSERT_EQ(counts.size(), 31u) << ExecTrail(log);
    const long level = static_cast<long>(spawners.level.size()) + 1;
    EXPECT_EQ(counts.back(), level) << "back to the level's own entities";

    ASSERT_GE(start, 0.0);
    ASSERT_GE(lastStop, 0.0);
    // Midnight between the two lines adds a day to the later one.
    const auto since = [start](double t) { return t + (t < start ? 86400.0 : 0.0) - start; };
    const double seconds = since(lastStop);
    EXPECT_LT(seconds, 60.0) << "seconds from the level's start to the last stop";

    std::smatch match;
    const std::string fps = ExecReply(log, "stat.fps");
    ASSERT_TRUE(std::regex_search(fps, match, std::regex(R"(\(([0-9.]+) ms\))"))) << fps;
    EXPECT_LT(std::stod(match[1]), 100.0) << fps;

    const long peak = *std::max_element(counts.begin(), counts.end());
    std::printf("[ figures ] %s: stops %.1f to %.1f s after the level's start, %ld entities at most, %zu MB at "
                "most, %zu sources stopped, %ld entities removed\n",
                GetParam().label.c_str(), since(firstStop), seconds, peak, result.peakMemoryBytes >> 20, stoppedNames.size(), removed);
}

std::vector<Run> Runs() {
    std::vector<Run> runs;
    for (const Spawners& row : Rows()) {
        runs.push_back({row.name + "Server", ZORV_SERVER_EXE, row});
        runs.push_back({row.name + "Runtime", ZORV_RUNTIME_EXE, row});
    }
    return runs;
}

INSTANTIATE_TEST_SUITE_P(Spawners, CliContentAsAWhole, ::testing::ValuesIn(Runs()),
                         [](const ::testing::TestParamInfo<Run>& info) { return info.param.label; });

}  // namespace
