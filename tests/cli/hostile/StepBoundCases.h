#pragma once
// Hostile-input rows for content whose instances together would spend a step:
// thousands of agents on a heavy behaviour tree, a VFX system of many emitters
// at the limit. Each step's work is bounded, the rest waits its turn.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tests/cli/hostile/ContentCases.h"
#include "tests/cli/hostile/HostileCase.h"

namespace zorv::test {

namespace step_cases {

// Lines that contain the text.
inline size_t CountLines(const std::vector<std::string>& lines, const std::string& text) {
    return static_cast<size_t>(std::count_if(lines.begin(), lines.end(), [&](const std::string& line) {
        return line.find(text) != std::string::npos;
    }));
}

// `count` entities, each carrying `component`.
inline std::string SceneOfMany(int count, const std::string& component) {
    std::string scene = R"({"version": 2, "entities": [)";
    for (int i = 0; i < count; ++i) {
        if (i > 0) scene += ",\n";
        scene += R"({"id": )" + std::to_string(i) + R"(, "Name": "A)" + std::to_string(i) +
                 R"(", "Transform": {"position": [0, 0, 0], "rotation": [1, 0, 0, 0], "scale": [1, 1, 1]}, )" +
                 component + "}";
    }
    return scene + "]}";
}

}  // namespace step_cases

inline std::vector<HostileCase> StepBoundHostileCases() {
    using step_cases::CountLines;
    // A Sequence that logs, then three Repeaters of 1000 over a Wait of 0 s: each
    // agent logs once, at its first tick, and every tick visits its 4096 nodes.
    // 262,144 visits a step are 64 such ticks.
    const std::string heavyTree = R"({"type": "behaviorTree", "nodes": [
      {"id": 1, "btType": 1}, {"id": 2, "btType": 6, "params": {"logMessage": "first turn"}},
      {"id": 3, "btType": 4, "params": {"repeatCount": 1000}}, {"id": 4, "btType": 4, "params": {"repeatCount": 1000}},
      {"id": 5, "btType": 4, "params": {"repeatCount": 1000}}, {"id": 6, "btType": 5, "params": {"waitDuration": 0}}],
      "links": [{"from": 1, "to": 2}, {"from": 1, "to": 3}, {"from": 3, "to": 4}, {"from": 4, "to": 5},
                {"from": 5, "to": 6}]})";
    constexpr int kAgents = 3000, kFrames = 20, kTicksPerStep = 64;
    const std::string warning = "[AI] Behavior tree AI/heavy.zorvbt: the agents of one step need more than 262144 "
                                "node visits; the rest wait for the next step";
    std::vector<HostileCase> rows;
    const std::pair<const char*, std::string> programs[] = {{"Engine", ZORV_ENGINE_EXE}, {"Server", ZORV_SERVER_EXE}};
    for (const auto& [label, program] : programs) {
        HostileCase agents;
        agents.name = std::string("ThousandsOfAgentsOnAHeavyTreeShareEachStep") + label;
        agents.program = program;
        agents.serverPort = program == ZORV_SERVER_EXE;
        agents.files = ProjectFiles(
            "Crowd", step_cases::SceneOfMany(kAgents, R"("AIController": {"behaviorTree": "AI/heavy.zorvbt"})"));
        agents.files.emplace_back("projects/Crowd/AI/heavy.zorvbt", heavyTree);
        agents.args = HeadlessProjectArgs("Crowd", kFrames);
        agents.args.push_back("--fixed-frame-time");  // one step a frame
        agents.logInOrder = {"[App] Scene 'projects/Crowd/Scenes/Main.json' loaded", warning,
                             "[App] --frames limit reached (20); requesting shutdown",
                             "[App] Engine shutdown complete"};
        agents.logAbsent = {"Segmentation", "terminate called"};
        agents.check = [warning](Workspace& ws, const RunResult&) {
            const std::vector<std::string> log = ws.LogMessages(ws.EngineLog());
            EXPECT_EQ(CountLines(log, warning), 1u);
            // At most a step's ticks each step, and not the same first agents every step.
            const size_t turns = CountLines(log, "] first turn");
            EXPECT_LE(turns, size_t{kFrames} * (kTicksPerStep + 1));
            EXPECT_GE(turns, size_t{kFrames / 2} * kTicksPerStep);
        };
        agents.timeoutSeconds = 120;
        rows.push_back(std::move(agents));
    }
    return rows;
}

// Effects run only with a renderer: these rows need a window (tests/cli/window).
inline std::vector<HostileCase> StepBoundWindowedHostileCases() {
    using step_cases::CountLines;
    // 32 emitters at the particle limit that fill their pools at once and keep
    // them: a first turn costs 196,608 of a step's 2,097,152 particle updates,
    // so about eleven emitters start a step and the rest wait for the next.
    constexpr int kEmitters = 32;
    std::string emitters;
    for (int i = 0; i < kEmitters; ++i) {
        emitters += std::string(i > 0 ? ", " : "") + R"({"name": "e)" + std::to_string(i) +
                    R"(", "maxParticles": 65536, "spawnRate": 1e9, "defaultLifetime": 1e9})";
    }
    const std::string system = R"({"duration": 5, "loop": true, "emitters": [)" + emitters + "]}";
    constexpr int kFrames = 12;
    std::string exec;
    for (int i = 0; i < kFrames - 2; ++i) exec += std::string(i > 0 ? ";" : "") + "wait 1;fx.stats";
    const std::string warning = "[Rendering] VFX Effects/many.zorvvfx: the emitters of one step need more than 2097152 "
                                "particle updates; the rest wait for the next step";
    HostileCase effect;
    effect.name = "VFXSystemOfManyEmittersAtTheLimitSharesEachStep";
    effect.program = ZORV_RUNTIME_EXE;  // the game simulates from its first frame
    effect.files = ProjectWith("Many", R"("VFX": {"path": "Effects/many.zorvvfx"})", "Effects/many.zorvvfx", system);
    effect.args = {ProjectOption("Many"), "--window=0,0,320,240", "--frames=" + std::to_string(kFrames),
                   "--fixed-frame-time", "--exec=" + exec};
    effect.logInOrder = {"[App] VFX manager initialised + ECS bridge registered",
                         "[App] Scene 'projects/Many/Scenes/Main.json' loaded", warning,
                         "[App] --frames limit reached (12); requesting shutdown"};
    effect.logAbsent = {"Segmentation", "terminate called"};
    effect.check = [warning](Workspace& ws, const RunResult&) {
        const std::vector<std::string> log = ws.LogMessages(ws.EngineLog());
        EXPECT_EQ(CountLines(log, warning), 1u);
        // Alive particles grow by at most a step's emitters each frame, until every emitter had its turn.
        int64_t previous = 0;
        const std::vector<std::string> stats = ExecReplies(log, "fx.stats");
        ASSERT_EQ(stats.size(), size_t{kFrames - 2});
        for (const std::string& reply : stats) {
            const size_t end = reply.find(" alive; trails");
            ASSERT_NE(end, std::string::npos) << reply;
            const size_t begin = reply.rfind(' ', end - 1) + 1;
            const int64_t alive = std::stoll(reply.substr(begin, end - begin));
            EXPECT_LE(alive - previous, 12 * 65536) << reply;
            previous = alive;
        }
        EXPECT_EQ(previous, kEmitters * 65536) << "every emitter had its turn";
    };
    effect.timeoutSeconds = 120;
    return {effect};
}

}  // namespace zorv::test
