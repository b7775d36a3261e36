// The shipped Pellmoor sample with the pedestrian model its build writes,
// started by its project's full path from a folder that is not the project's:
// the game reads its assets from the project, skins the player with the
// rigged pedestrian and, while W is held, walks it on the motion-matching
// controller instead of leaving it a capsule.

#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <string>
#include <vector>

#include "tests/cli/CliSupport.h"

namespace {

using namespace zorv::test;

std::string PedLines(const std::vector<std::string>& log) {
    std::string out;
    for (const std::string& line : log)
        if (line.find("Player") != std::string::npos || line.find("ped") != std::string::npos ||
            line.find("--exec") != std::string::npos)
            out += line + "\n";
    return out;
}

TEST(CliPellmoorPedWindow, TheShippedPedestrianWalksThePlayerFromAnotherFolder) {
    Workspace ws;
    const fs::path folder = ws.root / "PellmoorSlice";
    fs::create_directories(folder);
    fs::copy(ZORV_PELLMOOR_PROJECT_DIR, folder, fs::copy_options::recursive);
    ASSERT_TRUE(fs::exists(folder / "assets" / "ped.glb")) << "the build writes the project's pedestrian model";
    const fs::path elsewhere = ws.root / "elsewhere";
    fs::create_directories(elsewhere);
    const fs::path program = InstallWindowed(ws, ZORV_ENGINE_EXE);

    // The frame cap makes the 40 frames with W held at least 2 s of walking.
    const RunResult r = RunProgram(program,
                                   {"--game", "--project=" + (folder / "PellmoorSlice.zorvproj").string(),
                                    "--window=0,0,320,240", "--peds=0",
                                    "--exec=t.maxfps 20;wait 3;g.start;wait 5;input.key W down;wait 40;input.key W "
                                    "up;wait 3;quit"},
                                   ws, elsewhere, std::chrono::seconds(240));
    ASSERT_FALSE(r.timedOut);
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    const std::vector<std::string> log = ws.LogMessages(ws.EngineLog());
    std::string missing;
    EXPECT_TRUE(ContainsInOrder(
        log,
        {"[App] Player: skinned character from ped.glb (22 bones, 9 clips, walk='walk', 528 verts, ",
         "[Animation] Traversal clip 'vault': step_over height ",
         "[Animation] Traversal clip 'jump_over': jump_over height ",
         "[Animation] Traversal clip 'climb_up': climb_up height ",
         "[Animation] Traversal clip 'drop_down': drop_down height ",
         // The project's files by their full names: the project was named by its full path.
         "[Animation] Player: motion matching from " + (folder / "assets" / "ped.motionlib.json").string() + " (9 clips, ",
         "[Animation] Player: locomotion adjustment plants both legs",
         "[App] --exec: g.start -> g.start: game started",
         "[App] --exec: input.key W down -> W down",
         "[Animation] Player: plays '",
         "[App] --exec: input.key W up -> W up",
         "[Animation] Motion debug registry: 'Player' (id 1) on '"},
        &missing))
        << missing << "\n" << PedLines(log);
    EXPECT_FALSE(ContainsAny(log, "keeping capsule"));
    EXPECT_FALSE(ContainsAny(log, "no motion matching"));
    EXPECT_FALSE(ContainsAny(log, "the state machine poses the mesh"));  // the controller's pose skins the player
    EXPECT_FALSE(ContainsAny(log, "refused the skinned vertices"));

    // Held W asks for speed: the first clip the controller changes to is a moving one.
    const auto held = std::find(log.begin(), log.end(), "[App] --exec: input.key W down -> W down");
    const auto change = std::find_if(held, log.end(), [](const std::string& line) {
        return line.starts_with("[Animation] Player: plays '");
    });
    ASSERT_NE(change, log.end()) << PedLines(log);
    static const std::regex moving(R"(Player: plays '(walk|run)' from [0-9.]+ s \(search \d+, [1-9]\d* switches)");
    EXPECT_TRUE(std::regex_search(*change, moving)) << *change;

    // What the controller did while the player walked: it searched every 0.1 s and changed clips.
    static const std::regex summary(
        R"(Motion debug registry: 'Player' \(id 1\) on '([a-z_]+)': (\d+) searches, (\d+) switches, (\d+) clip changes)");
    int found = 0;
    for (const std::string& line : log) {
        std::smatch m;
        if (!std::regex_search(line, m, summary)) continue;
        ++found;
        EXPECT_GE(std::stoi(m[2]), 20) << line;
        EXPECT_GE(std::stoi(m[4]), 1) << line;
    }
    EXPECT_EQ(found, 1) << PedLines(log);
}

}  // namespace
