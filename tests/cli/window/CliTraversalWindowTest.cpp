// The city's player crosses a kerb with a traversal move while the game plays:
// a streamed cell puts a 0.3 m kerb 3 m ahead of the spawn, the player walks
// into it (W held), the probe finds it, the step-over clip starts, its root
// motion is warped over the kerb and matching takes over again behind it.

#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <string>
#include <vector>

#include "tests/cli/BipedFixture.h"
#include "tests/cli/CliSupport.h"

namespace {

using namespace zorv::test;

std::string Lines(const std::vector<std::string>& log, const std::string& text) {
    std::string out;
    for (const std::string& line : log)
        if (line.find(text) != std::string::npos) out += line + "\n";
    return out;
}

// One static box across the player's path: 4 m wide, 0.3 m high, 0.3 m deep, its near face at z = 2.85.
constexpr const char* kKerbCell = R"({"entities": [{"Name": "Kerb",
  "Transform": {"position": [0, 0.15, 3.0], "rotation": [1, 0, 0, 0], "scale": [4, 0.3, 0.3]},
  "MeshComponent": {"meshID": 0, "materialID": 0, "visible": true, "useLightmap": false},
  "RigidBody": {"motionType": 0, "layer": 5, "mass": 0, "isTrigger": false, "friction": 0.8, "restitution": 0,
                "shape": {"type": 1, "half": [2, 0.15, 0.15]}}}]})";

TEST(CliTraversalWindow, ThePlayerStepsOverAKerbAndMatchingResumes) {
    Workspace ws;
    const fs::path folder = ws.root / "projects" / "PellmoorSlice";
    fs::create_directories(folder);
    fs::copy(ZORV_PELLMOOR_PROJECT_DIR, folder, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    biped::WriteBipedModel(folder / "assets" / "ped.glb");
    biped::WriteBipedClipLibrary(folder / "assets" / "ped.clips.json");
    // The cells a console names are the project's, found under its folder.
    fs::create_directories(folder / "cells");
    biped::WriteText(folder / "cells" / "cell_0_0.json", kKerbCell);
    const fs::path program = InstallWindowed(ws, ZORV_ENGINE_EXE);

    // The frame cap makes the 75 frames after W at least 3.75 s of play: the 0.3 s walk to the kerb
    // and the 2 s move. W is let go before the move ends: once started, it carries the player on its own.
    const RunResult r = RunProgram(program,
                                   {"--game", "--project=projects/PellmoorSlice/PellmoorSlice.zorvproj", "--window=0,0,320,240",
                                    "--peds=0",
                                    "--exec=t.maxfps 20;wait 3;g.start;r.worldstream cells 100 1;wait 5;input.key W "
                                    "down;wait 15;input.key W up;wait 60;quit"},
                                   ws, ws.root, std::chrono::seconds(240));
    ASSERT_FALSE(r.timedOut);
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    const std::vector<std::string> log = ws.LogMessages(ws.EngineLog());
    const std::string context = Lines(log, "Player") + Lines(log, "Traversal") + Lines(log, "treaming");
    std::string missing;
    EXPECT_TRUE(ContainsInOrder(log,
                                {"[Animation] Traversal clip 'vault': step_over height ",
                                 "[App] --exec: g.start -> g.start: game started",
                                 "[App] --exec: r.worldstream cells 100 1 -> r.worldstream enabled: cells",
                                 "[App] --exec: input.key W down -> W down",
                                 "[Animation] Player: plays 'walk' from ",  // walking ahead matches the walk
                                 "[Animation] Traversal: step_over 0.30 m with 'vault' from ",
                                 "[Animation] Player: plays 'vault' from ",
                                 "[Animation] Player: traversal with 'vault' ended after ",
                                 "[Animation] Player: plays '",
                                 "[Animation] Motion debug registry: 'Player' (id 1) on '"},
                                &missing))
        << missing << "\n" << context;

    // One move, chosen when the kerb (0.15 m deep to its middle) was about the clip's 1.32 m ahead.
    static const std::regex started(R"(Traversal: step_over 0\.30 m with 'vault' from ([0-9.]+) s \(obstacle ([0-9.]+) m ahead\))");
    int moves = 0;
    for (const std::string& line : log) {
        std::smatch m;
        if (!std::regex_search(line, m, started)) continue;
        ++moves;
        EXPECT_LT(std::stof(m[1]), 0.2f) << line;
        EXPECT_NEAR(std::stof(m[2]), 1.32f, 0.12f) << line;
    }
    EXPECT_EQ(moves, 1) << context;

    // The warp ran every step of the 2 s clip, lifted the root over the kerb (0.30 m against the
    // clip's 0.28 m) and left the player past the kerb's far side (z = 3.15), back on the ground.
    static const std::regex ended(
        R"(Player: traversal with 'vault' ended after (\d+) warped steps at \(([-0-9.]+), ([-0-9.]+), ([-0-9.]+)\), )"
        R"(root warped ([0-9.]+) m; matching resumes)");
    int ends = 0;
    for (size_t i = 0; i < log.size(); ++i) {
        std::smatch m;
        if (!std::regex_search(log[i], m, ended)) continue;
        ++ends;
        EXPECT_NEAR(std::stoi(m[1]), 120, 2) << log[i];
        EXPECT_NEAR(std::stof(m[2]), 0.0f, 0.2f) << log[i];
        EXPECT_NEAR(std::stof(m[3]), 0.0f, 0.05f) << log[i];
        EXPECT_GT(std::stof(m[4]), 3.3f) << log[i];
        EXPECT_GT(std::stof(m[5]), 0.1f) << log[i];
        // The next clip change comes from a search again, one that costed entries.
        size_t next = i + 1;
        while (next < log.size() && log[next].find("[Animation] Player: plays '") == std::string::npos) ++next;
        ASSERT_LT(next, log.size()) << context;
        static const std::regex searched(R"(Player: plays '(idle|walk)' from [0-9.]+ s \(search \d+, \d+ switches, ([1-9]\d*) entries costed\))");
        EXPECT_TRUE(std::regex_search(log[next], searched)) << log[next];
    }
    EXPECT_EQ(ends, 1) << context;
    static const std::regex summary(R"(Motion debug registry: 'Player' \(id 1\) on '(idle|walk)': .* ([1-9]\d*) traversal probes, 1 moves)");
    EXPECT_TRUE(std::any_of(log.begin(), log.end(), [](const std::string& l) { return std::regex_search(l, summary); }))
        << context;
}

}  // namespace
