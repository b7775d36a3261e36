#pragma once
// A level whose script spawns 40 copies of a 2,000-entity prefab whose
// entities carry scripts and AI: the crowd at the scale people bring, for the
// tests that run it through the programs.

#include <signal.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "tests/cli/CliSupport.h"
#include "tests/cli/hostile/ScriptCases.h"

namespace zorv::test {

// About four million instructions a call: some twenty-five of them spend a step.
inline const std::string kHeavyScript =
    "return { OnUpdate = function() local x = 0 for i = 1, 2e6 do x = x + i end end }";

inline constexpr int kCopies = 40;
inline constexpr int kGroups = 200;       // of ten entities: a prefab of 2,000
inline constexpr int kSeedsPerGroup = 1;  // one seeder script per group makes an entity of its own
inline constexpr int kMade = kCopies * kGroups * (10 + kSeedsPerGroup);

inline std::string CrowdEntity(int id, int parent, const std::string& extra) {
    std::string e = R"({"id": )" + std::to_string(id) + R"(, "Name": "P)" + std::to_string(id) + R"(", )";
    if (parent >= 0) e += R"("parent": )" + std::to_string(parent) + ", ";
    e += R"("Transform": {"position": [0, 0, 0], "rotation": [1, 0, 0, 0], "scale": [1, 1, 1]})";
    if (!extra.empty()) e += ", " + extra;
    return e + "}";
}

// Groups of a root with four heavy children (scripted, or agents on a heavy
// tree; two idle agents below the first), a seeder with a child and an entity alone.
inline std::string CrowdPrefab(bool heavyAgents) {
    const std::string heavy = heavyAgents ? R"("AIController": {"behaviorTree": "AI/heavy.zorvbt"})"
                                          : R"("Script": {"path": "Scripts/Heavy.lua"})";
    const std::string agent = R"("AIController": {"behaviorTree": "AI/idle.zorvbt"})";
    const std::string seeder = R"("Script": {"path": "Scripts/Seeder.lua"})";
    std::string prefab = R"({"prefabVersion": 2, "entities": [)";
    for (int g = 0; g < kGroups; ++g) {
        const int b = g * 10;
        const std::string group[] = {CrowdEntity(b, -1, ""),           CrowdEntity(b + 1, b, heavy),
                                     CrowdEntity(b + 2, b, heavy),     CrowdEntity(b + 3, b, heavy),
                                     CrowdEntity(b + 4, b, heavy),     CrowdEntity(b + 5, b + 1, agent),
                                     CrowdEntity(b + 6, b + 1, agent), CrowdEntity(b + 7, -1, seeder),
                                     CrowdEntity(b + 8, b + 7, ""),    CrowdEntity(b + 9, -1, "")};
        for (const std::string& e : group) prefab += (prefab.back() == '[' ? "" : ",\n") + e;
    }
    return prefab + "]}";
}

// A crowd whose every call fails at once: each error is cheap in
// instructions, its unwinding and report are not.
inline const std::string kFailingScript = "return { OnUpdate = function() error('boom') end }";

// Three Repeaters of 1000 over a Wait of 0 s: every tick visits 4096 nodes.
inline const std::string kHeavyTree = R"({"type": "behaviorTree", "nodes": [{"id": 1, "btType": 1},
  {"id": 2, "btType": 4, "params": {"repeatCount": 1000}}, {"id": 3, "btType": 4, "params": {"repeatCount": 1000}},
  {"id": 4, "btType": 4, "params": {"repeatCount": 1000}}, {"id": 5, "btType": 5, "params": {"waitDuration": 0}}],
  "links": [{"from": 1, "to": 2}, {"from": 2, "to": 3}, {"from": 3, "to": 4}, {"from": 4, "to": 5}]})";

// The project in the workspace: the level's spawner (at its fifth update), a
// survivor and `levelHeavy` scripts of the level's own, which no stop ends;
// the prefab's scripts and the level's run `heavy`, or the prefab's heavy
// entities are agents on the heavy tree; `timeScale` is the level's.
inline void WriteCrowdProject(Workspace& ws, const std::string& heavy = kHeavyScript, int levelHeavy = 0,
                              int timeScale = 1, bool heavyAgents = false) {
    const std::string spawner = "local n = 0 return { OnUpdate = function() n = n + 1 if n == 5 then for i = 1, " +
                                std::to_string(kCopies) +
                                " do zorv.spawn('Prefabs/Crowd.prefab', i, 0, 0) end zorv.log('spawned') end end }";
    std::vector<std::string> scene = {"Spawner.lua", "Ok.lua"};
    scene.insert(scene.end(), levelHeavy, "Heavy.lua");
    std::vector<std::pair<std::string, std::string>> files =
        script_cases::Project(scene, {{"Spawner.lua", spawner},
                                      {"Ok.lua", script_cases::Survivor(400)},
                                      {"Heavy.lua", heavy},
                                      {"Seeder.lua", "return { OnCreate = function() zorv.createEntity() end }"}});
    files.emplace_back("projects/Hostile/Prefabs/Crowd.prefab", CrowdPrefab(heavyAgents));
    files.emplace_back("projects/Hostile/AI/heavy.zorvbt", kHeavyTree);
    std::string& level = files[1].second;  // Scenes/Main.json
    level.insert(1, R"("worldSettings": {"timeScale": )" + std::to_string(timeScale) + "}, ");
    files.emplace_back("projects/Hostile/AI/idle.zorvbt",
                       R"({"type": "behaviorTree", "nodes": [{"id": 1, "btType": 1},
      {"id": 2, "btType": 5, "params": {"waitDuration": 0}}], "links": [{"from": 1, "to": 2}]})");
    for (const auto& [path, content] : files) {
        const fs::path target = ws.root / path;
        fs::create_directories(target.parent_path());
        std::ofstream(target, std::ios::binary) << content;
    }
}

// Waits (a few minutes at most) until a call of the crowd was stopped at the
// step's bound: the crowd is there and holds the steps.
inline void AwaitCrowdHoldingTheSteps(const fs::path& log) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    auto held = [&] {
        const std::string text = ReadWholeFile(log);
        const size_t spawned = text.find("[Lua] spawned");
        return spawned != std::string::npos &&
               text.find("OnUpdate error in 'Scripts/Heavy.lua'", spawned) != std::string::npos;
    };
    while (std::chrono::steady_clock::now() < deadline && !held())
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
}

// Runs `program` on the crowd's project and sends it SIGTERM once the crowd
// holds the steps; the seconds from the signal to the program's end go in `seconds`.
inline RunResult RunUntilSigtermMidCrowd(Workspace& ws, const fs::path& program, const std::vector<std::string>& args,
                                         double& seconds) {
    std::chrono::steady_clock::time_point signalled{};
    const RunResult result = RunProgram(program, args, ws, ws.root, std::chrono::seconds(180), [&](pid_t pid) {
        AwaitCrowdHoldingTheSteps(ws.EngineLog());
        signalled = std::chrono::steady_clock::now();
        kill(pid, SIGTERM);
    });
    seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - signalled).count();
    return result;
}

// What the log of such a run shows, in order.
inline const std::vector<std::string> kSigtermMidCrowdLines = {
    "[Lua] spawned", "OnUpdate error in 'Scripts/Heavy.lua'",
    "[App] Shutdown requested by signal (Ctrl+C / SIGTERM / console close)", "[App] Engine shutdown complete"};

}  // namespace zorv::test
