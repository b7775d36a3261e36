// The meshlet path (task and mesh shaders into the visibility buffer, then the
// full-screen resolve) against the vertex path on one scene: all captures
// match their baselines, the meshlet picture stays within a tolerance of the
// vertex one, and the meshlet-coloured picture shows the path really drew.
// Two test casters with the resolve's richer material (texture transform,
// normal, detail, height, packed and occlusion maps, a second layer, parallax
// self-shadowing, triplanar projection) change only their own pixels; cloud
// shadows darken only what the meshlets drew; the mesh-shader cube appears.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <utility>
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

// A pixel rectangle of the 320 x 180 captures, x0/y0 inclusive, x1/y1 exclusive.
struct Rect {
    int x0 = 0, y0 = 0, x1 = 1 << 20, y1 = 1 << 20;
    bool Contains(int x, int y) const { return x >= x0 && x < x1 && y >= y0 && y < y1; }
};

enum class Region { Inside, Outside };

// Over the pixels inside (or outside) the rectangle; the whole picture by default.
Difference Compare(const Image& a, const Image& b, const Rect& rect = {}, Region region = Region::Inside) {
    Difference d;
    size_t changed = 0, pixels = 0;
    double sum = 0.0;
    for (int y = 0; y < a.height; ++y) {
        for (int x = 0; x < a.width; ++x) {
            if (rect.Contains(x, y) != (region == Region::Inside)) continue;
            ++pixels;
            int worst = 0;
            for (int c = 0; c < 3; ++c) {
                const int delta = std::abs(int(a.At(x, y)[c]) - int(b.At(x, y)[c]));
                sum += delta;
                worst = std::max(worst, delta);
            }
            if (worst > 8) ++changed;
        }
    }
    d.mean = sum / (3.0 * double(std::max<size_t>(pixels, 1)));
    d.share = double(changed) / double(std::max<size_t>(pixels, 1));
    return d;
}

// Mean luma of each picture over the pixels where they differ.
std::pair<double, double> LumaWhereTheyDiffer(const Image& a, const Image& b) {
    double la = 0.0, lb = 0.0;
    size_t n = 0;
    for (int y = 0; y < a.height; ++y) {
        for (int x = 0; x < a.width; ++x) {
            int worst = 0;
            for (int c = 0; c < 3; ++c) worst = std::max(worst, std::abs(int(a.At(x, y)[c]) - int(b.At(x, y)[c])));
            if (worst <= 8) continue;
            la += a.Luma(x, y);
            lb += b.Luma(x, y);
            ++n;
        }
    }
    return n ? std::pair{la / double(n), lb / double(n)} : std::pair{0.0, 0.0};
}

// Pixels that differ from the reference and are the demo cube's violet.
int VioletChanges(const Image& a, const Image& reference) {
    int n = 0;
    for (int y = 0; y < a.height; ++y) {
        for (int x = 0; x < a.width; ++x) {
            const unsigned char* p = a.At(x, y);
            const unsigned char* q = reference.At(x, y);
            int worst = 0;
            for (int c = 0; c < 3; ++c) worst = std::max(worst, std::abs(int(p[c]) - int(q[c])));
            if (worst > 8 && p[0] > p[1] + 20 && p[2] > p[1] + 20) ++n;
        }
    }
    return n;
}

// Where the two test casters stand in the captures.
constexpr Rect kCasters{80, 95, 190, 155};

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
                                 "[App]   [meshlet_colorized] PASS (maxDelta=",
                                 "[App]   [meshlet_material_features] PASS (maxDelta=",
                                 "[App]   [meshlet_material_vertex_path] PASS (maxDelta=",
                                 "[App]   [meshlet_cloud_shadows] PASS (maxDelta=",
                                 "[App]   [meshlet_cloud_vertex_path] PASS (maxDelta=",
                                 "[App]   [meshshader_demo_cube] PASS (maxDelta="},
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

    Image material, materialVertex, clouds, cloudsVertex, cube;
    ASSERT_TRUE(LoadRgba(ws.root / "output" / "meshlet_material_features.png", material));
    ASSERT_TRUE(LoadRgba(ws.root / "output" / "meshlet_material_vertex_path.png", materialVertex));
    ASSERT_TRUE(LoadRgba(ws.root / "output" / "meshlet_cloud_shadows.png", clouds));
    ASSERT_TRUE(LoadRgba(ws.root / "output" / "meshlet_cloud_vertex_path.png", cloudsVertex));
    ASSERT_TRUE(LoadRgba(ws.root / "output" / "meshshader_demo_cube.png", cube));
    for (const Image* image : {&material, &materialVertex, &clouds, &cloudsVertex, &cube}) {
        ASSERT_EQ(image->width, vertex.width);
        ASSERT_EQ(image->height, vertex.height);
    }
    // Away from the casters the richer material changes nothing.
    const Difference rest = Compare(material, materialVertex, kCasters, Region::Outside);
    EXPECT_LT(rest.mean, 1.5) << rest.share;
    EXPECT_LT(rest.share, 0.01) << rest.mean;
    const Difference casters = Compare(material, materialVertex, kCasters, Region::Inside);
    const Difference cloudy = Compare(clouds, cloudsVertex);
    const auto [shadowed, unshadowed] = LumaWhereTheyDiffer(clouds, cloudsVertex);
    const int violet = VioletChanges(cube, vertex);
    std::printf("casters: share %.4f; clouds: share %.4f, luma %.1f vs %.1f; cube: %d violet pixels\n", casters.share,
                cloudy.share, shadowed, unshadowed, violet);
    if (meshPath) {
        // The vertex path draws the casters with their albedo alone.
        EXPECT_GT(casters.share, 0.3) << casters.mean;
        // Cloud shadows take light from what the meshlets drew, never add it.
        EXPECT_GT(cloudy.share, 0.02);
        EXPECT_LT(shadowed, unshadowed * 0.9);
        EXPECT_GT(violet, 100);
    } else {
        EXPECT_EQ(casters.share, 0.0);
        EXPECT_EQ(cloudy.share, 0.0);
        EXPECT_EQ(violet, 0);
    }
}

}  // namespace
