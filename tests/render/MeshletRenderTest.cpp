// The meshlet path (task and mesh shaders into the visibility buffer, then the
// full-screen resolve) against the vertex path on one scene: all captures
// match their baselines, the meshlet picture stays within a tolerance of the
// vertex one, and the meshlet-coloured picture shows the path really drew.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/render/RenderSuiteRun.h"

namespace {

using namespace zorv::test;

using Image = RgbaImage;

// Mean absolute channel difference and the share of pixels whose largest channel differs by more than 8.
struct Difference {
    double mean = 0.0;
    double share = 0.0;
};

Difference Compare(const Image& a, const Image& b) {
    Difference d;
    size_t changed = 0;
    double sum = 0.0;
    const size_t pixels = size_t(a.width) * a.height;
    for (size_t i = 0; i < pixels; ++i) {
        int worst = 0;
        for (int c = 0; c < 3; ++c) {
            const int delta = std::abs(int(a.rgba[i * 4 + c]) - int(b.rgba[i * 4 + c]));
            sum += delta;
            worst = std::max(worst, delta);
        }
        if (worst > 8) ++changed;
    }
    d.mean = sum / (3.0 * double(pixels));
    d.share = double(changed) / double(pixels);
    return d;
}

TEST(RenderMeshlets, MeshShaderPathMatchesTheVertexPathWithinTolerance) {
    RenderWorkspace ws;
    const bool system = OnSystemDevice();
    const fs::path suitePath = WriteDeviceSuite(ws, "meshlet_scenarios.json", "meshlets.json");

    const RunResult r = ws.Run({"--render-test=" + suitePath.string(), "--window=0,0,320,180"});
    ASSERT_FALSE(r.timedOut);
    ExpectCleanExit(r);
    const std::vector<std::string> log = ws.LogMessages(ws.EngineLog());
    std::string missing;
    EXPECT_TRUE(ContainsInOrder(log,
                                {"[App]   [meshlet_mesh_shader_path] PASS (maxDelta=",
                                 "[App]   [meshlet_vertex_path] PASS (maxDelta=",
                                 "[App]   [meshlet_colorized] PASS (maxDelta="},
                                &missing))
        << missing;
    const bool meshPath = ContainsAny(log, "[Rendering] Meshlet resolve pipeline online (deferred shade from VID)");
    if (!system) {
        EXPECT_TRUE(meshPath) << "the rich device offers task and mesh shaders";
    }
    if (!meshPath) {
        EXPECT_TRUE(ContainsAny(log, "Mesh shader pipeline skipped (VK_EXT_mesh_shader unavailable)"));
    }
    // Every static mesh got its meshlets at upload on the rich device.
    EXPECT_EQ(ContainsAny(log, "[Rendering] Meshlet build: "), meshPath);

    Image mesh, vertex, colored;
    ASSERT_TRUE(LoadRgba(ws.root / "output" / "meshlet_mesh_shader_path.png", mesh));
    ASSERT_TRUE(LoadRgba(ws.root / "output" / "meshlet_vertex_path.png", vertex));
    ASSERT_TRUE(LoadRgba(ws.root / "output" / "meshlet_colorized.png", colored));
    ASSERT_EQ(mesh.width, vertex.width);
    ASSERT_EQ(mesh.height, vertex.height);
    ASSERT_EQ(colored.width, vertex.width);
    const Difference same = Compare(mesh, vertex);
    EXPECT_LT(same.mean, 1.5) << same.share;
    EXPECT_LT(same.share, 0.01) << same.mean;
    const Difference painted = Compare(colored, vertex);
    std::printf("meshlet vs vertex: mean %.4f, share %.4f; coloured vs vertex: share %.4f\n", same.mean, same.share,
                painted.share);
    if (meshPath) {
        // The hash colours replace the shading of whatever the meshlets drew.
        EXPECT_GT(painted.share, 0.02) << painted.mean;
    } else {
        // Without the hardware every run draws the vertex path.
        EXPECT_EQ(same.share, 0.0);
        EXPECT_EQ(painted.share, 0.0);
    }
}

}  // namespace
