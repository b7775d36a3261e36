#pragma once
// Hostile-input rows for effects that would exhaust memory: a system of many
// emitters with the longest ribbon trails at the particle limit, and hundreds
// of instances of a system at every limit, from a scene and from a script.
// The instances share one memory limit and a frame takes a bounded share of
// what they hold: each row names the document once and plays on.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "tests/cli/hostile/ContentCases.h"
#include "tests/cli/hostile/HostileCase.h"
#include "tests/cli/hostile/StepBoundCases.h"

namespace zorv::test {

namespace effect_memory_cases {

// A system of 64 emitters at the particle limit that want every particle at
// once and keep it: 4,194,304 particles, with `extra` keys on each emitter.
inline std::string MaximalSystem(const std::string& extra) {
    std::string emitters;
    for (int i = 0; i < 64; ++i) {
        emitters += std::string(i > 0 ? ", " : "") + R"({"name": "e)" + std::to_string(i) +
                    R"(", "maxParticles": 65536, "spawnRate": 1e9, "defaultLifetime": 1e9)" + extra + "}";
    }
    return R"({"duration": 5, "loop": true, "emitters": [)" + emitters + "]}";
}

// The "vfx: <n> instance(s)" of the last fx.stats reply.
inline int LastInstanceCount(Workspace& ws) {
    const std::vector<std::string> stats = ExecReplies(ws.LogMessages(ws.EngineLog()), "fx.stats");
    if (stats.empty()) return -1;
    const std::string& reply = stats.back();
    const size_t end = reply.find(" instance(s)");
    const size_t begin = reply.rfind("vfx: ", end);
    if (end == std::string::npos || begin == std::string::npos) return -1;
    return std::stoi(reply.substr(begin + 5, end - begin - 5));
}

inline HostileCase WindowedRow(std::string name, const std::string& project, int frames) {
    HostileCase row;
    row.name = std::move(name);
    row.program = ZORV_RUNTIME_EXE;  // the game simulates from its first frame
    row.args = {ProjectOption(project), "--window=0,0,320,240", "--frames=" + std::to_string(frames),
                "--fixed-frame-time", "--exec=wait " + std::to_string(frames - 2) + ";fx.stats"};
    row.logAbsent = {"Segmentation", "terminate called", "std::bad_alloc"};
    row.timeoutSeconds = 180;
    return row;
}

}  // namespace effect_memory_cases

// Effects run only with a renderer: these rows need a window (tests/cli/window).
inline std::vector<HostileCase> EffectMemoryWindowedHostileCases() {
    using effect_memory_cases::LastInstanceCount;
    using effect_memory_cases::MaximalSystem;
    using effect_memory_cases::WindowedRow;
    using step_cases::CountLines;
    const std::string limit = "the effects' memory limit of 256 MB is reached; ";
    // Unbounded, each of these rows would take gigabytes. Bounded: the limit plus
    // the program's own, about 500 MB windowed on the software renderer.
    constexpr size_t kPeakMB = 1024;
    std::vector<HostileCase> rows;

    // 64 ribbon emitters of 65,536 particles keeping 64 points each: 3.5 GB,
    // and every trail copied into line segments each frame.
    {
        const std::string path = "Effects/ribbons.zorvvfx";
        const std::string ribbons =
            MaximalSystem(R"(, "renderer": 2, "ribbonTrailLength": 64, "modules": [{"type": 1, "vecA": [-1, 1, -1], )"
                          R"("vecB": [1, 3, 1]}])");
        HostileCase row = WindowedRow("VFXSystemOfMaximalRibbonTrailsStopsAtTheMemoryLimit", "Ribbons", 30);
        row.files = ProjectWith("Ribbons", R"("VFX": {"path": ")" + path + R"("})", path, ribbons);
        const std::string memory = "[Rendering] VFX " + path + ": " + limit + "emitter ";
        const std::string frame = "[Rendering] VFX " + path +
                                  ": one frame draws at most 8192 beam and ribbon segments; the rest are left out";
        row.logInOrder = {"[App] Scene 'projects/Ribbons/Scenes/Main.json' loaded", memory, frame,
                          "[App] --frames limit reached (30); requesting shutdown"};
        // And the software renderer's recording of a frame's 8,192 segment draws, 200 MB more.
        row.peakMemoryMB = kPeakMB + 256;
        row.check = [frame](Workspace& ws, const RunResult&) {
            const std::vector<std::string> log = ws.LogMessages(ws.EngineLog());
            EXPECT_EQ(CountLines(log, "VFX Effects/ribbons.zorvvfx: the effects' memory limit"), 1u);
            EXPECT_EQ(CountLines(log, frame), 1u);
            EXPECT_EQ(LastInstanceCount(ws), 1);
        };
        rows.push_back(std::move(row));
    }

    // A thousand entities playing a system of 64 emitters at the particle
    // limit: each instance's first slots alone take a quarter of a megabyte.
    {
        const std::string path = "Effects/max.zorvvfx";
        HostileCase row = WindowedRow("ASceneOfAThousandMaximalVFXInstancesSharesTheMemoryLimit", "Swarm", 20);
        row.files = ProjectFiles(
            "Swarm", step_cases::SceneOfMany(1000, R"("VFX": {"path": ")" + path + R"("})"));
        row.files.emplace_back("projects/Swarm/" + path, MaximalSystem(""));
        const std::string refused = "[Rendering] VFX " + path + ": " + limit + "an instance of it is refused";
        const std::string sprites =
            "[Rendering] VFX " + path + ": one frame draws at most 43690 sprite particles; the rest are left out";
        row.logInOrder = {"[App] Scene 'projects/Swarm/Scenes/Main.json' loaded", refused, sprites,
                          "[App] --frames limit reached (20); requesting shutdown"};
        row.peakMemoryMB = kPeakMB;
        row.check = [](Workspace& ws, const RunResult&) {
            const std::vector<std::string> log = ws.LogMessages(ws.EngineLog());
            EXPECT_EQ(CountLines(log, "VFX Effects/max.zorvvfx: the effects' memory limit"), 1u);
            EXPECT_EQ(CountLines(log, "VFX Effects/max.zorvvfx: one frame draws at most"), 1u);
            const int instances = LastInstanceCount(ws);
            EXPECT_GT(instances, 100);
            EXPECT_LT(instances, 1000);
        };
        rows.push_back(std::move(row));
    }

    // A script that spawns 25 entities playing that system every step: 500 over
    // the run, the later ones refused once the first have grown to the limit.
    {
        const std::string path = "Effects/max.zorvvfx";
        const std::string prefab = R"({"entity": {"Name": "Fx", "Transform": {"position": [0, 0, 0], )"
                                   R"("rotation": [1, 0, 0, 0], "scale": [1, 1, 1]}, "VFX": {"path": ")" +
                                   path + R"("}}})";
        const std::string spawner = "local n = 0 return { OnUpdate = function() n = n + 1 if n <= 20 then "
                                    "for i = 1, 25 do zorv.spawn('Prefabs/fx.json', i, 0, n) end end end }";
        HostileCase row = WindowedRow("AScriptSpawningHundredsOfMaximalVFXInstancesSharesTheMemoryLimit", "Spawner", 30);
        row.files = ProjectWith("Spawner", R"("Script": {"path": "Scripts/spawn.lua"})", path, MaximalSystem(""));
        row.files.emplace_back("projects/Spawner/Prefabs/fx.json", prefab);
        row.files.emplace_back("projects/Spawner/Scripts/spawn.lua", spawner);
        row.logInOrder = {"[App] Scene 'projects/Spawner/Scenes/Main.json' loaded",
                          "[Rendering] VFX " + path + ": " + limit,
                          "[App] --frames limit reached (30); requesting shutdown"};
        row.peakMemoryMB = kPeakMB;
        row.check = [](Workspace& ws, const RunResult&) {
            const std::vector<std::string> log = ws.LogMessages(ws.EngineLog());
            EXPECT_EQ(CountLines(log, "VFX Effects/max.zorvvfx: the effects' memory limit"), 1u);
            EXPECT_EQ(CountLines(log, "InstantiatePrefab"), 0u);
            const int instances = LastInstanceCount(ws);
            EXPECT_GT(instances, 0);
            EXPECT_LT(instances, 500) << "the later instances are refused";
        };
        rows.push_back(std::move(row));
    }
    return rows;
}

}  // namespace zorv::test
