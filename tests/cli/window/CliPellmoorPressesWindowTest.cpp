// A press in the city game acts once however many fixed steps its frame
// holds. At four frames a second a frame holds about fifteen steps: one F
// beside the parked car gets the player in and the next gets them out, and
// each T moves the weather on by one, so the fourth brings the fog and the
// fifth clears it. (The walk passes the mission giver, which starts the
// first mission.) The game's other pressed actions (Jump, Radio, Weapon1 to
// Weapon3) are read the same way; what they change is not in the log, so
// tests/game/pellmoor has them.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/cli/CliSupport.h"

namespace {

using namespace zorv::test;

void CopyPellmoor(Workspace& ws) {
    const fs::path folder = ws.root / "projects" / "PellmoorSlice";
    fs::create_directories(folder);
    fs::copy(ZORV_PELLMOOR_PROJECT_DIR, folder, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    fs::create_directories(ws.root / "runtime");
    fs::permissions(ws.root / "runtime", fs::perms::owner_all, fs::perm_options::replace);
    ws.extraEnv["XDG_RUNTIME_DIR"] = (ws.root / "runtime").string();
}

std::string Tap(const std::string& key) { return "input.key " + key + " down;wait 1;input.key " + key + " up;wait 1;"; }

size_t Count(const std::vector<std::string>& log, const std::string& text) {
    return static_cast<size_t>(
        std::count_if(log.begin(), log.end(), [&](const std::string& line) { return line.find(text) != std::string::npos; }));
}

TEST(CliPellmoorPresses, APressActsOnceHoweverManyStepsItsFrameHolds) {
    Workspace ws;
    ASSERT_TRUE(ws.PassDisplay()) << "the windowed tests run under the test command's X server";
    CopyPellmoor(ws);
    // The player starts in the middle of the city; D walks them east, beside the red car parked 8 m away.
    const std::string exec = "t.maxfps 4;wait 3;g.start;wait 2;input.key D down;wait 5;input.key D up;wait 2;" + Tap("F") +
                             "wait 2;" + Tap("F") + "wait 2;" + Tap("T") + Tap("T") + Tap("T") + Tap("T") + "r.fog;" +
                             Tap("T") + "r.fog;quit";
    const RunResult r = RunProgram(ws.Install(ZORV_ENGINE_EXE),
                                   {"--game", "--project=projects/PellmoorSlice/PellmoorSlice.zorvproj", "--window=0,0,320,240",
                                    "--peds=0", "--frames=120", "--exec=" + exec},
                                   ws, ws.root, std::chrono::seconds(240));
    ASSERT_FALSE(r.timedOut);
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    const std::vector<std::string> log = ws.LogMessages(ws.EngineLog());
    std::string missing;
    EXPECT_TRUE(ContainsInOrder(log,
                                {"[App] --exec: g.start -> g.start: game started",
                                 "[App] Mission started: SPECIAL DELIVERY (3 checkpoints, 55s, $250)",
                                 "[App] --exec: input.key F down -> F down",
                                 "[App] Entered car ", "[App] --exec: input.key F down -> F down", "[App] Exited car",
                                 "[App] --exec: r.fog -> r.fog = 1", "[App] --exec: r.fog -> r.fog = 0"},
                                &missing))
        << missing << "\n" << ExecTrail(log, {"car", "fog"});
    // One press, one change: the fifteen steps of the press's frame do not each act on it.
    EXPECT_EQ(Count(log, "[App] Entered car "), 1u);
    EXPECT_EQ(Count(log, "[App] Exited car"), 1u);
}

}  // namespace
