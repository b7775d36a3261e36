// The renderer's start-up in a running engine, on whichever lavapipe the test
// command chose: the visibility buffer is made on every device (with or
// without the meshlet path that draws into it) and again at a new render
// scale, r.async reports the plan of the frame's pass graph whatever queues
// the device has, and the Radiant lines name what was built. A second start
// reads the BRDF table the first kept in the user's cache folder.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/cli/CliSupport.h"

namespace {

using namespace zorv::test;

std::string TestDevice() {
    const char* device = std::getenv("ZORV_TEST_VK_DEVICE");
    return device ? device : "";
}

TEST(CliRendererStartUp, VisibilityBufferAsyncPlanAndRadiantLinesOnThisDevice) {
    Workspace ws;
    ASSERT_TRUE(ws.PassDisplay()) << "the windowed tests run under the test command's X server";
    const fs::path program = ws.Install(ZORV_ENGINE_EXE);
    // The composite shows the visibility view for the frames on both sides of the scale change.
    const RunResult result = RunProgram(
        program,
        {"--window=0,0,320,240", "--frames=30",
         "--exec=r.async;r.radiant.sdf.viz 10;wait 2;r.renderScale 0.5;wait 2;r.radiant.sdf.viz 0;quit"},
        ws, ws.root);
    ASSERT_FALSE(result.timedOut) << result.out;
    ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
    const std::vector<std::string> log = ws.LogMessages(ws.EngineLog());

    const bool meshlets = ContainsAny(log, "[Rendering] Meshlet VIS pipeline online (R32_UINT visibility-ID output)");
    if (TestDevice() == "rich") {
        EXPECT_TRUE(meshlets) << "the bootstrap lavapipe has mesh shaders";
    }
    if (TestDevice() == "system") {
        EXPECT_FALSE(meshlets);
        EXPECT_TRUE(ContainsAny(log, "[Rendering] Mesh shader pipeline skipped (VK_EXT_mesh_shader unavailable)"));
    }
    const bool async = ContainsAny(log, "Async-compute queue available");
    ASSERT_TRUE(async || ContainsAny(log, "No dedicated async-compute queue"));

    std::string missing;
    EXPECT_TRUE(ContainsInOrder(
        log,
        {"[Rendering] Radiant cube SDF samples: center=-0.500 mid-face=0.500 far=1.732",
         "[Rendering] Radiant plane SDF samples: center=-0.010 mid-face=0.500 far=2.054",
         "[Rendering] Radiant sphere SDF samples: center=-0.500 mid-face=0.500 far=2.098",
         "[Rendering] Radiant cylinder SDF samples: center=-0.500 mid-face=0.500 far=1.905",
         // Four shapes and the one shapeless field every other mesh ID shares.
         "[Rendering] Radiant mesh SDFs uploaded (5 meshes \u00d7 32^3 R16_SFLOAT, 320 KB total)",
         "[Rendering] Upscale targets ready (320x240 R16G16B16A16_SFLOAT, ping-pong)",
         // 320 x 240 x 4 bytes of IDs; the depth beside them is not counted.
         "[Rendering] Visibility buffer ready (320x240 R32_UINT, 300 KB)",
         "[Rendering] Radiant surface cache ready (64x64 x 54 layers RGBA16F, 1728 KB)",
         "[Rendering] Radiant global SDF ready (64^3 R16G16_SFLOAT, 1024 KB, world extent \u00b116 m, max 256 "
         "entities)",
         "[Rendering] Radiant screen probes ready (20x15 RGBA16F, 2 KB, tile 16 px)",
         "[Rendering] Radiant probe upsample ready (320x240 RGBA16F, 600 KB)",
         "[Rendering] Renderer initialized successfully",
         std::string("[App] --exec: r.async -> r.async: device async queue=") +
             (async ? "yes" : "no (falls back to graphics)") + ", plan batches=3, async batches=1, semaphore edges=2",
         // The scene is then rendered at the editor viewport's size (243 x 57 of the 320 x 240 window),
         // and at half of it for the new scale.
         "[Rendering] Visibility buffer ready (243x57 R32_UINT, 54 KB)",
         "[Rendering] Visibility buffer ready (121x28 R32_UINT, 13 KB)",
         "[Rendering] Radiant screen probes ready (8x2 RGBA16F, 0 KB, tile 16 px)",
         "[Rendering] Radiant probe upsample ready (121x28 RGBA16F, 26 KB)"},
        &missing))
        << "missing or out of order: " << missing;
    // The UI's text comes from the font the program carries, baked at 64 px for a display scale of 1.
    EXPECT_TRUE(ContainsAny(log, "[Rendering] UI font: bundled DejaVuSans.ttf (")) << ExecTrail(log, {"font"});
    EXPECT_TRUE(ContainsAny(log, " KB, 64px bake, 1024 atlas)")) << ExecTrail(log, {"font"});
    EXPECT_FALSE(ContainsAny(log, "Bundled UI font failed to bake"));
    // The shapeless field logs no samples.
    EXPECT_EQ(std::count_if(log.begin(), log.end(),
                            [](const std::string& line) { return line.find(" SDF samples: ") != std::string::npos; }),
              4);
    EXPECT_FALSE(ContainsAny(log, "Radiant ? SDF samples"));
    // Made at start-up, for the viewport and once for the new scale.
    EXPECT_EQ(std::count_if(log.begin(), log.end(),
                            [](const std::string& line) {
                                return line.find("[Rendering] Visibility buffer ready (") != std::string::npos;
                            }),
              3);
    if (meshlets) {
        // The meshlet path draws into the buffer made before it.
        EXPECT_TRUE(ContainsInOrder(log,
                                    {"[Rendering] Visibility buffer ready (320x240",
                                     "[Rendering] Meshlet VIS pipeline online"},
                                    &missing))
            << missing;
    }
    EXPECT_FALSE(ContainsAny(log, "Vulkan error"));
    EXPECT_FALSE(ContainsAny(log, "could not be made"));
    EXPECT_FALSE(ContainsAny(log, "first clear failed"));
    EXPECT_FALSE(ContainsAny(log, "Composite debug inputs"));
}

// Without a folder named for it the BRDF table is kept in the user's cache
// folder: the next start reads that file (a cut one is computed over and
// written whole again), so a user's second start skips the integration.
TEST(CliRendererStartUp, ASecondStartReadsTheBrdfTableTheFirstKeptInTheUsersCache) {
    Workspace ws;
    ASSERT_TRUE(ws.PassDisplay()) << "the windowed tests run under the test command's X server";
    ws.extraEnv["ZORV_RENDER_CACHE_DIR"] = "";
    const fs::path program = ws.Install(ZORV_ENGINE_EXE);
    const fs::path folder = ws.root / "home" / ".cache" / "ZorvEngine" / "RenderCache";
    auto start = [&] {
        fs::remove(ws.EngineLog());
        const RunResult result = RunProgram(program, {"--window=0,0,320,240", "--frames=2"}, ws, ws.root);
        EXPECT_FALSE(result.timedOut) << result.out;
        EXPECT_EQ(result.exitCode, 0) << result.out << result.err;
        return ws.LogMessages(ws.EngineLog());
    };
    auto tables = [&] {
        std::vector<fs::path> files;
        if (fs::is_directory(folder))
            for (const auto& entry : fs::directory_iterator(folder)) files.push_back(entry.path());
        return files;
    };

    std::vector<std::string> log = start();
    EXPECT_TRUE(ContainsAny(log, "[Rendering] BRDF integration LUT ready (512x512 RG16F)"));
    std::vector<fs::path> files = tables();
    ASSERT_EQ(files.size(), 1u) << "no table kept under " << folder;
    const uintmax_t whole = fs::file_size(files[0]);
    EXPECT_EQ(whole, 512u * 512u * 4u);

    fs::resize_file(files[0], whole / 2);
    log = start();
    EXPECT_TRUE(ContainsAny(log, "BRDF table: '" + files[0].string() + "' not read: not 1048576 bytes; computing it"))
        << ExecTrail(log, {"BRDF"});
    EXPECT_EQ(fs::file_size(files[0]), whole);

    log = start();
    EXPECT_FALSE(ContainsAny(log, "BRDF table:")) << ExecTrail(log, {"BRDF"});
    EXPECT_TRUE(ContainsAny(log, "[Rendering] BRDF integration LUT ready (512x512 RG16F)"));
    EXPECT_EQ(tables().size(), 1u);
}

}  // namespace
