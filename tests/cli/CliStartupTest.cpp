// The headless start of the real engine: every start-up line, exactly these
// and in this order, whatever runs beside the main thread meanwhile; then the
// first frame and a clean exit.

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>

#include "tests/cli/CliPorts.h"
#include "tests/cli/CliSupport.h"

namespace {

using namespace zorv::test;

// Prefixes: the rest of these lines names paths, counts of this machine or ids.
std::vector<std::string> HeadlessStartupLines(const std::string& jobs) {
    const std::string rule = "[App] " + std::string(60, '=');
    return {
        rule,
        "[App]   ZorvEngine v1.7.0",
        "[App]   Build: Development",
        "[App]   Platform: Linux x64",
        "[App]   CPU Cores: ",
        rule,
        "[Core] Frame allocator initialized (16 MB)",
        "[Config] No config file found at: ",
        "[Core] Event system ready",
        "[Asset] Registered global importer for extension '.png'",
        "[Asset] Registered global importer for extension '.jpg'",
        "[Asset] Registered global importer for extension '.tga'",
        "[Asset] Registered global importer for extension '.bmp'",
        "[Asset] Registered global importer for extension '.gltf'",
        "[Asset] Registered global importer for extension '.glb'",
        "[Asset] Registered global importer for extension '.fbx'",
        "[Asset] Registered global importer for extension '.obj'",
        "[Asset] Production cookers registered (textures: BC7 DDS,ASTC KTX2, models: ZMSH)",
        "[Core] Built-in console commands registered (12)",
        "[Core] Console commands registered (",
        "[Jobs] Job system initialized (" + jobs,
        "[PAL] Headless mode: no window created, rendering disabled",
        "[ECS] ECS world initialized",
        "[Physics] Physics world initialized (max bodies: 10240)",
        "[Physics] Physics system registered with ECS world",
        "[Physics] Physics system initialized and registered",
        "[Physics] Fracture system registered",
        "[App] Online subsystem live: provider 'LocalStub'",
        "[App] Localization live: table 'Engine' (12 keys), active locale en-US",
        "[App] Data tables live: 1 table(s) (0 from disk)",
        "[Core] Crash reporter installed (signal handlers)",
        "[App] Telemetry consent: not yet asked (defaulting to enabled)",
        "[App] Telemetry live: enabled=true, 1 event(s) in ring",
        "[App] Experiment 'ui.menu_layout' -> '",
        "[App] Experiments live: 1 assigned for uid ",
        "[App] Save system live: '",
        "[App] DLC mount manager live (VFS delta overlay)",
        "[App] Cinematics live (SequencePlayer)",
        "[App] Extended gameplay systems registered (projectile, interaction, door, pickup, status, knockback)",
        "[Scripting] Visual script system registered",
        "[AI] AISystem registered",
        "[App] Runtime managers initialized (weather, camera, music, audio)",
        "[App] Headless: particle, VFX, decal, cloth and rope systems skipped",
        "[Verse] Verse host ready with ",
        "[Rendering] Headless mode — renderer not created",
        "[App] headless mode: editor + screen manager skipped",
        "[Audio] AudioEngine initialized (sampleRate=44100, channels=2, noDevice=true)",
        "[Audio] Audio graph attached to engine",
        "[Scripting] Lua scripting engine initialized",
        "[Scripting] Script system registered with ECS world",
        "[App] Engine initialization complete",
    };
}

TEST(CliStartup, HeadlessStartLogsEveryStepInOrderThenRunsTheFirstFrame) {
    struct Case {
        std::vector<std::string> args;
        std::string jobs;  // how the job-system line goes on
    };
    // One worker: the work handed to it at start-up shares it with nothing else.
    const Case cases[] = {
        {{"--headless", "--frames=1", "--tickrate=240"}, ""},
        {{"--headless", "--frames=1", "--workers=1"}, "1 workers)"},
    };
    for (const Case& c : cases) {
        Workspace ws;
        const fs::path program = ws.Install(ZORV_ENGINE_EXE);
        const RunResult run = RunProgram(program, c.args, ws, ws.root);
        ASSERT_FALSE(run.timedOut) << c.args.back();
        EXPECT_EQ(run.exitCode, 0) << c.args.back() << run.err;

        const std::vector<std::string> log = ws.LogMessages(ws.EngineLog());
        const std::vector<std::string> wanted = HeadlessStartupLines(c.jobs);
        ASSERT_GE(log.size(), wanted.size()) << c.args.back();
        for (size_t i = 0; i < wanted.size(); ++i)
            EXPECT_EQ(log[i].rfind(wanted[i], 0), 0u) << c.args.back() << ": line " << i << " is '" << log[i] << "'";

        std::string missing;
        EXPECT_TRUE(ContainsInOrder(log,
                                    {"[App] Engine initialization complete", "[App] Entering main loop (headless)",
                                     "[App] --frames limit reached (1); requesting shutdown", "[App] Main loop exited",
                                     "[App]   Total ticks: ", "[Jobs] Job system shut down",
                                     "[App] Engine shutdown complete"},
                                    &missing))
            << c.args.back() << ": " << missing;
        // Nothing asked for Python, so its interpreter never started.
        EXPECT_FALSE(ContainsAny(log, "PythonEngine")) << c.args.back();
    }
}

// Each program's modules start in one order and stop newest first: a line of
// each module that speaks in a headless run, in the order it speaks. The
// runtime carries no Verse and no memory account; only the server opens a
// network session.
TEST(CliStartup, EachProgramStartsAndStopsItsModulesInOrder) {
    const auto lines = [](std::initializer_list<std::vector<std::string>> parts) {
        std::vector<std::string> all;
        for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
        return all;
    };
    const std::vector<std::string> world = {
        "[ECS] ECS world initialized",
        "[Physics] Physics world initialized",
    };
    const std::vector<std::string> services = {
        "[App] Online subsystem live", "[App] Localization live", "[Core] Crash reporter installed",
        "[App] Telemetry live",        "[App] Experiments live",  "[App] Save system live",
        "[App] DLC mount manager live", "[App] Cinematics live",
    };
    const std::vector<std::string> simulation = {
        "[App] Extended gameplay systems registered",
        "[Scripting] Visual script system registered",
        "[AI] AISystem registered",
        "[App] Headless: particle, VFX, decal, cloth and rope systems skipped",
    };
    const std::vector<std::string> verse = {"[Verse] Verse host ready"};
    const std::vector<std::string> network = {"[Network] Server started on port"};
    const std::vector<std::string> frame = {"[Rendering] Headless mode",
                                            "[App] headless mode: editor + screen manager skipped"};
    const std::vector<std::string> audio = {"[Audio] AudioEngine initialized"};
    const std::vector<std::string> voiceRelay = {"[Network] Voice: relay (no audio)"};
    const std::vector<std::string> scripts = {"[Scripting] Lua scripting engine initialized",
                                              "[App] Engine initialization complete"};
    const std::vector<std::string> stopBegins = {"[App] Engine shutting down...", "[App] Telemetry flushed"};
    const std::vector<std::string> audioStops = {"[Audio] AudioEngine shut down"};
    const std::vector<std::string> networkStops = {"[Network] NetworkManager shut down"};
    const std::vector<std::string> stopEnds = {
        "[App] Online subsystem shut down", "[App] DLC mount manager shut down", "[App] Localization shut down",
        "[Physics] Physics world shut down", "[ECS] ECS world destroyed",     "[Jobs] Job system shut down",
    };
    // The packaged game keeps no memory account, so it reports no leaks.
    const std::vector<std::string> leakReport = {"[Memory] No memory leaks detected. Peak usage: "};
    const std::vector<std::string> done = {"[App] Engine shutdown complete"};
    struct Case {
        const char* program;
        std::vector<std::string> args;
        std::vector<std::string> inOrder;
        std::vector<std::string> absent;
    };
    const Case cases[] = {
        {ZORV_ENGINE_EXE,
         {"--headless", "--frames=1"},
         lines({world, services, simulation, verse, frame, audio, scripts, stopBegins, audioStops, stopEnds, leakReport,
                done}),
         {"[Network] Server started"}},
        {ZORV_SERVER_EXE,
         {"--frames=1", FreeServerPortOption()},
         lines({world, services, simulation, verse, network, frame, voiceRelay, scripts, stopBegins, networkStops, stopEnds,
                leakReport, done}),
         {"[Audio] AudioEngine initialized"}},
        {ZORV_RUNTIME_EXE,
         {"--headless", "--frames=1"},
         lines({world, services, simulation, frame, audio, scripts, stopBegins, audioStops, stopEnds, done}),
         {"[Verse]", "[Network] Server started", "[Memory]"}},
    };
    for (const Case& c : cases) {
        Workspace ws;
        const fs::path program = ws.Install(c.program);
        const RunResult run = RunProgram(program, c.args, ws, ws.root);
        ASSERT_FALSE(run.timedOut) << c.program;
        EXPECT_EQ(run.exitCode, 0) << c.program << run.err;
        const std::vector<std::string> log = ws.LogMessages(ws.EngineLog());
        std::string missing;
        EXPECT_TRUE(ContainsInOrder(log, c.inOrder, &missing)) << c.program << ": " << missing;
        for (const std::string& text : c.absent) EXPECT_FALSE(ContainsAny(log, text)) << c.program << ": " << text;
    }
}

// A headless run starts its interpreter on the first "python" line, once, and
// later lines run in the same one; the shutdown still ends it.
TEST(CliStartup, HeadlessRunStartsPythonOnItsFirstLine) {
    Workspace ws;
    const fs::path program = ws.Install(ZORV_ENGINE_EXE);
    const RunResult run =
        RunProgram(program, {"--headless", "--frames=2", "--exec=python answer = 6 * 7;python print(answer)"}, ws, ws.root);
    ASSERT_FALSE(run.timedOut);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    const std::vector<std::string> log = ws.LogMessages(ws.EngineLog());
    std::string missing;
    EXPECT_TRUE(ContainsInOrder(log,
                                {"[App] Engine initialization complete",
                                 "[Scripting] PythonEngine initialised (CPython embedded).",
                                 "[App] --exec: python answer = 6 * 7 -> ok", "[App] --exec: python print(answer) -> 42",
                                 "[App] Engine shutting down...", "[Jobs] Job system shut down"},
                                &missing))
        << missing;
    EXPECT_EQ(std::count_if(log.begin(), log.end(),
                            [](const std::string& line) { return line.find("PythonEngine initialised") != std::string::npos; }),
              1);
}

// HTTP, source-model import, SHA-256 (libcrypto) and Xlib are opened on first
// use; a start that needs none of them must not map them (nor what they link),
// or every run pays for it again. The loader's own trace of the files it opens
// shows it.
TEST(CliStartup, HeadlessStartMapsNoLibraryOpenedOnFirstUse) {
    Workspace ws;
    const fs::path program = ws.Install(ZORV_ENGINE_EXE);
    ws.extraEnv["LD_DEBUG"] = "files";
    const RunResult run = RunProgram(program, {"--headless", "--frames=1"}, ws, ws.root);
    ASSERT_FALSE(run.timedOut);
    EXPECT_EQ(run.exitCode, 0) << run.err.substr(0, 2000);
    // The trace is there: the interpreter's library is mapped by every start.
    ASSERT_NE(run.err.find("file=libpython3"), std::string::npos) << run.err.substr(0, 2000);
    for (const char* library : {"libzorv_http.so", "libcpp-httplib", "libssl.so", "libbrotli", "libzorv_model_import.so",
                                "libassimp", "libdraco", "libcrypto.so", "libX11.so", "libxcb.so"})
        EXPECT_EQ(run.err.find(library), std::string::npos) << library;  // a dlopen traces the whole path
}

}  // namespace
