// The Radiant commands typed into a running engine: the switch replies (only
// the text "0" switches off), the clamps of the tuning values, and the
// start-up lines of the volume, the probes, the upsample at the window's
// size and the surface cache, and the refresh of the cache (arguments ignored). Indirect light is on for the frames after the commands, so the
// passes run (and a broken pipeline would end the run).

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/cli/CliSupport.h"

namespace {

using namespace zorv::test;

// One run checks both the start-up lines and the command replies. The commands share the engine's
// state, so their order in the script is part of the test: a later query reads what an earlier
// command left behind.
TEST(CliRadiant, CommandsReplyClampAndThePassesAreReadyAtStartUp) {
    Workspace ws;
    // Without a display the test fails here with this message, before an engine is started that
    // could not open its window.
    ASSERT_TRUE(ws.PassDisplay()) << "the windowed tests run under the test command's X server";
    const fs::path program = ws.Install(ZORV_ENGINE_EXE);
    // The window size is tied to the sizes expected below, so changing one means recomputing the
    // other. Indirect light is queried first, while it still has its start value, and switched on
    // as the last command so that the remaining frames run with it.
    const RunResult result = RunProgram(
        program,
        {"--window=0,0,160,120", "--frames=20",
         "--exec=r.radiant.global;r.radiant.global off;r.radiant.global 0;r.radiant.global 1;r.radiant.probes;"
         "r.radiant.probe.temporal 0;r.radiant.probe.alpha;r.radiant.probe.alpha 2;r.radiant.probe.alpha abc;"
         "r.radiant.probe.alpha 0.25;r.radiant.indirect;r.radiant.surfacecache.enabled;r.surfacecache.refresh;"
         "r.surfacecache.refresh now please;"
         "r.radiant.indirect.intensity -1;r.radiant.indirect.intensity 1.5;r.radiant.upsample 0;r.radiant.upsample 1;"
         "r.radiant.upsample.sigma 0;r.radiant.upsample.sigma;r.radiant.probe.temporal;r.radiant.indirect 1"},
        ws, ws.root);
    ASSERT_FALSE(result.timedOut) << result.out;
    ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
    const std::vector<std::string> log = ws.LogMessages(ws.EngineLog());
    std::string missing;
    // The sizes follow from the formats. The volume is 64*64*64 texels of 4 bytes, 1024 KB. The
    // probes are 160/16 = 10 by 120/16 = 7.5, rounded up to 8, and 80 texels of 8 bytes make 640
    // bytes, printed as 0 KB. The upsample is 160*120*8 = 153600 bytes, 150 KB.
    EXPECT_TRUE(ContainsInOrder(log,
                                {"[Rendering] Radiant global SDF ready (64^3 R16G16_SFLOAT, 1024 KB, world extent "
                                 "\u00b116 m, max 256 entities)",
                                 // 120 rows: the eighth probe row covers a partial tile.
                                 "[Rendering] Radiant screen probes ready (10x8 RGBA16F, 0 KB, tile 16 px)",
                                 "[Rendering] Radiant probe upsample ready (160x120 RGBA16F, 150 KB)",
                                 "[Rendering] Radiant surface cache bake pipeline ready"},
                                &missing))
        << "missing or out of order: " << missing;
    // Alpha 2 is cut to 1.000, while intensity 1.5 passes unchanged, so the two do not share an
    // upper limit. Intensity -1 stops at zero, but sigma 0 is raised to 0.001, and the query that
    // follows reads 0.001 again, so the clamped value is what was stored. The text 'abc' is
    // refused with a message and not read as zero.
    EXPECT_TRUE(ContainsInOrder(log,
                                {"[App] --exec: r.radiant.global -> r.radiant.global = 1",
                                 "[App] --exec: r.radiant.global off -> r.radiant.global = 1",
                                 "[App] --exec: r.radiant.global 0 -> r.radiant.global = 0",
                                 "[App] --exec: r.radiant.global 1 -> r.radiant.global = 1",
                                 "[App] --exec: r.radiant.probes -> r.radiant.probes = 1",
                                 "[App] --exec: r.radiant.probe.temporal 0 -> r.radiant.probe.temporal = 0",
                                 "[App] --exec: r.radiant.probe.alpha -> r.radiant.probe.alpha = 0.100",
                                 "[App] --exec: r.radiant.probe.alpha 2 -> r.radiant.probe.alpha = 1.000",
                                 "[App] --exec: r.radiant.probe.alpha abc -> r.radiant.probe.alpha: value 'abc' is not a number",
                                 "[App] --exec: r.radiant.probe.alpha 0.25 -> r.radiant.probe.alpha = 0.250",
                                 "[App] --exec: r.radiant.indirect -> r.radiant.indirect = 0",
                                 "[App] --exec: r.radiant.surfacecache.enabled -> r.radiant.surfacecache.enabled = 1",
                                 "[App] --exec: r.surfacecache.refresh -> r.surfacecache.refresh queued",
                                 "[App] --exec: r.surfacecache.refresh now please -> r.surfacecache.refresh queued",
                                 "[App] --exec: r.radiant.indirect.intensity -1 -> r.radiant.indirect.intensity = 0.000",
                                 "[App] --exec: r.radiant.indirect.intensity 1.5 -> r.radiant.indirect.intensity = 1.500",
                                 "[App] --exec: r.radiant.upsample 0 -> r.radiant.upsample = 0",
                                 "[App] --exec: r.radiant.upsample 1 -> r.radiant.upsample = 1",
                                 "[App] --exec: r.radiant.upsample.sigma 0 -> r.radiant.upsample.sigma = 0.001 m",
                                 "[App] --exec: r.radiant.upsample.sigma -> r.radiant.upsample.sigma = 0.001 m",
                                 // The switch kept its state across the other commands.
                                 "[App] --exec: r.radiant.probe.temporal -> r.radiant.probe.temporal = 0",
                                 "[App] --exec: r.radiant.indirect 1 -> r.radiant.indirect = 1"},
                                &missing))
        << "missing or out of order: " << missing;
    // A pass that lacks its inputs could be skipped while the run still exits with 0, so the exit
    // code is not enough and these messages must be absent too.
    EXPECT_FALSE(ContainsAny(log, "Radiant GI: sky-view LUT, surface cache or scene targets missing"));
    EXPECT_FALSE(ContainsAny(log, "compute pipeline init failed"));
    // Checked apart from the start-up list, so its place in the log is left open. 64*64 texels *
    // 54 layers * 8 bytes is 1769472 bytes, which is 1728 KB.
    EXPECT_TRUE(ContainsAny(log, "[Rendering] Radiant surface cache ready (64x64 x 54 layers RGBA16F, 1728 KB)"));
    EXPECT_FALSE(ContainsAny(log, "atlas stays black"));
}

// The debug-view selector: clamped into 0..10, text without a number refused;
// the frames after each change draw the view (a broken binding would end the run).
TEST(CliRadiant, DebugViewSelectorClampsAndRefusesText) {
    Workspace ws;
    ASSERT_TRUE(ws.PassDisplay()) << "the windowed tests run under the test command's X server";
    const fs::path program = ws.Install(ZORV_ENGINE_EXE);
    // The closing help command is needed by the checks at the end of this test, which read the
    // command descriptions from the log. Before it, the view is changed with indirect light and
    // ray-traced ambient occlusion switched on, so those combinations are drawn or set up in the
    // same run.
    const RunResult result = RunProgram(
        program,
        {"--window=0,0,160,120", "--frames=12",
         "--exec=r.radiant.sdf.viz;r.radiant.sdf.viz 42;r.radiant.sdf.viz -3;r.radiant.sdf.viz x;"
         "r.radiant.sdf.viz 99999999999;r.radiant.sdf.viz 7abc;r.radiant.sdf.viz;r.radiant.indirect 1;"
         "r.radiant.sdf.viz 6;r.rt.ao 1;r.rt.ao.viz 1;r.radiant.sdf.viz 0;help"},
        ws, ws.root);
    ASSERT_FALSE(result.timedOut) << result.out;
    ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
    const std::vector<std::string> log = ws.LogMessages(ws.EngineLog());
    std::string missing;
    // A number out of range is clamped, so 42 gives 10 and -3 gives 0, but 99999999999 does not
    // fit a 32-bit integer and is refused, not clamped. 7abc is refused as a whole and not read as
    // 7. The query after the refusals would show 10 or 7 if one had been accepted; it shows the 0
    // left by -3. The switches between that query and view 6 have replies that are not listed, as
    // lines may lie between the expected ones.
    EXPECT_TRUE(ContainsInOrder(log,
                                {"[App] --exec: r.radiant.sdf.viz -> r.radiant.sdf.viz = 0",
                                 "[App] --exec: r.radiant.sdf.viz 42 -> r.radiant.sdf.viz = 10",
                                 "[App] --exec: r.radiant.sdf.viz -3 -> r.radiant.sdf.viz = 0",
                                 "[App] --exec: r.radiant.sdf.viz x -> usage: r.radiant.sdf.viz <0..10>",
                                 "[App] --exec: r.radiant.sdf.viz 99999999999 -> usage: r.radiant.sdf.viz <0..10>",
                                 "[App] --exec: r.radiant.sdf.viz 7abc -> usage: r.radiant.sdf.viz <0..10>",
                                 // A refused argument changed nothing.
                                 "[App] --exec: r.radiant.sdf.viz -> r.radiant.sdf.viz = 0",
                                 "[App] --exec: r.radiant.sdf.viz 6 -> r.radiant.sdf.viz = 6",
                                 "[App] --exec: r.radiant.sdf.viz 0 -> r.radiant.sdf.viz = 0"},
                                &missing))
        << "missing or out of order: " << missing;
    // Drawing with a wrong binding may still end with exit code 0, so the log is searched for
    // validation messages as well.
    EXPECT_FALSE(ContainsAny(log, "Vulkan validation"));
    EXPECT_FALSE(ContainsAny(log, "Composite debug inputs"));
    // The pass switches name the views that show their images.
    EXPECT_TRUE(ContainsAny(log, "r.radiant.probes \u2014 Run the per-frame Radiant screen-probe gather (default 1). "
                                 "Visible via r.radiant.sdf.viz 7. When off, the probe image is stale."));
    // The view number in the description has to stay in step with the selector: whoever renumbers
    // the views must change this text and the help together.
    EXPECT_TRUE(ContainsAny(log, "r.radiant.upsample \u2014 Run the per-frame Radiant probe upsample (default 1). "
                                 "Visible via r.radiant.sdf.viz 8. When off, the upsample image is stale."));
    // Just the start of the description is compared, so the list of views may go on after 2.
    EXPECT_TRUE(ContainsAny(log, "r.radiant.sdf.viz \u2014 Overlay debug image. 0=off, 1=cube, 2=plane"));
}

// A mobile tier runs without Radiant: the four switches are off before the
// first frame and only the cube's distance field is uploaded.
TEST(CliRadiant, MobileTierBuildsTheCubeFieldAloneAndSwitchesRadiantOff) {
    Workspace ws;
    ASSERT_TRUE(ws.PassDisplay()) << "the windowed tests run under the test command's X server";
    const fs::path program = ws.Install(ZORV_ENGINE_EXE);
    // The commands have no arguments and so change nothing; their replies show the state that
    // start-up left behind.
    const RunResult result = RunProgram(
        program,
        {"--window=0,0,160,120", "--frames=4", "--mobile-tier=medium",
         "--exec=r.radiant.global;r.radiant.probes;r.radiant.surfacecache.enabled;r.radiant.indirect"},
        ws, ws.root);
    ASSERT_FALSE(result.timedOut) << result.out;
    ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
    const std::vector<std::string> log = ws.LogMessages(ws.EngineLog());
    std::string missing;
    // The order shows that the field is uploaded before the tier is reported, and that the tier is
    // in force before the first command. The centre sample is negative because signed distances
    // are below zero inside the shape, and one mesh of 32*32*32 samples of 2 bytes takes 64 KB.
    // Global, probes and surface cache answer 1 in the desktop run above, so their 0 here comes
    // from the tier.
    EXPECT_TRUE(ContainsInOrder(log,
                                {"[Rendering] Radiant cube SDF samples: center=-0.500 mid-face=0.500 far=1.732",
                                 "[Rendering] Radiant mesh SDFs uploaded (1 meshes \u00d7 32^3 R16_SFLOAT, 64 KB "
                                 "total)",
                                 "[App] Mobile render tier Medium: ",
                                 "[App] --exec: r.radiant.global -> r.radiant.global = 0",
                                 "[App] --exec: r.radiant.probes -> r.radiant.probes = 0",
                                 "[App] --exec: r.radiant.surfacecache.enabled -> r.radiant.surfacecache.enabled = 0",
                                 "[App] --exec: r.radiant.indirect -> r.radiant.indirect = 0"},
                                &missing))
        << "missing or out of order: " << missing;
    // Together with the count of 1 in the upload line, this shows that the plane's field was not
    // built, where a check of the cube's lines alone would still pass with both.
    EXPECT_FALSE(ContainsAny(log, "Radiant plane SDF samples"));
    EXPECT_FALSE(ContainsAny(log, "left as they are"));
}

}  // namespace
