// The mesh-shader and meshlet commands typed into a running engine: their
// replies on a device with task and mesh shaders (the path and the cube demo
// run for the frames that follow), and the fallback reply on one without,
// where the vertex path stays.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/cli/CliSupport.h"

namespace {

using namespace zorv::test;

// Runs the engine from "--exec" scripts and judges it by its log alone. The line saying that the
// meshlet resolve pipeline is online serves both tests as the sign of mesh shaders, and what they
// expect follows from it. The first test sends every command in one run and compares the replies,
// in order, with either the stored values or the fallback text. The second turns the meshlet path
// on, lets frames pass and reads the profiler's rows as drawn. Both demand mesh shaders unless
// ZORV_TEST_VK_DEVICE is "system".
TEST(CliMeshlets, CommandsReplyOrNameTheMissingHardware) {
    Workspace ws;
    ASSERT_TRUE(ws.PassDisplay()) << "the windowed tests run under the test command's X server";
    const fs::path program = ws.Install(ZORV_ENGINE_EXE);
    // A command without an argument reports the stored value, so bare ones stand between the
    // settings to show what each setting left behind. The script is one semicolon-separated
    // argument, run in this order, and the expected replies below depend on that order.
    const RunResult result = RunProgram(
        program,
        {"--window=0,0,160,120", "--frames=20",
         "--exec=r.meshlet_demo;r.meshlet_demo 1;r.meshlet.colorize true;r.meshlet.colorize;r.meshlet.static off;"
         "r.meshlet.static 0;r.meshlet.static 1;r.meshlet.colorize 0;r.meshshader_demo;r.meshshader_demo 1;"
         "r.pom;r.pom -2;r.pom OFF;r.pom 0.05;r.pom abc;r.pom nan;r.pom;r.pom off;r.pom.shadow 1;r.pom.shadow;"
         "r.pom.shadow 0;r.meshshader_demo 0;quit"},
        ws, ws.root);
    // Both checks end the test at once, so the log of a run that hung or failed is not judged line
    // by line.
    ASSERT_FALSE(result.timedOut) << result.out;
    ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
    const std::vector<std::string> log = ws.LogMessages(ws.EngineLog());
    // Picks the branch below: the replies hold either values or the fallback text, never a mix.
    const bool meshShaders = ContainsAny(log, "[Rendering] Meshlet resolve pipeline online (deferred shade from VID)");
    // getenv gives null for an unset variable, so the pointer is tested before a std::string is
    // made of it. Unset or any value but "system" requires mesh shaders; with "system" either
    // branch may pass.
    const char* device = std::getenv("ZORV_TEST_VK_DEVICE");
    if (!(device && std::string(device) == "system")) {
        EXPECT_TRUE(meshShaders) << "the rich device has mesh shaders";
    }
    std::string missing;
    if (meshShaders) {
        EXPECT_TRUE(ContainsAny(log, "[Rendering] Meshlet VIS pipeline online (R32_UINT visibility-ID output)"));
        EXPECT_TRUE(ContainsAny(log, "[Rendering] Mesh shader pipeline online (cube demo)"));
        EXPECT_FALSE(ContainsAny(log, "Mesh shader pipeline skipped"));
        // Many replies differ only in their value, so the order is what proves the state. The
        // scale, for example, goes 0, then -2 stored as 0, OFF refused, 0.05 stored, abc and nan
        // refused, still 0.05, then off.
        EXPECT_TRUE(ContainsInOrder(log,
                                    {"[App] --exec: r.meshlet_demo -> r.meshlet_demo = 0",
                                     "[App] --exec: r.meshlet_demo 1 -> r.meshlet_demo = 1",
                                     "[App] --exec: r.meshlet.colorize true -> r.meshlet.colorize = 1",
                                     "[App] --exec: r.meshlet.colorize -> r.meshlet.colorize = 1",
                                     // Only the text "0" switches off.
                                     "[App] --exec: r.meshlet.static off -> r.meshlet.static = 1",
                                     "[App] --exec: r.meshlet.static 0 -> r.meshlet.static = 0",
                                     "[App] --exec: r.meshlet.static 1 -> r.meshlet.static = 1",
                                     "[App] --exec: r.meshlet.colorize 0 -> r.meshlet.colorize = 0",
                                     "[App] --exec: r.meshshader_demo -> r.meshshader_demo = 0",
                                     "[App] --exec: r.meshshader_demo 1 -> r.meshshader_demo = 1",
                                     "[App] --exec: r.pom -> r.pom = 0.000000",
                                     // Negative scales are stored as 0; only the lower-case word switches off.
                                     "[App] --exec: r.pom -2 -> r.pom = 0.000000",
                                     "[App] --exec: r.pom OFF -> usage: r.pom <scale|off>",
                                     "[App] --exec: r.pom 0.05 -> r.pom = 0.050000",
                                     "[App] --exec: r.pom abc -> usage: r.pom <scale|off>",
                                     "[App] --exec: r.pom nan -> usage: r.pom <scale|off>",
                                     // A refused line leaves the scale as it was.
                                     "[App] --exec: r.pom -> r.pom = 0.050000",
                                     "[App] --exec: r.pom off -> r.pom = off",
                                     "[App] --exec: r.pom.shadow 1 -> r.pom.shadow = 1",
                                     "[App] --exec: r.pom.shadow -> r.pom.shadow = 1",
                                     "[App] --exec: r.pom.shadow 0 -> r.pom.shadow = 0",
                                     "[App] --exec: r.meshshader_demo 0 -> r.meshshader_demo = 0"},
                                    &missing))
            << "missing or out of order: " << missing;
    } else {
        // Starts with a colon because it is joined straight to the command's name: "r.pom" gives
        // "r.pom: Mesh shader pipeline skipped ...".
        const std::string fallback =
            ": Mesh shader pipeline skipped (VK_EXT_mesh_shader unavailable); meshes draw through the vertex pipeline";
        EXPECT_TRUE(ContainsAny(log, "[Rendering] Mesh shader pipeline skipped (VK_EXT_mesh_shader unavailable)"));
        // Each of the six variables is covered at least once. r.meshlet_demo is tried both bare
        // and with a value, as asking and setting get the same fallback reply.
        EXPECT_TRUE(ContainsInOrder(log,
                                    {"[App] --exec: r.meshlet_demo -> r.meshlet_demo" + fallback,
                                     "[App] --exec: r.meshlet_demo 1 -> r.meshlet_demo" + fallback,
                                     "[App] --exec: r.meshlet.colorize true -> r.meshlet.colorize" + fallback,
                                     "[App] --exec: r.meshlet.static 1 -> r.meshlet.static" + fallback,
                                     "[App] --exec: r.meshshader_demo 1 -> r.meshshader_demo" + fallback,
                                     "[App] --exec: r.pom 0.05 -> r.pom" + fallback,
                                     "[App] --exec: r.pom.shadow 1 -> r.pom.shadow" + fallback},
                                    &missing))
            << "missing or out of order: " << missing;
    }
}

// The meshlet path's tables are charged to their own row of the editor's
// Memory Profiler once the path has drawn, beside the meshes' row; a device
// without mesh shaders builds no tables and shows no such row.
TEST(CliMeshlets, TheTablesHaveTheirOwnRowInTheMemoryProfiler) {
    Workspace ws;
    const fs::path program = InstallWindowed(ws, ZORV_ENGINE_EXE);
    ReopenWorkspaceProject(ws);
    // The demo goes on before the panel is shown, with frames between for the path to draw and
    // build its tables. It goes off only after editor.drawn has read the rows. The waits add up to
    // 9 of the 14 frames.
    const std::vector<std::string> log =
        RunForLog(ws, program, {"--window=0,0,1280,720", "--frames=14",
                                "--exec=wait 2;r.meshlet_demo 1;wait 3;editor.panel Memory Profiler;wait 3;"
                                "editor.drawn RHI/Mesh;r.meshlet_demo 0;wait 1"});
    ASSERT_FALSE(log.empty());
    // "RHI/Mesh" is also the start of "RHI/Meshlets", so one query brings back both rows.
    const std::string rows = ExecReply(log, "editor.drawn RHI/Mesh");
    EXPECT_TRUE(DrewText(rows, "RHI/Mesh")) << rows;
    const bool meshShaders = ContainsAny(log, "[Rendering] Meshlet resolve pipeline online (deferred shade from VID)");
    // Compares both ways: the row must be there with mesh shaders and must be absent without them.
    EXPECT_EQ(DrewText(rows, "RHI/Meshlets"), meshShaders) << rows;
    const char* device = std::getenv("ZORV_TEST_VK_DEVICE");
    if (!(device && std::string(device) == "system")) EXPECT_TRUE(meshShaders) << "the rich device has mesh shaders";
}

}  // namespace
