// The built programs, run from a fresh workspace: command line -> exit code,
// standard streams and Engine.log lines.

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <fstream>
#include <string>
#include <vector>

#include "platform/Thread.h"
#include "platform/UdpSocket.h"
#include "tests/cli/CliPorts.h"
#include "tests/cli/CliSupport.h"

namespace {

using namespace zorv::test;

enum class Program { Engine, Server, Runtime };
// Tells the test body where Engine.log must turn up: at the workspace's usual engine log path,
// under Saved/Logs of the folder the program was started in, or nowhere. With None the body also
// checks that neither place was created.
enum class LogAt { EngineSaved, WorkingFolder, None };

// The paths come from build-time macros. The switch has no default, so a compiler can warn when an
// enumerator is added without a path; the empty path after it serves a value outside the enum.
fs::path ProgramPath(Program program) {
    switch (program) {
        case Program::Engine: return ZORV_ENGINE_EXE;
        case Program::Server: return ZORV_SERVER_EXE;
        case Program::Runtime: return ZORV_RUNTIME_EXE;
    }
    return {};
}

// One row of the table: a command line and what the run must leave behind. Rows are filled by
// position, so the order of the fields is part of the table's format. The last two have defaults
// and may be left out, but a row that sets stderrLines has to write an empty logAbsent before it.
struct Case {
    // Also becomes the last part of the gtest name, so it must be unique within the table and hold
    // nothing but letters, digits and underscores.
    const char* name;
    Program program;
    std::vector<std::string> args;
    int exitCode;
    LogAt logAt;
    // Pieces of log messages that must appear in this sequence. Values that vary between machines
    // or runs are cut off, as in "Job system initialized (", which stops before the worker count.
    // The list is not looked at when logAt is None.
    std::vector<std::string> logInOrder;
    // Pieces that must not occur in any message of the log, wherever it stands. They are what
    // tells apart two outcomes that share the expected lines, such as a refused frame count and
    // one that still set a limit.
    std::vector<std::string> logAbsent = {};
    std::vector<std::string> stderrLines = {};  // exact; empty means not checked
};

// Works out the worker count the server is expected to log, from the hardware of the machine
// running the test: one thread fewer than the hardware has, at least 1 and at most 4. So 1 thread
// gives 1, 2 give 1, 4 give 3 and 16 give 4.
std::string ServerWorkers() {
    const uint32_t hw = zorv::platform::GetHardwareThreadCount();
    // The comparison comes before the subtraction because the type is unsigned: with 0 reported
    // threads, hw - 1 would wrap to a huge number and the cap would turn it into 4 instead of 1.
    const uint32_t wanted = hw > 1 ? hw - 1 : 1;
    return std::to_string(std::min<uint32_t>(wanted, 4));
}

// The shutdown messages in the order the engine must log them, shared by rows for all three
// programs. Physics goes down before the ECS world, and the job system after both. A change to the
// engine's teardown order shows up here, so adjust this list only together with such a change.
const std::vector<std::string> kShutdownOrder = {
    "[App] Engine shutting down...", "[App]   Total ticks: ", "[App] Online subsystem shut down",
    "[App] Localization shut down",
    "[Physics] Physics world shut down",
    "[ECS] ECS world destroyed",
    "[PAL] Window destroyed",        "[Jobs] Job system shut down", "[App] Engine shutdown complete",
};

// Takes the first list by value and appends to that copy, so shared lists such as kShutdownOrder
// stay as they are. Rows use it to put their own messages in front of a common tail.
std::vector<std::string> Join(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Builds the whole table. It is a function because some rows are computed: the server rows ask for
// a port option, and one of them inserts the result of ServerWorkers(). Rows do not depend on one
// another, since the test body gives each its own workspace and process.
std::vector<Case> Cases() {
    // Some expected numbers follow from the arguments. "wait 3" is met before the first frame and
    // resumes at frame 3; "quit" then runs in the fourth frame, hence "Total frames: 4", and a
    // bare "wait" gives 2 in the same way. Pieces of --exec are split at semicolons without
    // trimming, so " wait 5" goes to the console instead of pausing. "voice.inject 20 1000" yields
    // 160000 samples, which at 16000 Hz is 10 seconds and not 20, so the length is capped.
    // "t.maxfps 3" is raised to 5.
    return {
        {"HeadlessFramesRunsStartupLoopAndShutdownInOrder",
         Program::Engine,
         {"--headless", "--frames=3"},
         0,
         LogAt::EngineSaved,
         Join({"[App] ============================================================",
               "[App]   ZorvEngine v1.7.0",
               "[App]   Build: Development",
               "[Core] Frame allocator initialized (16 MB)",
               "[Core] Event system ready",
               "[Core] Console commands registered (72 total)",
               "[Jobs] Job system initialized (",
               "[PAL] Headless mode: no window created, rendering disabled",
               "[ECS] ECS world initialized",
               "[Physics] Physics world initialized (max bodies: 10240)",
               "[App] Online subsystem live: provider 'LocalStub'",
               "[Core] Crash reporter installed (signal handlers)",
               "[App] Telemetry consent: not yet asked (defaulting to enabled)",
               "[AI] AISystem registered",
               "[App] Engine initialization complete",
               "[App] No --project supplied; engine running with empty world.",
               "[App] Entering main loop (headless)",
               "[App] --frames=3: auto-quit after 3 frames",
               "[App] --frames limit reached (3); requesting shutdown",
               "[App] Main loop exited"},
              Join(kShutdownOrder, {})),
         {"Renderer shut down", "Network manager shut down"}},
        {"VoiceCommandsDriveVoiceChatOnASilentMicrophone",
         Program::Engine,
         {"--headless", "--frames=40",
          "--exec=voice.status;voice.mic;voice.mic yes;voice.mode OPEN;voice.mode open;voice.threshold -30;voice.gain 2;voice.channels all;"
          "voice.loopback yes;voice.loopback on 30;voice.inject 20 1000;voice.inject -2;voice.ptt 1;voice.ptt;voice.mute 3;"
          "voice.mic on;wait 20;voice.status;voice.mic;voice.devices"},
         0,
         LogAt::EngineSaved,
         {"[App] --exec: voice.status -> mic off (), push-to-talk, loopback off, level -96.0 dB, transmitting no | "
          "captured 0 sent 0 (0 bytes, 0.0 kbit/s) received 0 played 0 concealed 0 speakers 0 dropped 0",
          "[App] --exec: voice.mic -> off", "[App] --exec: voice.mic yes -> microphone off",
          "[App] --exec: voice.mode OPEN -> push-to-talk", "[App] --exec: voice.mode open -> open mic",
          "[App] --exec: voice.threshold -30 -> threshold -30", "[App] --exec: voice.gain 2 -> gain 2",
          "[App] --exec: voice.channels all -> voice: no network session",
          "[App] --exec: voice.loopback yes -> loopback off", "[App] --exec: voice.loopback on 30 -> loopback on",
          "[App] --exec: voice.inject 20 1000 -> injecting 160000 samples",
          "[App] --exec: voice.inject -2 -> injecting 0 samples", "[App] --exec: voice.ptt 1 -> talking",
          "[App] --exec: voice.ptt -> released",
          "[App] --exec: voice.mute 3 -> voice: no network session",
          "[Audio] Voice: microphone 'NULL Capture Device' open (16000 Hz mono)",
          "[App] --exec: voice.mic on -> microphone on: NULL Capture Device",
          "[App] --exec: voice.status -> mic on (NULL Capture Device), open mic, loopback on,",
          "[App] --exec: voice.mic -> on: NULL Capture Device",
          "[App] --exec: voice.devices -> NULL Capture Device  (default)", "[Audio] Voice: microphone closed"}},
        {"TotalsCountTheFramesThatRan",
         Program::Engine,
         {"--headless", "--frames=5"},
         0,
         LogAt::EngineSaved,
         {"Total frames: 5"}},
        {"InstallIdAndExperimentsAtStartUp",
         Program::Engine,
         {"--headless", "--frames=1"},
         0,
         LogAt::EngineSaved,
         {"[ECS] ECS world initialized", "[App] Experiment 'ui.menu_layout' -> '",
          "[App] Experiments live: 1 assigned for uid ", "[App] Engine initialization complete"}},
        {"WorkersZeroIsOutOfRange",
         Program::Engine,
         {"--headless", "--frames=1", "--workers=0"},
         0,
         LogAt::EngineSaved,
         {"[App] --workers=0 out of range (1..64); using default", "[Jobs] Job system initialized ("}},
        {"WorkersAboveSixtyFourIsOutOfRange",
         Program::Engine,
         {"--headless", "--frames=1", "--workers=65"},
         0,
         LogAt::EngineSaved,
         {"[App] --workers=65 out of range (1..64); using default"}},
        {"WorkersThatIsNotANumberIsOutOfRange",
         Program::Engine,
         {"--headless", "--frames=1", "--workers=lots"},
         0,
         LogAt::EngineSaved,
         {"[App] --workers=lots out of range (1..64); using default"}},
        {"WorkersInRangeStartsThatMany",
         Program::Engine,
         {"--headless", "--frames=1", "--workers=3"},
         0,
         LogAt::EngineSaved,
         {"[Jobs] Job system initialized (3 workers)"},
         {"out of range"}},
        // A frame count that is not a whole number above 0 is refused and the run
        // goes on without a limit ("quit" ends it here).
        // A frame count that is not a whole number above 0 is refused and the run
        // goes on without a limit ("quit" ends it here).
        {"FramesNegativeIsIgnored", Program::Engine, {"--headless", "--frames=-1", "--exec=quit"}, 0,
         LogAt::EngineSaved, {"[App] --frames=-1 is not a positive whole number"}, {"auto-quit", "limit reached"}},
        {"FramesZeroIsIgnored", Program::Engine, {"--headless", "--frames=0", "--exec=quit"}, 0,
         LogAt::EngineSaved, {"[App] --frames=0 is not a positive whole number"}, {"auto-quit", "limit reached"}},
        {"FramesEmptyIsIgnored", Program::Engine, {"--headless", "--frames=", "--exec=quit"}, 0,
         LogAt::EngineSaved, {"[App] --frames= is not a positive whole number"}, {"auto-quit", "limit reached"}},
        {"FramesOverflowIsIgnored", Program::Engine, {"--headless", "--frames=99999999999999999999", "--exec=quit"}, 0,
         LogAt::EngineSaved, {"[App] --frames=99999999999999999999 is not a positive whole number"},
         {"auto-quit", "limit reached"}},
        {"FramesWithTrailingTextIsNotThree", Program::Engine, {"--headless", "--frames=3abc", "--exec=quit"}, 0,
         LogAt::EngineSaved, {"[App] --frames=3abc is not a positive whole number"}, {"auto-quit", "limit reached"}},
        {"BareFramesIsIgnored", Program::Engine, {"--headless", "--frames", "--exec=quit"}, 0, LogAt::EngineSaved,
         {"[App] --frames needs a value (--frames=<n>); running without a frame limit"}, {"auto-quit", "limit reached"}},
        {"FramesWithSpacedValueIsIgnored", Program::Engine, {"--headless", "--frames", "3", "--exec=quit"}, 0,
         LogAt::EngineSaved, {"[App] --frames needs a value (--frames=<n>)"}, {"auto-quit", "limit reached"}},
        {"SpawnThatCreatesNothingSaysSo", Program::Engine, {"--headless", "--frames=1", "--exec=spawn nope"}, 0,
         LogAt::EngineSaved, {"[App] --exec: spawn nope -> spawn failed: the console spawns no prefabs (nope not created)"},
         {"Spawned: nope"}},
        {"FractureAndShatterTestsReply", Program::Engine,
         {"--headless", "--frames=3", "--exec=r.fracture.test;r.fracture.test 1 2 3 5;r.fracture.test clear;"
                                      "r.shatter.test;r.shatter.test clear"},
         0, LogAt::EngineSaved,
         {"[App] --exec: r.fracture.test -> r.fracture.test spawned 24 debris fragments at (0.0, 8.0, 0.0)",
          "[App] --exec: r.fracture.test 1 2 3 5 -> r.fracture.test spawned 5 debris fragments at (1.0, 2.0, 3.0)",
          "[App] --exec: r.fracture.test clear -> r.fracture.test cleared (5 removed)",
          "[App] --exec: r.shatter.test -> r.shatter.test detonated box at (0.0, 6.0, 0.0): ",
          "[App] --exec: r.shatter.test clear -> r.shatter.test cleared"}},
        {"TickrateZeroKeepsSixtyHertz",
         Program::Engine,
         {"--headless", "--frames=1", "--tickrate=0"},
         0,
         LogAt::EngineSaved,
         {"[App] --tickrate=0 out of range [1,240]; keeping 60 Hz"}},
        {"TickrateAboveTwoHundredFortyKeepsSixtyHertz",
         Program::Engine,
         {"--headless", "--frames=1", "--tickrate=241"},
         0,
         LogAt::EngineSaved,
         {"[App] --tickrate=241 out of range [1,240]; keeping 60 Hz"}},
        {"TickrateInRangeSetsTheFixedStep",
         Program::Engine,
         {"--headless", "--frames=1", "--tickrate=30"},
         0,
         LogAt::EngineSaved,
         {"[App] --tickrate=30: fixed timestep 0.0333s"}},
        {"ExecRunsBeforeTheFirstFrameWaitsAndQuits",
         Program::Engine,
         {"--headless", "--exec=stat.fps;wait 3;quit"},
         0,
         LogAt::EngineSaved,
         {"[App] --exec: stat.fps -> FPS: 0.0 (0.00 ms)  Ticks: 0  Frames: 0",
          "[App] --exec: wait 3 (resumes at frame 3)", "[App] --exec: quit -> ", "[App] Main loop exited",
          // The frame in which "quit" runs still completes.
          "Total frames: 4"}},
        {"ExecWaitAloneResumesAfterOneFrame",
         Program::Engine,
         {"--headless", "--exec=wait;stat.fps;quit"},
         0,
         LogAt::EngineSaved,
         {"[App] --exec: wait (resumes at frame 1)", "Frames: 1", "Total frames: 2"}},
        {"ExecPieceWithLeadingBlankIsAConsoleLineNotAWait",
         Program::Engine,
         {"--headless", "--frames=2", "--exec= wait 5;stat.entities"},
         0,
         LogAt::EngineSaved,
         {"[App] --exec:  wait 5 -> ", "[App] --exec: stat.entities -> Entities: 0  Archetypes: "},
         {"resumes at frame"}},
        {"FramesThatIsNotANumberMeansNoLimit",
         Program::Engine,
         {"--headless", "--frames=abc", "--exec=wait 2;quit"},
         0,
         LogAt::EngineSaved,
         {"[App] --frames=abc is not a positive whole number; running without a frame limit", "[App] --exec: quit -> ",
          "Total frames: 3"},
         {"--frames limit reached", "auto-quit"}},
        {"EntityCommandsFromExec",
         Program::Engine,
         {"--headless", "--frames=1", "--exec=create_entity;create_entity Bob;destroy_entity 0;destroy_entity 0;"
                                      "list_entities;stat.physics;t.maxfps 3"},
         0,
         LogAt::EngineSaved,
         {"--exec: create_entity -> Created entity 0", "--exec: create_entity Bob -> Created entity 1",
          "--exec: destroy_entity 0 -> Entity destroyed", "--exec: destroy_entity 0 -> Entity not found",
          "--exec: list_entities -> Entities: 1", "--exec: stat.physics -> Physics: gravity=(0.0, -9.8, 0.0)",
          "[App] Frame cap off -> 5 (t.maxfps)", "--exec: t.maxfps 3 -> t.maxfps 5"}},
        {"RenderTestWithHeadlessStopsBeforeAnyLog",
         Program::Engine,
         {"--headless", "--render-test=x"},
         1,
         LogAt::None,
         {},
         {},
         {"--render-test requires a GPU and cannot combine with --headless/--server"}},
        {"CookFlagWithoutValueIsNotACommandlet",
         Program::Engine,
         {"--cook", "--headless", "--frames=1"},
         0,
         LogAt::EngineSaved,
         {"[App] Engine initialization complete"}},
        {"AddPackWithoutProjectFails",
         Program::Engine,
         {"--add-pack=pack"},
         1,
         LogAt::WorkingFolder,
         {"[App] --add-pack needs --project=<file.zorvproj>"},
         {"Engine initialization complete"}},
        {"CookWithBadTextureListFails",
         Program::Engine,
         {"--cook=src", "--cook-textures=bc7,png"},
         1,
         LogAt::WorkingFolder,
         {"[App] --cook-textures='bc7,png': expected a comma list of bc7/astc/etc2, or all/none/default"}},
        {"CookTextureFormatsReachTheCook",
         Program::Engine,
         {"--cook=no-such-folder", "--cook-textures=etc2"},
         1,
         LogAt::WorkingFolder,
         {"[Asset] Production cookers registered (textures: ETC2 KTX2, models: ZMSH)"},
         {"[Asset] Texture cook formats unavailable"}},
        {"PackageWithWrongCaseTierFails",
         Program::Engine,
         {"--package=game.zorvproj", "--cook-mobile-tier=Low"},
         1,
         LogAt::EngineSaved,
         {"[App] --cook-mobile-tier='Low': expected low, medium or high"}},
        {"CookOfAMissingFolderFails",
         Program::Engine,
         {"--cook=no-such-folder"},
         1,
         LogAt::WorkingFolder,
         {"[App] Cook commandlet: 0 cooked, 0 failed -> 'Cooked'"}},
        {"ValidatePackWithoutManifestFails",
         Program::Engine,
         {"--validate-pack=no-such-pack"},
         1,
         LogAt::WorkingFolder,
         {"no pack.json in", "FAILED"}},
        {"AddPackWithoutInstallerFails",
         Program::Engine,
         {"--add-pack=pack", "--project=game.zorvproj"},
         1,
         LogAt::WorkingFolder,
         {"[App] --add-pack: "}},
        {"PackageOfAMissingProjectFails",
         Program::Engine,
         {"--package=game.zorvproj"},
         1,
         LogAt::EngineSaved,
         {"[Asset] Production cookers registered (textures: BC7 DDS,ASTC KTX2, models: ZMSH)"}},
        {"OnlyTheFirstCommandletRuns",
         Program::Engine,
         {"--add-pack=pack", "--cook=src", "--cook-textures=bogus"},
         1,
         LogAt::WorkingFolder,
         {"[App] --cook-textures='bogus'"},
         {"--add-pack needs"}},
        {"ServerStartsInDedicatedServerMode",
         Program::Server,
         {"--frames=2", FreeServerPortOption()},
         0,
         LogAt::EngineSaved,
         Join({"[Jobs] Job system initialized (" + ServerWorkers() + " workers)",
               "[PAL] Headless mode (dedicated server): no window created, rendering disabled",
               "[App] Entering main loop (dedicated server)", "[App] --frames limit reached (2)"},
              kShutdownOrder)},
        {"ServerWithListenStaysADedicatedServer",
         Program::Server,
         {"--listen", "--frames=1", FreeServerPortOption()},
         0,
         LogAt::EngineSaved,
         {"[App] Entering main loop (dedicated server)"}},
        {"ServerWithRenderTestRefusesToStart",
         Program::Server,
         {"--render-test=x"},
         1,
         LogAt::None,
         {},
         {},
         {"--render-test requires a GPU and cannot combine with --headless/--server"}},
        {"ServerRunsCommandletsUnchanged",
         Program::Server,
         {"--add-pack=pack"},
         1,
         LogAt::WorkingFolder,
         {"[App] --add-pack needs --project=<file.zorvproj>"}},
        {"LocaleOptionPicksTheActiveLocale",
         Program::Runtime,
         {"--headless", "--frames=1", "--locale=de-DE"},
         0,
         LogAt::EngineSaved,
         Join({"[App] Localization live: table 'Engine' (12 keys), active locale de-DE",
               "[App] Data tables live: 1 table(s) (0 from disk)"},
              kShutdownOrder)},
        {"EmptyLocaleOptionKeepsEnglish",
         Program::Runtime,
         {"--headless", "--frames=1", "--locale="},
         0,
         LogAt::EngineSaved,
         {"[App] Localization live: table 'Engine' (12 keys), active locale en-US"}},
        {"RuntimeRunsHeadlessWithoutTheMemoryReport",
         Program::Runtime,
         {"--headless", "--frames=2"},
         0,
         LogAt::EngineSaved,
         Join({"[App] Entering main loop (headless)"}, kShutdownOrder),
         {"[Memory]"}},
        {"MissingProjectFileContinuesWithEmptyWorld",
         Program::Engine,
         {"--headless", "--frames=1", "--project=projects/Missing/Missing.zorvproj"},
         0,
         LogAt::EngineSaved,
         {"[Editor] Failed to read project file: projects/Missing/Missing.zorvproj",
          "[App] OpenProject: could not read projects/Missing/Missing.zorvproj",
          "[App] project 'projects/Missing/Missing.zorvproj' failed to load; continuing with empty world",
          "[App] Entering main loop (headless)"},
         {"Failed to parse project file", "Project closed"}},
        {"ProjectThatIsADeviceIsRefused",
         Program::Engine,
         {"--headless", "--frames=1", "--project=/dev/zero"},
         0,
         LogAt::EngineSaved,
         {"[Editor] Cannot read project file '/dev/zero': not a regular file",
          "[App] project '/dev/zero' failed to load; continuing with empty world", "[App] Entering main loop (headless)"}},
        {"DlcMountOfADeviceIsRefused",
         Program::Engine,
         {"--headless", "--frames=3", "--exec=dlc.mount z /dev/zero;dlc.list"},
         0,
         LogAt::EngineSaved,
         {"[App] --exec: dlc.mount z /dev/zero -> cannot read delta pak: /dev/zero",
          "[App] --exec: dlc.list -> no DLC mounted"}},
    };
}

// gtest finds this overload through the argument's namespace and uses it when it prints a
// parameter. Without it a failing row would be shown as the raw bytes of the struct.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// Carries nothing but the parameter. The workspace is a local of the test body, so it is made anew
// for each row and goes away with it.
class CliCase : public ::testing::TestWithParam<Case> {};

// Runs one row from start to end: install the program into a fresh workspace, run it with the
// workspace root as working folder, then check the exit code, the error stream, where the log is
// and what it says.
TEST_P(CliCase, ExitCodeStreamsAndLog) {
    const Case& c = GetParam();
    Workspace ws;
    const fs::path program = ws.Install(ProgramPath(c.program));
    const RunResult result = RunProgram(program, c.args, ws, ws.root);
    // Checked before the exit code, because a run that had to be stopped has no meaningful one.
    // The output so far is printed to show where it hung.
    ASSERT_FALSE(result.timedOut) << result.out;
    // EXPECT lets the body go on after a wrong exit code, so the log checks below can still show
    // what the program did.
    EXPECT_EQ(result.exitCode, c.exitCode) << result.out << result.err;

    // The whole stream must equal the list, line for line, so one extra warning fails the row. An
    // empty list means "not checked" and cannot be used to demand a silent error stream.
    if (!c.stderrLines.empty()) {
        EXPECT_EQ(SplitLines(result.err), c.stderrLines);
    }

    // The first path is relative to the folder the program was started in, which here is the
    // workspace root. For None the value is computed but not used.
    const fs::path log = c.logAt == LogAt::WorkingFolder ? ws.root / "Saved" / "Logs" / "Engine.log" : ws.EngineLog();
    // For a run that must stop before logging starts. Both possible places are checked, and the
    // early return keeps the body from opening a log that should not exist.
    if (c.logAt == LogAt::None) {
        EXPECT_FALSE(fs::exists(ws.EngineLog()));
        EXPECT_FALSE(fs::exists(ws.root / "Saved"));
        return;
    }
    // Stops here when the log is missing; otherwise a row would report its first expected message
    // as lost instead of the real reason.
    ASSERT_TRUE(fs::exists(log)) << result.out;
    const std::vector<std::string> messages = ws.LogMessages(log);
    std::string missing;
    EXPECT_TRUE(ContainsInOrder(messages, c.logInOrder, &missing)) << "missing or out of order: " << missing;
    // A plain search through the whole log, independent of the ordered check above. A piece that
    // is too short may match an unrelated message, so the table uses fairly specific text.
    for (const std::string& absent : c.logAbsent) EXPECT_FALSE(ContainsAny(messages, absent)) << absent;
}

// The lambda turns the row's name into the test's name, for example
// Programs/CliCase.ExitCodeStreamsAndLog/WorkersZeroIsOutOfRange, so a single row can be picked
// with a gtest filter.
INSTANTIATE_TEST_SUITE_P(Programs, CliCase, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<Case>& info) { return info.param.name; });

// Projects placed in the workspace: the sample project as shipped, and files
// the engine must refuse without crashing.
struct ProjectCase {
    const char* name;
    const char* projectText;  // null: the shipped sample project, copied in
    // Appended after the standard arguments, which already hold --frames=2. The landscape row
    // passes --frames=150 here and counts on the later value winning: with 2 frames its "wait 120"
    // would not be reached.
    std::vector<std::string> extraArgs;
    std::vector<std::string> logInOrder;
    std::vector<std::string> logAbsent = {};
    // Pairs of relative path and content. They are written only when projectText is set; a row
    // that copies the sample project has them ignored.
    std::vector<std::pair<std::string, std::string>> files = {};  // beside the project file
};

// Builds the scene for the landing test: a flat 8 by 8 landscape with every height at 2, a kill
// plane at 1, and a dynamic ball of radius 0.5 that starts at height 5. Resting on the ground, its
// centre is at about 2.5, above the plane. Without the ground it falls the 4 units to the plane in
// about 0.9 seconds at a gravity of 9.8, or some 54 steps at 60 Hz.
std::string LandScene() {
    std::string heights;
    // 64 values, one per cell of the 8 by 8 grid, so the loop bound has to change along with
    // cellsX and cellsZ. The first value gets no comma in front, which gives "2, 2, 2" and keeps
    // the JSON array valid.
    for (int i = 0; i < 64; ++i) heights += i ? ", 2" : "2";
    // The raw string is closed and reopened around the heights, because nothing is substituted
    // inside a raw literal.
    return R"({"version": 2, "worldSettings": {"killZEnabled": true, "killZ": 1},
  "landscape": {"cellsX": 8, "cellsZ": 8, "cellSize": 2, "heights": [)" + heights + R"(]},
  "entities": [{"id": 0, "Name": "Ball",
    "Transform": {"position": [7, 5, 7], "rotation": [1, 0, 0, 0], "scale": [1, 1, 1]},
    "RigidBody": {"motionType": 2, "mass": 1, "shape": {"type": 0, "radius": 0.5}}}]})";
}

// The same printing hook as for Case; gtest needs an overload for each parameter type.
void PrintTo(const ProjectCase& c, std::ostream* os) { *os << c.name; }

// A separate fixture, since a gtest parameter suite is tied to one parameter type.
class CliProjectCase : public ::testing::TestWithParam<ProjectCase> {};

// Places a project in a fresh workspace, opens it with the engine and checks the log. Exit code 0
// is expected of every row, including those whose project is refused: a project that cannot be
// opened leaves the engine running with an empty world and is not a failed run.
TEST_P(CliProjectCase, OpensOrRefusesTheProject) {
    const ProjectCase& c = GetParam();
    Workspace ws;
    const fs::path program = ws.Install(ZORV_ENGINE_EXE);
    // The folder and file are called Sample in every row, whatever name the project text holds.
    // That is why the row for the project 'Shooter' expects "opened from projects/Sample".
    const fs::path folder = ws.root / "projects" / "Sample";
    // Must come before the writes below, because an ofstream does not create missing folders and
    // would fail without a sound.
    fs::create_directories(folder);
    if (c.projectText) {
        // The temporary stream is closed at the end of the statement, so the file is complete on
        // disk before the engine starts. Binary mode keeps line ends exactly as the row gives
        // them.
        std::ofstream(folder / "Sample.zorvproj", std::ios::binary) << c.projectText;
        for (const auto& [name, text] : c.files) {
            // A name may hold subfolders: "Scenes/Land.json" needs projects/Sample/Scenes first.
            // Creating a folder that is already there is not an error, so several files may share
            // one.
            fs::create_directories((folder / name).parent_path());
            std::ofstream(folder / name, std::ios::binary) << text;
        }
    } else {
        // The target folder already exists, so the contents of the sample folder land directly in
        // it and not in a nested copy. The recursive option brings the subfolders along, which
        // hold the startup scene. The copy also keeps the run from writing into the source tree.
        fs::copy(ZORV_SAMPLE_PROJECT_DIR, folder, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    }
    // The project path is relative and resolves because the program is started in the workspace
    // root. The expected messages quote it in this same relative form.
    std::vector<std::string> args = {"--headless", "--frames=2", "--project=projects/Sample/Sample.zorvproj"};
    args.insert(args.end(), c.extraArgs.begin(), c.extraArgs.end());
    const RunResult result = RunProgram(program, args, ws, ws.root);
    ASSERT_FALSE(result.timedOut) << result.out;
    EXPECT_EQ(result.exitCode, 0) << result.out << result.err;
    const std::vector<std::string> messages = ws.LogMessages(ws.EngineLog());
    std::string missing;
    EXPECT_TRUE(ContainsInOrder(messages, c.logInOrder, &missing)) << "missing or out of order: " << missing;
    for (const std::string& absent : c.logAbsent) EXPECT_FALSE(ContainsAny(messages, absent)) << absent;
}

// What follows any project file that cannot be read or parsed. The last two entries matter as much
// as the refusal: they show that the engine still entered its loop and shut down in order.
const std::vector<std::string> kRefused = {
    "[Editor] Failed to read project file: projects/Sample/Sample.zorvproj",
    "[App] OpenProject: could not read projects/Sample/Sample.zorvproj",
    "[App] project 'projects/Sample/Sample.zorvproj' failed to load; continuing with empty world",
    "[App] Entering main loop (headless)", "[App] Engine shutdown complete"};

// The input row shows how its result is counted: Jump and Fire make 2 actions, and Move bound to W
// makes 1 axis. The second Move row names a pad button and Nope an unknown key, so both are
// reported and add nothing, which leaves "2 actions, 1 axes". The row without a start scene has an
// empty startup command and checks that it is skipped, by the absence of a message with nothing
// between the colon and the arrow.
INSTANTIATE_TEST_SUITE_P(
    Projects, CliProjectCase,
    ::testing::Values(
        ProjectCase{"SampleProjectOpensLoadsItsSceneAndRunsItsCommands",
                    nullptr,
                    {},
                    {"[Editor] Project 'Sample' opened from projects/Sample",
                     "[App] Project 'Sample' opened (no gameModule set).",
                     "[App] Project input: 5 actions, 4 axes",
                     "[App] Scene 'projects/Sample/Scenes/Main.json' loaded", "[App] Entering main loop (headless)",
                     "[App] project startup: stat.entities -> Entities: 4", "[App] Engine shutdown complete"},
                    {"failed to load", "Failed to"}},
        ProjectCase{"SceneOptionWinsOverTheStartupScene",
                    nullptr,
                    {"--scene=projects/Sample/Scenes/Missing.json"},
                    {"[App] Project 'Sample' opened (no gameModule set).",
                     "[App] Scene 'projects/Sample/Scenes/Missing.json' failed to load"},
                    {"Scene 'projects/Sample/Scenes/Main.json' loaded"}},
        ProjectCase{"SceneThatIsADeviceIsRefused",
                    nullptr,
                    {"--scene=/dev/zero"},
                    {"[App] Project 'Sample' opened (no gameModule set).",
                     // The user's own path, outside the project: the bounded reader refuses it before it is opened.
                     "[Asset] VFS: refusing to read '/dev/zero': not a regular file",
                     "[App] Scene '/dev/zero' failed to load", "[App] Engine shutdown complete"},
                    {"Scene 'projects/Sample/Scenes/Main.json' loaded"}},
        ProjectCase{"BrokenProjectFileContinuesWithEmptyWorld",
                    "{\"name\": \"Sample\", \"settings\": ",
                    {},
                    Join({"[Editor] Failed to parse project file: "}, kRefused),
                    {"opened"}},
        ProjectCase{"WrongTypesContinueWithEmptyWorld",
                    R"({"name": "Sample", "settings": {"startupScene": 7, "gravity": [0, "down", 0]}})",
                    {},
                    Join({"[Editor] Failed to parse project file: "}, kRefused),
                    {"opened"}},
        ProjectCase{"ProjectInputRowsBecomeActionsAndAxes",
                    R"({"name": "Input", "settings": {"inputBindings": [
                        {"name": "Jump", "axis": false, "source": "Space", "scale": 1},
                        {"name": "Fire", "axis": false, "source": "Mouse:Left", "scale": 1},
                        {"name": "Move", "axis": true, "source": "W", "scale": 1},
                        {"name": "Move", "axis": true, "source": "Pad:A", "scale": -1},
                        {"name": "Nope", "axis": false, "source": "NoSuchKey", "scale": 1}]}})",
                    {},
                    {"[App] Project 'Input' opened (no gameModule set).",
                     "[App] Project axis 'Move': 'Pad:A' is a pad button, not an axis",
                     "[App] Project input 'Nope': unknown source 'NoSuchKey'",
                     "[App] Project input: 2 actions, 1 axes"}},
        // The ball starts above a flat landscape at height 2 with the kill plane at 1:
        // it survives only by landing on the landscape.
        ProjectCase{"SceneLandscapeIsLoadedAndABodyLandsOnIt",
                    R"({"name": "Land", "settings": {"startupScene": "Scenes/Land.json"}})",
                    {"--frames=150", "--exec=wait 120;stat.entities"},
                    {"[App] Scene '", "[App] Landscape 8 x 8 loaded with the scene",
                     "[App] --exec: stat.entities -> Entities: 1"},
                    {"Kill Z"},
                    {{"Scenes/Land.json", LandScene()}}},
        ProjectCase{"ProjectWithoutStartSceneHasNothingToRun",
                    R"({"name": "Empty", "settings": {"startupCommands": ["stat.entities", ""]}})",
                    {},
                    {"[App] Project 'Empty' opened (no gameModule set).",
                     "[App] Project 'Empty' has no game module and no startupScene; nothing to run",
                     "[App] project startup: stat.entities -> Entities: 0"},
                    {"project startup:  ->"}},
        ProjectCase{"UnknownGameModuleIsRefused",
                    R"({"name": "Shooter", "settings": {"gameModule": "ShooterGame", "startupScene": "Scenes/Main.json"}})",
                    {},
                    {"[Editor] Project 'Shooter' opened from projects/Sample",
                     "[App] Project 'Shooter' requests unknown gameModule 'ShooterGame'",
                     "[App] project 'projects/Sample/Sample.zorvproj' failed to load; continuing with empty world"},
                    {"Scene '"}}),
    [](const ::testing::TestParamInfo<ProjectCase>& info) { return info.param.name; });

// Started from another folder with an absolute project path, the scene and the
// model its collider is built from are both found through the project folder.
TEST(CliEngine, ProjectContentResolvesAgainstTheProjectFolder) {
    // Nothing but the project folder can lead to the content here: the program lives in bin, it is
    // started in "elsewhere", and neither holds a Scenes or Models folder.
    Workspace ws;
    const fs::path program = ws.Install(ZORV_ENGINE_EXE);
    const fs::path game = ws.root / "game";
    fs::create_directories(game / "Scenes");
    fs::create_directories(game / "Models");
    fs::create_directories(ws.root / "elsewhere");
    std::ofstream(game / "Game.zorvproj") << R"({"name": "Game", "settings": {"startupScene": "Scenes/Main.json"}})";
    // The model path is written relative to the project folder, not to the scene file; from Scenes
    // it would point to Scenes/Models, which does not exist.
    std::ofstream(game / "Scenes" / "Main.json") << R"({"version": 2, "entities": [{"id": 0, "Name": "Rock",
        "Transform": {"position": [0, 0, 0], "rotation": [1, 0, 0, 0], "scale": [1, 1, 1]},
        "MeshAsset": "Models/rock.obj", "RigidBody": {"motionType": 0, "shape": {"type": 3}}}]})";
    // The smallest closed solid: four corners and four triangles. OBJ indices start at 1, so "f 1
    // 2 3" uses the first three vertices.
    std::ofstream(game / "Models" / "rock.obj")
        << "v 0 0 0\nv 1 0 0\nv 0 1 0\nv 0 0 1\nf 1 2 3\nf 1 2 4\nf 1 3 4\nf 2 3 4\n";
    // The last argument is the working folder. In the other tests of this file it is the workspace
    // root; here it is a different, empty folder, so a lookup relative to it would find nothing.
    const RunResult result = RunProgram(
        program, {"--headless", "--frames=3", "--project=" + (game / "Game.zorvproj").string()}, ws, ws.root / "elsewhere");
    ASSERT_FALSE(result.timedOut);
    EXPECT_EQ(result.exitCode, 0) << result.out << result.err;
    const std::vector<std::string> messages = ws.LogMessages(ws.EngineLog());
    // The full path in the message proves which file was loaded, not merely that some scene was.
    EXPECT_TRUE(ContainsAny(messages, "Scene '" + (game / "Scenes" / "Main.json").string() + "' loaded"));
    // A missing model does not change the exit code, so the log has to tell. These messages would
    // show a model without geometry, a collider left without its model, or a scene or project that
    // did not load.
    EXPECT_FALSE(ContainsAny(messages, "has no geometry"));
    EXPECT_FALSE(ContainsAny(messages, "its collider needs a model"));
    EXPECT_FALSE(ContainsAny(messages, "failed to load"));
}

// The packaged runtime applies the same configuration without the debug lines.
TEST(CliEngine, RuntimeAppliesEngineIniWithoutItsDebugLines) {
    // Goes through three runs in one workspace: the runtime with an engine.ini, the runtime
    // without one, and the engine without one.
    Workspace ws;
    const fs::path program = ws.Install(ZORV_RUNTIME_EXE);
    fs::create_directories(ws.root / "bin" / "Config");
    std::ofstream(ws.root / "bin" / "Config" / "engine.ini") << "[audio]\nMaster=0.5\n";
    const RunResult result = RunProgram(program, {"--headless", "--frames=1", "--exec=get audio.Master"}, ws, ws.root);
    ASSERT_EQ(result.exitCode, 0) << result.out;
    const std::vector<std::string> messages = ws.LogMessages(ws.EngineLog());
    EXPECT_TRUE(ContainsAny(messages, "[Config] Loaded config from: "));
    // The value is asked for on the console, so the check covers that the setting took effect and
    // not just that the file was read.
    EXPECT_TRUE(ContainsAny(messages, "--exec: get audio.Master -> audio.Master = 0.5"));
    // The reply checked above contains "audio.Master = 0.5" as well. The "Config: " in front is
    // what limits this search to the debug line.
    EXPECT_FALSE(ContainsAny(messages, "Config: audio.Master = 0.5"));

    // With the file gone, the next two runs both meet a missing configuration and should differ
    // only in whether they mention it.
    fs::remove(ws.root / "bin" / "Config" / "engine.ini");
    ASSERT_EQ(RunProgram(program, {"--headless", "--frames=1"}, ws, ws.root).exitCode, 0);
    EXPECT_FALSE(ContainsAny(ws.LogMessages(ws.EngineLog()), "No config file found at"));
    // The counterpart to the check above: the engine does log the line under the same conditions.
    // If the wording of the message changed, the runtime check alone would go on passing without
    // testing anything.
    const fs::path engine = ws.Install(ZORV_ENGINE_EXE);
    ASSERT_EQ(RunProgram(engine, {"--headless", "--frames=1"}, ws, ws.root).exitCode, 0);
    EXPECT_TRUE(ContainsAny(ws.LogMessages(ws.EngineLog()), "No config file found at"));
}

// Gives Music two values, 0.75 in the file and 0.25 on the command line, and Master one in the
// file only. Reading both back shows which source wins and that an override of one leaves the
// other alone.
TEST(CliEngine, EngineIniIsAppliedAndTheCommandLineWinsOverIt) {
    Workspace ws;
    const fs::path program = ws.Install(ZORV_ENGINE_EXE);
    fs::create_directories(ws.root / "bin" / "Config");
    // The last entry names no known variable. It must neither stop the run nor show up in the log,
    // which the final check confirms.
    std::ofstream(ws.root / "bin" / "Config" / "engine.ini") << "[audio]\nMaster=0.5\nMusic=0.75\nnot.AVariable=3\n";
    const RunResult result = RunProgram(program, {"--headless", "--frames=1", "--audio.Music=0.25",
                                           "--exec=get audio.Master;get audio.Music"},
                                 ws, ws.root);
    ASSERT_EQ(result.exitCode, 0) << result.out;
    const std::vector<std::string> messages = ws.LogMessages(ws.EngineLog());
    std::string missing;
    // The order is part of the test: the file has to be applied before --exec runs, or the
    // commands would read the defaults.
    EXPECT_TRUE(ContainsInOrder(messages,
                                {"[Config] Config: audio.Master = 0.5", "[Config] Loaded config from: ",
                                 "--exec: get audio.Master -> ", "--exec: get audio.Music -> "},
                                &missing))
        << missing;
    // Looks for the value inside the reply line itself, so a 0.5 elsewhere in the log does not
    // count. If there were no reply lines the loop would check nothing; the ordered search above
    // is what demands that they exist.
    for (const std::string& m : messages) {
        if (m.find("--exec: get audio.Master") != std::string::npos) {
            EXPECT_NE(m.find("0.5"), std::string::npos) << m;
        }
        if (m.find("--exec: get audio.Music") != std::string::npos) {
            // 0.25 is the command line's value; a reply with 0.75 would mean that the file had
            // been applied last.
            EXPECT_NE(m.find("0.25"), std::string::npos) << m;
        }
    }
    EXPECT_FALSE(ContainsAny(messages, "not.AVariable"));
}

TEST(CliEngine, LoggerThatCannotStartPrintsOneLineAndExitsWithOne) {
    Workspace ws;
    const fs::path program = ws.Install(ZORV_ENGINE_EXE);
    // A file where the Saved folder should be: no log folder can be made.
    std::ofstream(ws.root / "bin" / "Saved") << "in the way";
    // A folder cannot be created where a regular file of that name stands, so the block works
    // whatever the user's permissions are, which a read-only folder would not do when run as root.
    const RunResult result = RunProgram(program, {"--headless", "--frames=1"}, ws, ws.root);
    EXPECT_EQ(result.exitCode, 1);
    const std::vector<std::string> errLines = SplitLines(result.err);
    // Exactly one line, so neither a second message nor a stack trace may follow. ASSERT also
    // guards the access to the first element below.
    ASSERT_EQ(errLines.size(), 1u) << result.err;
    EXPECT_NE(errLines[0].find("cannot start the log"), std::string::npos) << errLines[0];
    // Shows that the program gave up before start-up finished instead of running on without a log.
    EXPECT_EQ(result.out.find("Engine initialization complete"), std::string::npos);
}

// The empty marker file beside the program is enough to select the installed layout; its content
// plays no part. In that layout the projects live in the workspace folder and the log under the
// user's data folder, so nothing has to be written next to the program.
TEST(CliEngine, InstallLayoutMovesIntoTheWorkspaceAndLogsUnderUserData) {
    Workspace ws;
    const fs::path program = ws.Install(ZORV_ENGINE_EXE);
    std::ofstream(ws.root / "bin" / "ZorvEngine.installed") << "";
    const RunResult result =
        RunProgram(program, {"--headless", "--frames=1", "--workspace=mine", "--exec=quit"}, ws, ws.root);
    ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
    // --workspace=mine is relative and ends up under the workspace root, the folder the program
    // was started in. Both project folders are expected there although the test created neither of
    // them.
    EXPECT_TRUE(fs::is_directory(ws.root / "mine" / "projects"));
    EXPECT_TRUE(fs::is_directory(ws.root / "mine" / "MyProjects"));
    // The log must have moved, not been doubled: the usual place has to stay empty.
    EXPECT_FALSE(fs::exists(ws.EngineLog()));
    const fs::path log = ws.root / "userdata" / "ZorvEngine" / "Saved" / "Logs" / "Engine.log";
    ASSERT_TRUE(fs::exists(log));
    EXPECT_TRUE(ContainsAny(ws.LogMessages(log), "[App] Engine shutdown complete"));
}

// The engine moves into its workspace folder at start-up, so a relative project path has to be
// made absolute before that. Otherwise games/a.zorvproj would be looked for under mine/games.
TEST(CliEngine, InstallLayoutKeepsRelativeProjectPathsRelativeToTheLaunchFolder) {
    Workspace ws;
    const fs::path program = ws.Install(ZORV_ENGINE_EXE);
    std::ofstream(ws.root / "bin" / "ZorvEngine.installed") << "";
    const RunResult result = RunProgram(
        program, {"--headless", "--frames=1", "--workspace=mine", "--project=games/a.zorvproj"}, ws, ws.root);
    ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
    const fs::path log = ws.root / "userdata" / "ZorvEngine" / "Saved" / "Logs" / "Engine.log";
    // The project file does not exist on purpose. The failure message quotes the path the engine
    // tried, which is what the test is after, and a missing project does not change the exit code.
    // generic_string() gives forward slashes, the form expected in the message.
    const std::string expected = "project '" + (ws.root / "games" / "a.zorvproj").generic_string() + "' failed to load";
    EXPECT_TRUE(ContainsAny(ws.LogMessages(log), expected)) << expected;
}

// An uninstaller beside the program marks an installed copy just as the other marker file does.
// With no --workspace given, the folder falls back to Documents/ZorvEngine in the home folder,
// which for the test lies inside the workspace.
TEST(CliEngine, InstallLayoutWithoutWorkspaceUsesDocuments) {
    Workspace ws;
    const fs::path program = ws.Install(ZORV_ENGINE_EXE);
    std::ofstream(ws.root / "bin" / "unins000.exe") << "";
    const RunResult result = RunProgram(program, {"--headless", "--frames=1"}, ws, ws.root);
    ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
    EXPECT_TRUE(fs::is_directory(ws.root / "home" / "Documents" / "ZorvEngine" / "projects"));
}

// Same uninstaller as in the test before, plus a pak file. The pak must win: a shipped game has an
// uninstaller too and should not create an editor workspace among the player's documents.
TEST(CliEngine, PakBesideTheUninstallerIsAGameNotAnInstall) {
    Workspace ws;
    const fs::path program = ws.Install(ZORV_ENGINE_EXE);
    std::ofstream(ws.root / "bin" / "unins000.exe") << "";
    std::ofstream(ws.root / "bin" / "Game.pak") << "";
    const RunResult result = RunProgram(program, {"--headless", "--frames=1"}, ws, ws.root);
    ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
    EXPECT_FALSE(fs::exists(ws.root / "home" / "Documents" / "ZorvEngine"));
    // A packaged game, headless too, keeps its log under the user's folder and nothing beside the program.
    EXPECT_FALSE(fs::exists(ws.root / "bin" / "Saved"));
    // Searches the whole tree because the exact subfolder is left open; the test requires only
    // that an Engine.log exists somewhere under userdata.
    bool logged = false;
    std::error_code error;
    // The error_code overloads report a missing or unreadable folder through error instead of
    // throwing. The loop then ends, logged stays false and the expectation below fails with its
    // own message.
    for (auto it = fs::recursive_directory_iterator(ws.root / "userdata", error); !error && it != fs::recursive_directory_iterator();
         it.increment(error))
        logged = logged || it->path().filename() == "Engine.log";
    EXPECT_TRUE(logged) << "no Engine.log under the user's folder";
}

// Signals a running engine from outside and checks that it leaves its loop in the normal way, with
// the full shutdown in the log.
TEST(CliEngine, TerminationSignalEndsTheLoopInAnOrderlyShutdown) {
    Workspace ws;
    const fs::path program = ws.Install(ZORV_ENGINE_EXE);
    const fs::path log = ws.EngineLog();
    // There is no --frames and no quit, so nothing but the signal ends this run. The reply to
    // stat.entities comes after "wait 2" and therefore tells the test that the main loop is
    // turning.
    const std::vector<std::string> args = {"--headless", "--exec=wait 2;stat.entities"};
    // The callback receives the process id while the program runs. Its own limit of 30 seconds is
    // shorter than the 60 seconds for the run, so there is time left for the shutdown even when
    // the wait is used up.
    const RunResult result = RunProgram(program, args, ws, ws.root, std::chrono::seconds(60), [&](pid_t pid) {
        // Wait (bounded) until frames run, then signal twice: still one shutdown.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        // Reads the log while the engine is still writing it, so this also relies on messages
        // reaching the file without waiting for shutdown. If the deadline passes first, the
        // signals are sent anyway and the checks below judge the outcome.
        while (std::chrono::steady_clock::now() < deadline &&
               ReadWholeFile(log).find("--exec: stat.entities") == std::string::npos) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        // Two different signals, because a second one of the same kind may be merged with the
        // first while that is still pending.
        kill(pid, SIGTERM);
        kill(pid, SIGINT);
    });
    ASSERT_FALSE(result.timedOut);
    // The default action of either signal would end the process without a normal exit, so a 0 here
    // shows that the engine handled them.
    EXPECT_EQ(result.exitCode, 0);
    const std::vector<std::string> messages = ws.LogMessages(log);
    std::string missing;
    EXPECT_TRUE(ContainsInOrder(messages,
                                {"[App] Shutdown requested by signal (Ctrl+C / SIGTERM / console close)",
                                 "[App] Main loop exited", "[App] Engine shutdown complete"},
                                &missing))
        << missing;
    // Counts instead of searching: a second signal that started the teardown again would leave two
    // of these lines, which the ordered check above would not notice.
    EXPECT_EQ(std::count_if(messages.begin(), messages.end(),
                            [](const std::string& m) { return m.find("Engine shutting down") != std::string::npos; }),
              1);
}

}  // namespace
