// A mirror wall facing the camera reflects a red cube placed behind the
// camera. Traced reflections must put the cube's colour where plane-mirror
// geometry puts its image; the raster path (sky-view reflection) shows no cube
// there. Both captures match their baselines with no validation message.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/render/RenderSuiteRun.h"

namespace {

using namespace zorv::test;

struct Image : RgbaImage {
    // How much red stands above the other two channels.
    int Redness(int x, int y) const {
        const unsigned char* p = At(x, y);
        return int(p[0]) - std::max(int(p[1]), int(p[2]));
    }
};

// The scenario's layout (rt_reflection_scenarios.json): the camera at (0, 1.5, -2)
// looking down -z with a 60-degree vertical field of view; the mirror's front
// face is the plane z = -7.9 (a unit cube at z = -8 scaled to 0.2 deep); the red
// cube is centred at (1.5, 1.5, 1), behind the camera.
constexpr double kCamX = 0.0, kCamY = 1.5, kCamZ = -2.0;
constexpr double kMirrorZ = -7.9;
constexpr double kCubeX = 1.5, kCubeY = 1.5, kCubeZ = 1.0;

// Pixel of a world point for that camera: looking down -z, screen right is world -x.
void Project(double x, double y, double z, int width, int height, double& px, double& py) {
    const double t = std::tan(30.0 * 3.14159265358979 / 180.0);
    const double aspect = double(width) / double(height);
    const double depth = kCamZ - z;
    const double ndcX = -(x - kCamX) / (depth * aspect * t);
    const double ndcY = (y - kCamY) / (depth * t);
    px = (ndcX + 1.0) * 0.5 * width;
    py = (1.0 - ndcY) * 0.5 * height;
}

TEST(RenderRayTracedReflections, MirrorShowsTheCubeWhereMirrorGeometryPutsIt) {
    RenderWorkspace ws;
    const bool system = OnSystemDevice();
    const fs::path suitePath = WriteDeviceSuite(ws, "rt_reflection_scenarios.json", "rt_mirror.json");

    const RunResult r = ws.Run({"--render-test=" + suitePath.string(), "--window=0,0,320,180"});
    ASSERT_FALSE(r.timedOut);
    ExpectCleanExit(r);
    const std::vector<std::string> log = ws.LogMessages(ws.EngineLog());
    std::string missing;
    EXPECT_TRUE(ContainsInOrder(
        log, {"[App]   [rt_mirror_traced] PASS (maxDelta=", "[App]   [rt_mirror_raster] PASS (maxDelta="}, &missing))
        << missing;
    const bool traced = ContainsAny(log, "[Rendering] RT reflections ready (");
    if (!system) EXPECT_TRUE(traced) << "the rich device offers ray-tracing pipelines";
    if (!traced) EXPECT_TRUE(ContainsAny(log, "RT reflections: hardware not available"));

    Image rt, raster;
    ASSERT_TRUE(LoadRgba(ws.root / "output" / "rt_mirror_traced.png", rt));
    ASSERT_TRUE(LoadRgba(ws.root / "output" / "rt_mirror_raster.png", raster));
    ASSERT_EQ(rt.width, raster.width);
    ASSERT_EQ(rt.height, raster.height);

    // The cube's mirror image: the centre reflected through the plane, and the
    // half extent of its 2 m faces at that depth.
    double cx = 0, cy = 0, ex = 0, ey = 0;
    const double mirroredZ = 2.0 * kMirrorZ - kCubeZ;
    Project(kCubeX, kCubeY, mirroredZ, rt.width, rt.height, cx, cy);
    Project(kCubeX - 1.0, kCubeY + 1.0, mirroredZ + 1.0, rt.width, rt.height, ex, ey);
    const double halfX = std::abs(ex - cx), halfY = std::abs(cy - ey);
    ASSERT_GT(halfX, 4.0);
    // The red pixels near the prediction (the scene's own reddish box lies far to the side).
    const int x0 = std::max(0, int(cx - 3 * halfX)), x1 = std::min(rt.width - 1, int(cx + 3 * halfX));
    const int y0 = std::max(0, int(cy - 3 * halfY)), y1 = std::min(rt.height - 1, int(cy + 3 * halfY));
    double sx = 0, sy = 0;
    size_t redTraced = 0, redRaster = 0;
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            if (raster.Redness(x, y) > 20) ++redRaster;
            if (rt.Redness(x, y) <= 20) continue;
            ++redTraced;
            sx += x;
            sy += y;
        }
    }
    // The raster reflection is the sky: no cube anywhere near.
    EXPECT_EQ(redRaster, 0u);
    if (!traced) {
        EXPECT_EQ(redTraced, 0u);
        return;
    }
    // The traced one holds the cube's image: about its area, centred on the prediction.
    const double area = 4.0 * halfX * halfY;
    EXPECT_GT(double(redTraced), 0.4 * area) << redTraced << " red pixels, expected about " << area;
    EXPECT_LT(double(redTraced), 2.0 * area) << redTraced << " red pixels, expected about " << area;
    ASSERT_GT(redTraced, 0u);
    EXPECT_NEAR(sx / redTraced, cx, 3.0);
    EXPECT_NEAR(sy / redTraced, cy, 3.0);
    // The centre itself is clearly red.
    EXPECT_GT(rt.Redness(int(cx), int(cy)), 30);
}

}  // namespace
