// The city game through the programs: the engine and the runtime both know
// "PellmoorSlice", a headless run of its project logs the set-up in order,
// with its weather particle pools, "--peds" sets the crowd within its bounds
// and a value outside them is warned about and leaves the default crowd,
// and the player profile is written at the end of a run and read by the next.

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "tests/cli/CliSupport.h"

namespace {

using namespace zorv::test;

fs::path CopyPellmoorProject(Workspace& ws) {
    const fs::path folder = ws.root / "projects" / "PellmoorSlice";
    fs::create_directories(folder);
    fs::copy(ZORV_PELLMOOR_PROJECT_DIR, folder, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    return folder / "PellmoorSlice.zorvproj";
}

// `peds`: the option as given; null without one. `overridden`: it is taken, else it is warned about.
std::vector<std::string> SetUpLines(int crowd, const char* peds, bool overridden) {
    std::vector<std::string> lines = {"[App] === PellmoorSlice (Phase 1: on-foot + 3rd-person cam) ===",
                                      "[App]   Road network: 9 nodes, 24 lanes",
                                      "[App]   18 traffic lights over 9 intersections",
                                      "[App]   Nav grid: 28x28 cells @ 2.0m, ",
                                      "[App] No renderer in game context; cars keep the default cube mesh"};
    if (peds && overridden) lines.push_back("[App] PellmoorSlice: --peds=" + std::to_string(crowd) + " overrides the crowd size");
    if (peds && !overridden)
        lines.push_back("[App] " + std::string(peds) + " out of range (0..500); using default (" + std::to_string(crowd) +
                        " pedestrians)");
    lines.push_back("[App]   " + std::to_string(crowd) + " pedestrians spawned (4 building obstacles)");
    lines.push_back("[App]   10 pickups placed");
    lines.push_back("[App]   mission giver placed at (8, 0)");
    lines.push_back("[App]   gun shop placed at (-8, 0)");
    lines.push_back("[App]   9 street lights placed");
    lines.push_back("[App]   320 snow particles pooled");
    lines.push_back("[App]   420 rain particles pooled");
    lines.push_back("[App]   72 puddle ripples pooled");
    lines.push_back(
        "[App] PellmoorSlice ready. WASD move, mouse look, Space jump, Shift sprint, F enter/exit car, LMB shoot. " +
        std::to_string(crowd) + " pedestrians.");
    lines.push_back("[App] Project 'PellmoorSlice' opened; game module 'PellmoorSlice' loaded");
    lines.push_back("[App] --frames limit reached (5)");
    return lines;
}

struct PellmoorRun {
    const char* name;
    const char* program;
    const char* peds;  // null: no option
    int crowd;
    bool overridden;  // the value is taken; otherwise it is warned about
};

TEST(CliPellmoor, AHeadlessRunSetsTheCityUpInOrderWithTheCrowdBounds) {
    for (const PellmoorRun& c : {PellmoorRun{"engine default", ZORV_ENGINE_EXE, nullptr, 500, false},
                                 PellmoorRun{"runtime default", ZORV_RUNTIME_EXE, nullptr, 500, false},
                                 PellmoorRun{"above the top", ZORV_RUNTIME_EXE, "--peds=100000", 500, false},
                                 PellmoorRun{"negative", ZORV_ENGINE_EXE, "--peds=-3", 500, false},
                                 PellmoorRun{"not a number", ZORV_ENGINE_EXE, "--peds=abc", 500, false},
                                 PellmoorRun{"in range", ZORV_RUNTIME_EXE, "--peds=12", 12, true}}) {
        SCOPED_TRACE(c.name);
        Workspace ws;
        const fs::path project = CopyPellmoorProject(ws);
        std::vector<std::string> args = {"--headless", "--project=" + project.string(), "--frames=5"};
        if (c.peds) args.push_back(c.peds);
        const RunResult r = RunProgram(ws.Install(c.program), args, ws, ws.root);
        ASSERT_FALSE(r.timedOut);
        EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
        const std::vector<std::string> log = ws.LogMessages(ws.EngineLog());
        std::string missing;
        EXPECT_TRUE(ContainsInOrder(log, SetUpLines(c.crowd, c.peds, c.overridden), &missing)) << missing;
        // Headless: no camera manager is missing, so the chase camera exists and nothing warns about it.
        for (const std::string& line : log) {
            EXPECT_EQ(line.find("no CameraManager"), std::string::npos) << line;
            if (!c.peds || c.overridden) EXPECT_EQ(line.find("out of range"), std::string::npos) << line;
        }
    }
}

TEST(CliPellmoor, ARunWritesTheProfileAndTheNextRunLoadsIt) {
    Workspace ws;
    const fs::path project = CopyPellmoorProject(ws);
    const fs::path profile = ws.root / "bin" / "Saved" / "PellmoorSlice" / "profile.sav";
    const std::vector<std::string> args = {"--headless", "--project=" + project.string(), "--frames=3", "--peds=0"};
    const fs::path runtime = ws.Install(ZORV_RUNTIME_EXE);
    const fs::path engine = ws.Install(ZORV_ENGINE_EXE);

    RunResult r = RunProgram(runtime, args, ws, ws.root);
    ASSERT_FALSE(r.timedOut);
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_EQ(ReadWholeFile(profile),
              "version 1\ncash 0\nearnings 0\nmissions 0\nbeststreak 0\nrankcomplete 0\nintro 0\nweapons 1\n"
              "volume 1\nsens 1\ninverty 0\nfov 60\nexposure -2\n");
    EXPECT_FALSE(ContainsAny(ws.LogMessages(ws.EngineLog()), "profile loaded"));

    // A hand-edited file: out-of-range settings are clamped, earnings past 32 bits kept, and the next save holds both.
    {
        std::ofstream edit(profile, std::ios::trunc);
        edit << "cash 500\nearnings 6000000000\nweapons 4\nfov 120\nmood sunny\n";
    }
    fs::remove(ws.EngineLog());  // the log keeps earlier runs
    r = RunProgram(engine, args, ws, ws.root);
    ASSERT_FALSE(r.timedOut);
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    const std::vector<std::string> log = ws.LogMessages(ws.EngineLog());
    std::string missing;
    EXPECT_TRUE(ContainsInOrder(log,
                                {"[App] === PellmoorSlice (Phase 1: on-foot + 3rd-person cam) ===",
                                 "[App] PellmoorSlice: profile loaded (cash $500, 6000000000 earned, 0 missions, rank "
                                 "Kingpin)",
                                 "[App]   Road network: 9 nodes, 24 lanes"},
                                &missing))
        << missing;
    EXPECT_EQ(ReadWholeFile(profile),
              "version 1\ncash 500\nearnings 6000000000\nmissions 0\nbeststreak 0\nrankcomplete 0\nintro 0\n"
              "weapons 5\nvolume 1\nsens 1\ninverty 0\nfov 100\nexposure -2\n");

    // A number too large for its field costs only that entry, with a warning naming it.
    {
        std::ofstream edit(profile, std::ios::trunc);
        edit << "cash 99999999999\nmissions 4\nfov 90\n";
    }
    fs::remove(ws.EngineLog());
    r = RunProgram(engine, args, ws, ws.root);
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_TRUE(ContainsInOrder(ws.LogMessages(ws.EngineLog()),
                                {"/Saved/PellmoorSlice/profile.sav entry 'cash' skipped: '99999999999' is out of range",
                                 "[App] PellmoorSlice: profile loaded (cash $0, 0 earned, 4 missions, rank Rookie)"},
                                &missing))
        << missing;
    EXPECT_EQ(ReadWholeFile(profile),
              "version 1\ncash 0\nearnings 0\nmissions 4\nbeststreak 0\nrankcomplete 0\nintro 0\nweapons 1\n"
              "volume 1\nsens 1\ninverty 0\nfov 90\nexposure -2\n");
    EXPECT_FALSE(fs::exists(profile.parent_path() / "profile.damaged.sav"));

    // A damaged value: the read stops there with a warning naming the file and the cause, the file is
    // kept beside as it was, and the run goes on saving what loaded.
    const std::string damaged = "cash 70\nmissions lots\nfov 90\n";
    {
        std::ofstream edit(profile, std::ios::trunc);
        edit << damaged;
    }
    fs::remove(ws.EngineLog());
    r = RunProgram(runtime, args, ws, ws.root);
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_TRUE(ContainsInOrder(ws.LogMessages(ws.EngineLog()),
                                {"/Saved/PellmoorSlice/profile.sav read up to 'missions': 'lots' is not a number; "
                                 "later entries skipped",
                                 "/Saved/PellmoorSlice/profile.sav did not load whole; kept as " +
                                     (profile.parent_path() / "profile.damaged.sav").string()},
                                &missing))
        << missing;
    EXPECT_EQ(ReadWholeFile(profile.parent_path() / "profile.damaged.sav"), damaged);
    const std::string saved = ReadWholeFile(profile);
    EXPECT_NE(saved.find("cash 70\n"), std::string::npos) << saved;
    EXPECT_NE(saved.find("fov 60\n"), std::string::npos) << saved;
}

// Three starts into play with no input: the player stands where the game put
// them, so nothing is earned and each start loads what the last one left.
TEST(CliPellmoor, ThreeStartsWithNoPlayEarnNothing) {
    Workspace ws;
    const fs::path project = CopyPellmoorProject(ws);
    const fs::path runtime = ws.Install(ZORV_RUNTIME_EXE);
    const fs::path profile = ws.root / "bin" / "Saved" / "PellmoorSlice" / "profile.sav";
    for (int start = 0; start < 3; ++start) {
        SCOPED_TRACE(start);
        fs::remove(ws.EngineLog());
        const RunResult r = RunProgram(runtime,
                                       {"--headless", "--game", "--project=" + project.string(), "--peds=0",
                                        "--frames=400", "--exec=g.start;wait 240;g.profile;quit"},
                                       ws, ws.root);
        ASSERT_FALSE(r.timedOut);
        ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
        const std::vector<std::string> log = ws.LogMessages(ws.EngineLog());
        EXPECT_EQ(ContainsAny(log, "[App] PellmoorSlice: profile loaded (cash $0, 0 earned, 0 missions, rank "), start > 0)
            << ExecTrail(log, {"profile", "cash", "CASH"});
        EXPECT_NE(ExecReply(log, "g.profile").find(", cash $0, $0 earned, "), std::string::npos) << ExecTrail(log, {"profile"});
        EXPECT_NE(ReadWholeFile(profile).find("\ncash 0\nearnings 0\n"), std::string::npos) << ReadWholeFile(profile);
    }
}

}  // namespace
