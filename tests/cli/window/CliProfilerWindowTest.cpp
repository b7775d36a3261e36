// The Profiler and Network Profiler windows through the program: the Profiler
// shows the frame figures and the renderer's GPU passes, and its switches set
// the renderer's console variables (the fog's are the scene's again next frame
// when its world settings override them, so those are read in the same frame); the Network Profiler shows the no-session
// texts without a network role, and a client's counters, zeroed by a reset
// while its connection stays; the demo game draws its navigation mesh while
// the wireframe switch is on.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "tests/cli/CliPorts.h"
#include "tests/cli/CliSupport.h"
#include "tests/cli/window/CliImage.h"

namespace {

using namespace zorv::test;

TEST(CliProfilerWindow, TheProfilerShowsItsFiguresAndItsSwitchesReachTheRenderer) {
    Workspace ws;
    const fs::path program = InstallWindowed(ws, ZORV_ENGINE_EXE);
    const std::string exec =
        "wait 2;editor.panel Profiler;editor.panel Network Profiler;wait 2;editor.profiler stats;editor.profiler gpu;"
        "r.ssao;editor.profiler switch r.ssao off;editor.profiler switch r.fog on;"
        "editor.profiler slider r.fog.density 0.05;editor.profiler slider r.fog.density 7;editor.profiler post;"
        "editor.profiler switch r.bloom off;editor.profiler navmesh on;editor.profiler net;editor.profiler net reset;"
        "wait 1;r.ssao";
    const std::vector<std::string> log = RunForLog(ws, program, {"--window=0,0,800,450", "--frames=10", "--exec=" + exec});
    ASSERT_FALSE(log.empty());
    std::string missing;
    EXPECT_TRUE(ContainsInOrder(log,
                                {"[App] --exec: editor.panel Profiler -> shown Profiler",
                                 "[App] --exec: editor.panel Network Profiler -> shown Network Profiler",
                                 "[App] --exec: r.ssao -> r.ssao = 1",
                                 "[App] --exec: editor.profiler switch r.ssao off -> r.ssao = 0",
                                 "[App] --exec: editor.profiler switch r.fog on -> r.fog = 1",
                                 "[App] --exec: editor.profiler slider r.fog.density 0.05 -> r.fog.density = 0.050000",
                                 "[App] --exec: editor.profiler slider r.fog.density 7 -> r.fog.density = 0.200000",
                                 "[App] --exec: editor.profiler switch r.bloom off -> no switch r.bloom",
                                 "[App] --exec: editor.profiler navmesh on -> NavMesh Wireframe on",
                                 "[App] --exec: r.ssao -> r.ssao = 0",
                                 "[Editor] EditorApp shut down"},
                                &missing))
        << missing;

    const std::string stats = ExecReply(log, "editor.profiler stats");
    for (const char* part : {"FPS: ", " | Frame Time: ", " ms | Entities: ", "  Archetypes: ", " | Frame Alloc: ", " KB | graph 0-"})
        EXPECT_NE(stats.find(part), std::string::npos) << part << " in " << stats;
    // The renderer hands its passes over, "Frame" first; a device without timestamps says so instead.
    const std::string gpu = ExecReply(log, "editor.profiler gpu");
    EXPECT_TRUE(gpu.starts_with("pass (ms)                 last     avg     max | Frame    ") ||
                gpu == "No GPU timings (timestamps unsupported or no frame yet).")
        << gpu;
    const std::string post = ExecReply(log, "editor.profiler post");
    EXPECT_TRUE(post.starts_with("SSAO=off | SSR (Reflections)=")) << post;
    EXPECT_NE(post.find("Volumetric Fog=on"), std::string::npos) << post;
    EXPECT_TRUE(post.ends_with(" | Fog Density=0.200000")) << "r.dof is off: no focus sliders; " << post;

    // Without a network role the window says only that.
    const std::string noSession =
        "(no network session) | This process has no network role. Launch with --connect=<host[:port]> to join a server "
        "(or run a dedicated server via ZorvServer / --server) and this panel shows the live session.";
    EXPECT_EQ(ExecReply(log, "editor.profiler net"), noSession);
    EXPECT_EQ(ExecReply(log, "editor.profiler net reset"), "(no network session)");
}

TEST(CliProfilerWindow, TheNetworkProfilerShowsAClientsCountersAndResetZeroesThem) {
    Workspace ws;
    const fs::path program = InstallWindowed(ws, ZORV_ENGINE_EXE);
    // Nobody answers on the port: the client keeps asking, and its one connection stays "Connecting".
    const std::string server = "127.0.0.1:" + std::to_string(FreeUdpPort());
    const std::string exec = "wait 2;editor.panel Network Profiler;wait 2;editor.profiler net;editor.profiler net reset;wait 1";
    const std::vector<std::string> log = RunForLog(ws, program, {"--window=0,0,800,450", "--frames=8", "--connect=" + server, "--exec=" + exec});
    ASSERT_FALSE(log.empty());
    const std::string before = ExecReply(log, "editor.profiler net");
    const std::string after = ExecReply(log, "editor.profiler net reset");
    const std::string header = "Transport: udp        Role: Client   Connections: 0  Running: yes | ";
    ASSERT_TRUE(before.starts_with(header)) << before;
    ASSERT_TRUE(after.starts_with(header)) << after;
    // Each request is a 5-byte message; how many went out depends on the frame times.
    EXPECT_EQ(before.find("Sent:     0.0 B"), std::string::npos) << before;
    EXPECT_EQ(before.find(" | ConnReq              0 "), std::string::npos) << before;
    EXPECT_NE(after.find(" | Sent:     0.0 B  (0 packets) | Received: 0.0 B  (0 packets) | "), std::string::npos) << after;
    for (const char* kind : {"ConnReq", "ConnAcc", "Ping", "Game", "Voice"}) {
        std::string row = kind;
        row.resize(14, ' ');
        EXPECT_NE(after.find(" | " + row + "       0       0"), std::string::npos) << kind << " in " << after;
    }
    const std::string connection = " | ID     Player  State        Ping(ms) | 1      255     Connecting    0.0";
    EXPECT_TRUE(before.ends_with(connection)) << before;
    EXPECT_TRUE(after.ends_with(connection)) << "the connection stays: " << after;
}

TEST(CliProfilerWindow, TheNavMeshSwitchAddsTheDemosWireframeToTheViewport) {
    Workspace ws;
    const fs::path program = InstallWindowed(ws, ZORV_ENGINE_EXE);
    const fs::path folder = ws.root / "projects" / "DemoGame";
    fs::create_directories(folder);
    fs::copy(ZORV_DEMO_PROJECT_DIR, folder, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    // The same frames of the same level, the switch off and on: the editor does not simulate, so only the lines differ
    // (the light gizmos, drawn over them in one run and over the ground in the other, are left out, as is the ground
    // grid, and so are the stats lines, whose frame rate is each run's own measure).
    fs::create_directories(ws.root / "userdata" / "Quarnel");
    std::ofstream(ws.root / "userdata" / "Quarnel" / "editor_layout_prefs.json")
        << R"({"vpShowLightGizmos": false, "vpShowStats": false, "showGrid": false})";
    Image shots[2];
    for (int on = 0; on < 2; ++on) {
        const fs::path shot = ws.root / (on ? "on.png" : "off.png");
        const std::string exec = std::string("wait 2;editor.profiler navmesh ") + (on ? "on" : "off");
        const RunResult r = RunProgram(program,
                                       {"--window=0,0,1280,720", "--frames=8", "--project=" + (folder / "DemoGame.zorvproj").string(),
                                        "--screenshot=" + shot.string(), "--exec=" + exec},
                                       ws, ws.root, kSlowDeviceRun);
        ASSERT_FALSE(r.timedOut);
        ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
        ASSERT_TRUE(ContainsAny(ws.LogMessages(ws.EngineLog()),
                                std::string("[App] --exec: editor.profiler navmesh ") + (on ? "on" : "off") +
                                    " -> NavMesh Wireframe " + (on ? "on" : "off")));
        ASSERT_TRUE(LoadImage(shot, shots[on])) << shot;
    }
    ASSERT_EQ(shots[0].width, shots[1].width);
    ASSERT_EQ(shots[0].height, shots[1].height);
    // The level's viewport: left of the side panels, above the bottom panels. The lines are cyan.
    size_t changed = 0, cyan = 0;
    const int width = shots[0].width, height = shots[0].height;
    for (int y = height * 15 / 100; y < height * 60 / 100; ++y) {
        for (int x = 0; x < width * 3 / 4; ++x) {
            const size_t i = (static_cast<size_t>(y) * width + x) * 4;
            bool differs = false;
            for (int c = 0; c < 3; ++c) differs = differs || std::abs(int(shots[0].rgba[i + c]) - int(shots[1].rgba[i + c])) > 40;
            if (!differs) continue;
            ++changed;
            if (int(shots[1].rgba[i + 2]) > int(shots[1].rgba[i]) + 30) ++cyan;
        }
    }
    EXPECT_GE(changed, 100u) << "the wireframe shows on the ground";
    EXPECT_GE(cyan * 10, changed * 9) << "what changed is the lines' colour";
}

}  // namespace
