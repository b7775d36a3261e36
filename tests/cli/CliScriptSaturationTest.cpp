// One level script spawning copies of a prefab whose entities carry scripts
// and AI controllers, through the programs that run a game headless. The
// spawned scripts' (or agents') work keeps every fixed step at its bound; after
// a run of such steps the spawning script is stopped and every entity its
// content made goes, including the prefab's entities outside its root and
// what the spawned scripts made themselves. Every frame is one fixed step, so
// the test counts steps and entities; seconds only shorten the run of steps.

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "tests/cli/CrowdProject.h"
#include "tests/cli/hostile/ContentCases.h"
#include "tests/cli/hostile/HostileCase.h"
#include "tests/cli/hostile/HostileRun.h"
#include "tests/cli/hostile/ScriptCases.h"

using namespace zorv::test;

namespace {

constexpr int kCopies = 40;
// Root, four scripted children (two with AI below the first), and a second
// top-level entity with a script and a child of its own, and a third alone.
constexpr int kPrefabEntities = 10;
constexpr int kSeedersPerCopy = 1;  // each makes one entity of its own
constexpr int kFrames = 100;
constexpr int kSharedFrames = 60;

std::string Transform() {
    return R"("Transform": {"position": [0, 0, 0], "rotation": [1, 0, 0, 0], "scale": [1, 1, 1]})";
}

// What holds each step at its bound: the prefab's heavy entities' scripts, or their AI.
enum class Work { Scripts, AI };

std::string Prefab(Work work) {
    auto entity = [](int id, int parent, const std::string& extra) {
        std::string e = R"({"id": )" + std::to_string(id) + R"(, "Name": "P)" + std::to_string(id) + R"(", )";
        if (parent >= 0) e += R"("parent": )" + std::to_string(parent) + ", ";
        e += Transform();
        if (!extra.empty()) e += ", " + extra;
        return e + "}";
    };
    const std::string heavy = work == Work::Scripts ? R"("Script": {"path": "Scripts/Heavy.lua"})"
                                                    : R"("AIController": {"behaviorTree": "AI/heavy.zorvbt"})";
    const std::string agent = R"("AIController": {"behaviorTree": "AI/idle.zorvbt"})";
    const std::vector<std::string> entities = {
        entity(0, -1, ""),    entity(1, 0, heavy),  entity(2, 0, heavy),
        entity(3, 0, heavy),  entity(4, 0, heavy),  entity(5, 1, agent),
        entity(6, 1, agent),  entity(7, -1, R"("Script": {"path": "Scripts/Seeder.lua"})"),
        entity(8, 7, ""),     entity(9, -1, ""),
    };
    std::string prefab = R"({"prefabVersion": 2, "entities": [)";
    for (size_t i = 0; i < entities.size(); ++i) prefab += (i > 0 ? ",\n" : "") + entities[i];
    return prefab + "]}";
}

// The steps at the bound and all steps, from the totals line at shutdown; {-1, -1} without one.
std::pair<int, int> StepTotals(const std::vector<std::string>& log) {
    std::smatch match;
    const std::regex totals("\\] ([0-9]+) of ([0-9]+) fixed steps ended at a bound of their scripts or AI");
    for (const std::string& line : log)
        if (std::regex_search(line, match, totals)) return {std::stoi(match[1]), std::stoi(match[2])};
    return {-1, -1};
}

HostileCase SaturationCase(const std::string& label, const std::string& program, Work work) {
    const std::string spawner = "local n = 0 return { OnUpdate = function() n = n + 1 if n == 5 then "
                                "for i = 1, " + std::to_string(kCopies) +
                                " do zorv.spawn('Prefabs/Crowd.prefab', i, 0, 0) end "
                                "zorv.log('spawned') end end }";
    const std::string seeder = "return { OnCreate = function() zorv.createEntity() end }";
    const std::string idleTree = R"({"type": "behaviorTree", "nodes": [{"id": 1, "btType": 1},
      {"id": 2, "btType": 5, "params": {"waitDuration": 0}}], "links": [{"from": 1, "to": 2}]})";

    HostileCase c = script_cases::Case(std::string("OneScriptsSpawnsHoldingEveryStepAtItsBoundAreRemoved") + label,
                                       program, {"Spawner.lua", "Ok.lua"},
                                       {{"Spawner.lua", spawner},
                                        {"Ok.lua", script_cases::Survivor(kFrames - 40)},
                                        {"Heavy.lua", kHeavyScript},
                                        {"Seeder.lua", seeder}},
                                       kFrames, {});
    c.files.emplace_back("projects/Hostile/Prefabs/Crowd.prefab", Prefab(work));
    c.files.emplace_back("projects/Hostile/AI/idle.zorvbt", idleTree);
    // Every tick visits 4096 nodes: the 160 heavy agents need more than twice a step's visits.
    c.files.emplace_back("projects/Hostile/AI/heavy.zorvbt", kHeavyTree);
    c.args.insert(c.args.begin() + 1, "--fixed-frame-time");
    c.args.push_back("--exec=wait 3;stat.entities;wait 4;stat.entities;wait 60;stat.entities");
    const int made = kCopies * (kPrefabEntities + kSeedersPerCopy);
    c.logInOrder = {"[Lua] spawned",
                    "Script 'Scripts/Spawner.lua' stopped: ",
                    "spent by it and what it made; its callbacks no longer run, and the " +
                        std::to_string(made) + " entities it made are removed",
                    "[Lua] still running after " + std::to_string(kFrames - 40) + " steps",
                    "[App] Engine shutdown complete"};
    if (work == Work::AI)
        c.logInOrder.insert(c.logInOrder.begin() + 1,
                            "[AI] Behavior tree AI/heavy.zorvbt: the agents of one step need more than 262144 "
                            "node visits");
    c.logAbsent.push_back("Unprotected Lua error");
    c.logAbsent.push_back("ran past its bounds");  // no call overran by itself
    c.check = [made](Workspace& ws, const RunResult&) {
        const std::vector<std::string> log = ws.LogMessages(ws.EngineLog());
        const std::vector<long> counts = EntityCounts(log);
        ASSERT_EQ(counts.size(), 3u);
        EXPECT_EQ(counts[1], counts[0] + made) << "the spawns, with what their scripts made";
        EXPECT_EQ(counts[2], counts[0]) << "back to the level's own entities";
        // The run of steps at the bound ended with the script, and did not come back:
        // twenty steps, or fewer when they took seconds of wall time between them.
        int run = -1;
        std::smatch match;
        const std::regex stopped("Script 'Scripts/Spawner.lua' stopped: ([0-9]+) steps in a row ended at their bound");
        for (const std::string& line : log)
            if (std::regex_search(line, match, stopped)) run = std::stoi(match[1]);
        EXPECT_GE(run, 1);
        EXPECT_LE(run, 20);
        const auto [atBound, steps] = StepTotals(log);
        EXPECT_EQ(atBound, run);
        EXPECT_GE(steps, kFrames - 1);
    };
    c.timeoutSeconds = 240;
    return c;
}

// Forty scripts of the level's own, each a fair share of steps that stay at
// the bound: no one script's content spends them, so the bound defers their
// calls in turn and stops none of them: the last one in the scene runs too.
HostileCase SharedSaturationCase() {
    std::vector<std::string> scene(40, "Heavy.lua");
    scene.push_back("Ok.lua");
    HostileCase c = script_cases::Case("FortyScriptsSharingStepsAtTheirBoundAllRun", ZORV_SERVER_EXE, scene,
                                       {{"Heavy.lua", kHeavyScript}, {"Ok.lua", script_cases::Survivor(20)}},
                                       kSharedFrames, {"[Lua] still running after 20 steps"});
    c.args.insert(c.args.begin() + 1, "--fixed-frame-time");
    c.logAbsent.push_back("Script 'Scripts/Heavy.lua' stopped");
    c.check = [](Workspace& ws, const RunResult&) {
        const auto [atBound, steps] = StepTotals(ws.LogMessages(ws.EngineLog()));
        EXPECT_GE(atBound, kSharedFrames - 2) << "the steps stayed at their bound";
        EXPECT_GE(steps, kSharedFrames);
    };
    return c;
}

class CliScriptSaturation : public ::testing::TestWithParam<HostileCase> {};

TEST_P(CliScriptSaturation, StopsOnlyTheScriptWhoseContentHoldsTheStepsAtTheirBound) {
    RunHostileCase(GetParam(), false);
}

INSTANTIATE_TEST_SUITE_P(Programs, CliScriptSaturation,
                         ::testing::Values(SaturationCase("Server", ZORV_SERVER_EXE, Work::Scripts),
                                           SaturationCase("Engine", ZORV_ENGINE_EXE, Work::Scripts),
                                           SaturationCase("AIServer", ZORV_SERVER_EXE, Work::AI),
                                           SharedSaturationCase()),
                         [](const ::testing::TestParamInfo<HostileCase>& info) { return info.param.name; });

}  // namespace
