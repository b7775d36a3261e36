// The city's player on the motion-matching controller while the game plays:
// with a rigged biped as "ped.glb" and its clip library, the started game
// steps the controller every fixed step (searches every 0.1 s, the start's
// forced one first), warps it towards the requested speed, plants its legs,
// probes ahead for traversal and skins the player's mesh with its pose; the
// editor's Motion Matching window, opened on the live tab, finds the player in
// the motion debug registry and has its searches record their costs.

#include <gtest/gtest.h>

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

TEST(CliMotionMatchedPlayerWindow, ThePlayingGameStepsThePlayersController) {
    const std::string kLibrary = "projects/PellmoorSlice/assets/ped.motionlib.json";
    Workspace ws;
    const fs::path folder = ws.root / "projects" / "PellmoorSlice";
    fs::create_directories(folder);
    fs::copy(ZORV_PELLMOOR_PROJECT_DIR, folder, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    biped::WriteBipedModel(folder / "assets" / "ped.glb");
    biped::WriteBipedClipLibrary(folder / "assets" / "ped.clips.json");
    const fs::path program = InstallWindowed(ws, ZORV_ENGINE_EXE);

    const RunResult r = RunProgram(program,
                                   {"--project=projects/PellmoorSlice/PellmoorSlice.zorvproj", "--window=0,0,320,240",
                                    "--peds=0", "--exec=wait 3;editor.play;g.start;anim.motionlib " + kLibrary + " live;wait 40;quit"},
                                   ws, ws.root, std::chrono::seconds(240));
    ASSERT_FALSE(r.timedOut);
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    const std::vector<std::string> log = ws.LogMessages(ws.EngineLog());
    std::string missing;
    EXPECT_TRUE(ContainsInOrder(
        log,
        {"[App] Player: skinned character from ped.glb (7 bones, 3 clips, walk='walk', ",
         "[Animation] Player: motion matching from projects/PellmoorSlice/assets/ped.motionlib.json (3 clips, 123 "
         "entries, 1 traversal clips), starting on 'idle'",
         "[Animation] Player: locomotion adjustment plants both legs",
         "[Animation] Motion debug registry: 'Player' registered as id 1 (1 running)",
         "[App] --exec: g.start -> g.start: game started",
         "[Editor] Motion Matching: loaded " + kLibrary + " (3 clips, 123 entries, ",
         "[App] --exec: anim.motionlib " + kLibrary + " live -> loaded " + kLibrary,
         "[Animation] Player: plays 'idle' from ",
         "[Animation] Motion debug registry: 'Player' (id 1) on '",
         "[Animation] Motion debug registry: 'Player' unregistered (0 running)"},
        &missing))
        << missing << "\n" << Lines(log, "Motion") << Lines(log, "Player");
    EXPECT_FALSE(ContainsAny(log, "refused the skinned vertices"));
    EXPECT_FALSE(ContainsAny(log, "the state machine poses the mesh"));  // the controller's pose skins the player

    // What the registry entry showed at the end: the controller's statistics, the adjuster's warp, the probes.
    static const std::regex summary(
        R"(Motion debug registry: 'Player' \(id 1\) on '(idle|walk)': (\d+) searches, (\d+) switches, (\d+) clip )"
        R"(changes, rate ([0-9.]+), stride ([0-9.]+), (\d+) traversal probes, (\d+) moves(, cost breakdown recorded)?)");
    int found = 0;
    for (const std::string& line : log) {
        std::smatch m;
        if (!std::regex_search(line, m, summary)) continue;
        ++found;
        EXPECT_GE(std::stoi(m[2]), 4) << line;  // 40 steps at 60 Hz, one search per 0.1 s and the first
        EXPECT_GE(std::stoi(m[4]), 1) << line;
        // Standing still asks for no warp; the grounded steps probed ahead and found nothing to cross.
        EXPECT_EQ(m[5].str(), "1.00") << line;
        EXPECT_EQ(m[6].str(), "1.00") << line;
        EXPECT_GE(std::stoi(m[7]), 1) << line;
        EXPECT_EQ(m[8].str(), "0") << line;
        // The editor's live tab picked the player from the registry and asked its searches for their costs.
        EXPECT_TRUE(m[9].matched) << line;
    }
    EXPECT_EQ(found, 1);
}

}  // namespace
