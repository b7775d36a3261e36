// The renderer's console commands as a user types them into a running
// engine: each line of the table and its exact reply, and the project's
// anti-aliasing and shadow-quality settings reaching the renderer.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/cli/CliSupport.h"

namespace {

using namespace zorv::test;

// Runs the engine from the workspace root, so relative paths in the arguments, such as a project
// file's, resolve there. The display check is an EXPECT because gtest's ASSERT macros cannot be
// used in a function that returns a value; without a display the run is still tried and the caller
// judges its result.
RunResult RunEngine(Workspace& ws, std::vector<std::string> args) {
    EXPECT_TRUE(ws.PassDisplay()) << "the windowed tests run under the test command's X server";
    const fs::path program = ws.Install(ZORV_ENGINE_EXE);
    // The arguments are taken by value, so the insert changes only this copy. The size matters to
    // the first test: at the smallest render scale, 0.25, a 320x240 window gives the 80x60 target
    // it looks for.
    args.insert(args.begin(), "--window=0,0,320,240");
    return RunProgram(program, args, ws, ws.root);
}

// Lines in order; the reply of each is checked against the log's "--exec" echo.
TEST(CliRendererCommands, EachCommandAnswersWithItsExactReply) {
    // Each row is a command and its exact reply, and rows build on earlier ones: r.mdi reads 0
    // because the row before set it. Switches turn off only on "0", so "false" and "off" give 1.
    // Numbers outside a range are clamped (skipslot 600 becomes 568, -5 becomes -1), while text
    // that is no float, or 1e40, which is too large for one, gets the usage line. Names are
    // case-sensitive: ACES and Off are refused. With two emissive values the missing blue repeats
    // the red, so 2 0.5 gives 2 0.5 2.
    const ExecReplyTable table = ExecTable({
        {"r.ssao", "r.ssao = 1"},
        {"r.ssao false", "r.ssao = 1"},
        {"r.ssao 0", "r.ssao = 0"},
        {"r.taa 0", "r.taa = 0"},
        {"r.bloom.intensity", "r.bloom.intensity = 0.600000"},
        {"r.bloom.intensity -2", "r.bloom.intensity = 0.000000"},
        {"r.bloom.threshold bright", "usage: r.bloom.threshold <float>"},
        {"r.exposure -2", "r.exposure = -2.000000"},
        {"r.dof.focus 0", "r.dof.focus = 0.010000"},
        {"r.dof.focus 1e40", "usage: r.dof.focus <float>"},
        {"r.dof.range 2.5m", "usage: r.dof.range <float>"},
        {"r.dof.range 2.5", "r.dof.range = 2.500000"},
        {"r.tonemap pbr-neutral", "r.tonemap = pbrneutral"},
        {"r.tonemap ACES", "usage: r.tonemap aces|reinhard|agx|pbrneutral|linear"},
        {"r.ambient.mesh 0.1 0.2", "usage: r.ambient.mesh <v> | <r> <g> <b> [intensity]"},
        {"r.ambient.mesh 0.1 0.2 0.3 4", "r.ambient.mesh = 0.100000 0.200000 0.300000 (x4.000000)"},
        {"r.fog.density -1", "r.fog.density = 0.000000"},
        {"r.aerial.maxdist 50", "r.aerial.maxdist = 100.000000"},
        {"r.sky 0", "r.sky = 0"},
        {"r.sky 1", "r.sky = 1"},
        {"r.clouds 1.5", "r.clouds = 1.000000"},
        {"r.clouds Off", "usage: r.clouds <coverage|off>"},
        {"r.clouds off", "r.clouds = off"},
        {"r.sun.elevation 30", "r.sun.elevation = 30.000000"},
        {"r.sun.azimuth 90", "r.sun.azimuth = 90.000000"},
        {"r.sun.spin fast", "usage: r.sun.spin <deg/sec>"},
        {"r.sun.reset", "r.sun.reset = ok (TimeOfDay back in control)"},
        {"r.shadow.cascades 0", "r.shadow.cascades = 1"},
        {"r.shadow.cascades 9", "r.shadow.cascades = 4"},
        {"r.shadow.cascades many", "usage: r.shadow.cascades <1..4>"},
        {"r.cull off", "r.cull = 1"},
        {"r.mdi 0", "r.mdi = 0"},
        {"r.mdi", "r.mdi = 0"},
        {"r.mdi 1", "r.mdi = 1"},
        {"r.scene.skipslot 600", "r.scene.skipslot = 568"},
        {"r.scene.skipslot -5", "r.scene.skipslot = -1"},
        {"r.scene.skipslot x", "usage: r.scene.skipslot <-1..568>"},
        {"r.scene.draws 0", "r.scene.draws = 0"},
        {"r.scene.draws off", "r.scene.draws = 1"},
        {"r.wireframe", "r.wireframe = 0"},
        {"r.material.metallic 1.7", "r.material.metallic = 1.000000"},
        {"r.material.ior 1", "r.material.ior = 1.010000"},
        {"r.material.emissive 2 0.5", "r.material.emissive = 2.000000 0.500000 2.000000"},
        {"r.material.emissive off", "r.material.emissive = off"},
        {"r.upscale yes", "r.upscale = 1"},
        {"r.particles.gpu 300", "r.particles.gpu: 300 particle(s)"},
        {"r.particles.soft -1", "r.particles.soft set"},
        {"r.particles.soft", "usage: r.particles.soft <range>"},
        {"r.particles.soft 0.5", "r.particles.soft set"},
        {"r.renderScale 0.1", "r.renderScale = 0.250000"},
        {"r.renderScale 1", "r.renderScale = 1.000000"},
        {"r.renderScale big", "usage: r.renderScale <0.25..1.0>"},
    }, {}, "quit");
    Workspace ws;
    const RunResult result = RunEngine(ws, {"--frames=30", table.exec});
    ASSERT_FALSE(result.timedOut) << result.out;
    ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
    const std::vector<std::string> log = ws.LogMessages(ws.EngineLog());
    std::string missing;
    EXPECT_TRUE(ContainsInOrder(log, table.expected, &missing)) << "missing or out of order: " << missing;
    // The scale changes rebuilt the targets inside the run and it went on drawing.
    EXPECT_TRUE(ContainsAny(log, "[Rendering] HDR render target created (80x60, R16G16B16A16_SFLOAT)"));
}

// Each case writes a project file with its two settings, starts a fresh engine on it and asks the
// renderer for the resulting values.
TEST(CliRendererCommands, TheProjectsAntiAliasingAndShadowQualityReachTheRenderer) {
    // The two numbers go into the project file; the three strings are the replies expected back.
    struct Case {
        int aaMethod, shadowQuality;
        const char* taa;
        const char* fxaa;
        const char* cascades;
    };
    // Method 1 leaves only FXAA on, 2 only TAA and 3 neither; qualities 0, 1 and 2 give 1, 2 and 4
    // cascades. The last row has both filters on, which no explicit method here produces, so it
    // shows that nothing was applied.
    const Case cases[] = {
        {1, 0, "r.taa = 0", "r.fxaa = 1", "r.shadow.cascades = 1"},
        {2, 1, "r.taa = 1", "r.fxaa = 0", "r.shadow.cascades = 2"},
        {3, 2, "r.taa = 0", "r.fxaa = 0", "r.shadow.cascades = 4"},
        // Engine default and an unknown quality run nothing: the renderer's defaults stay.
        {0, 7, "r.taa = 1", "r.fxaa = 1", "r.shadow.cascades = 4"},
    };
    // A new workspace for each case keeps one case's project and log out of the next one's checks.
    for (const Case& c : cases) {
        Workspace ws;
        const fs::path folder = ws.root / "projects" / "Look";
        // The folder must exist first, since an ofstream creates no directories.
        fs::create_directories(folder);
        // The stream is a temporary, destroyed at the end of this statement, so the file is
        // flushed and closed before the engine starts.
        std::ofstream(folder / "Look.zorvproj", std::ios::binary)
            << R"({"name": "Look", "settings": {"aaMethod": )" << c.aaMethod << R"(, "shadowQuality": )"
            << c.shadowQuality << R"(, "mobileTargetFps": 60}})";
        // The commands carry no values, so they read the settings without changing them.
        const RunResult result =
            RunEngine(ws, {"--project=projects/Look/Look.zorvproj", "--frames=30", "--exec=r.taa;r.fxaa;r.shadow.cascades;quit"});
        ASSERT_FALSE(result.timedOut) << result.out;
        ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
        std::string missing;
        const std::vector<std::string> log = ws.LogMessages(ws.EngineLog());
        // A desktop run has no mobile tier: the project's mobile frame rate caps nothing.
        EXPECT_FALSE(ContainsAny(log, "project mobileTargetFps")) << "aaMethod " << c.aaMethod;
        EXPECT_TRUE(ContainsInOrder(log,
                                    {std::string("[App] --exec: r.taa -> ") + c.taa,
                                     std::string("[App] --exec: r.fxaa -> ") + c.fxaa,
                                     std::string("[App] --exec: r.shadow.cascades -> ") + c.cascades},
                                    &missing))
            << "aaMethod " << c.aaMethod << ": " << missing;
    }
}

}  // namespace

// The virtual texture's commands in a running engine answer from its device
// side: the demo line goes through the real feedback ring, requested pages
// take atlas slots, and the test landscape drawn through the atlas makes its
// own pages resident from its feedback.
TEST(CliRendererCommands, TheVirtualTextureCommandsAnswerFromTheDeviceSide) {
    // The atlas has 1024 slots, and resident plus free stays at that sum: one page leaves 1023, a
    // second 1022. Asking for page (7, 6) again takes no new slot, and a refused line changes
    // nothing. Invalidating returns all slots, so the count starts from 0 before the last three
    // commands turn on the logging, the landscape and the virtual texture.
    const ExecReplyTable table = ExecTable({
        {"r.rvt.stats", "r.rvt.stats: resident=0 pending=0 free=1024"},
        {"r.rvt.feedback.demo 5 6", "r.rvt.feedback.demo: requested (5, 6); resident=1 free=1023"},
        {"r.rvt.feedback.demo 5", "usage: r.rvt.feedback.demo <pageX> <pageY>"},
        {"r.rvt.request 7 6", "r.rvt.request: page (7, 6) requested; resident=2 free=1022"},
        {"r.rvt.request 7 6", "r.rvt.request: page (7, 6) requested; resident=2 free=1022"},
        {"r.rvt.request 7 -1", "usage: r.rvt.request <pageX> <pageY>"},
        {"r.rvt.invalidate", "r.rvt.invalidate: cache cleared"},
        {"r.rvt.stats", "r.rvt.stats: resident=0 pending=0 free=1024"},
        {"r.rvt.visualize 1", "r.rvt.visualize = 1 (frames per log)"},
        {"r.terrain.test 1", "r.terrain.test = 1"},
        {"r.rvt.enabled 1", "r.rvt.enabled = 1"},
    });
    std::vector<std::string> expected = table.expected;
    // Put in front, this line must be logged before the first reply, so the feedback is known to
    // be active before any command is answered.
    expected.insert(expected.begin(), "[Rendering] Terrain pipeline created (RVT feedback active)");
    Workspace ws;
    const RunResult result = RunEngine(ws, {"--frames=20", table.exec});
    ASSERT_FALSE(result.timedOut) << result.out;
    ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
    const std::vector<std::string> log = ws.LogMessages(ws.EngineLog());
    std::string missing;
    EXPECT_TRUE(ContainsInOrder(log, expected, &missing)) << "missing or out of order: " << missing;
    // After the last line the landscape's feedback made pages resident.
    uint32_t resident = 0;
    // Counts logged before the enabling command are ignored.
    bool enabled = false;
    for (const std::string& line : log) {
        if (line.find("--exec: r.rvt.enabled 1") != std::string::npos) enabled = true;
        const size_t at = line.find("RVT visualize: resident=");
        // The 24 is the length of the searched text, so the number starts right there and stoul
        // stops at the first character that is no digit. The largest count is kept, so a later
        // drop does not hide that pages were resident.
        if (enabled && at != std::string::npos) resident = std::max<uint32_t>(resident, std::stoul(line.substr(at + 24)));
    }
    // A run that logged no count after the enabling command leaves 0 and fails too. The pages
    // requested by hand were cleared by the invalidate, so they cannot satisfy this check.
    EXPECT_GT(resident, 0u);
}
