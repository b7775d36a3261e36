// Ray-traced sun shadows and ambient occlusion against their raster
// counterparts (cascaded shadow maps, screen-space occlusion) on one scene:
// both captures match their baselines, and the traced picture stays within a
// tolerance of the raster one while, on a device with ray-tracing pipelines,
// actually coming from the traces.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>
#include <stb_image.h>

#include "tests/cli/CliSupport.h"
#include "tests/render/ValidationWorkspace.h"

namespace {

using namespace zorv::test;

struct MaskWorkspace : Workspace {
    MaskWorkspace() {
        PassDisplayAndValidation(*this);
        program = Install(ZORV_ENGINE_EXE);
    }
    fs::path program;
};

struct Image {
    std::vector<unsigned char> rgba;
    int width = 0, height = 0;
    double Luma(int x, int y) const {
        const unsigned char* p = &rgba[(size_t(y) * width + x) * 4];
        return 0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2];
    }
};

bool Load(const fs::path& path, Image& out) {
    int n = 0;
    unsigned char* data = stbi_load(path.c_str(), &out.width, &out.height, &n, 4);
    if (!data) return false;
    out.rgba.assign(data, data + size_t(out.width) * out.height * 4);
    stbi_image_free(data);
    return true;
}

TEST(RenderRayTracedMasks, TracedShadowsAndOcclusionMatchTheRasterOnesWithinTolerance) {
    MaskWorkspace ws;
    const std::string dir = ZORV_RENDER_SUITE_DIR;
    std::ifstream in(dir + "/rt_visibility_scenarios.json");
    nlohmann::json suite = nlohmann::json::parse(in);
    suite["outputDir"] = (ws.root / "output").string();
    suite["diffDir"] = (ws.root / "diffs").string();
    const char* device = std::getenv("ZORV_TEST_VK_DEVICE");
    const bool system = device && std::string(device) == "system";
    suite["baselineDir"] = dir + (system ? "/baselines/system" : "/baselines");
    const fs::path suitePath = ws.root / "rt_masks.json";
    std::ofstream(suitePath) << suite.dump(2);

    const RunResult r =
        RunProgram(ws.program, {"--render-test=" + suitePath.string(), "--window=0,0,320,180"}, ws, ws.root,
                   std::chrono::seconds(240));
    ASSERT_FALSE(r.timedOut);
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_NE(r.err.find("Insert instance layer \"VK_LAYER_KHRONOS_validation\""), std::string::npos);
    for (const std::string& text : {r.out, r.err}) {
        for (const char* marker : {"Validation Error", "Validation Warning", "Validation Performance Warning", "VUID-"}) {
            EXPECT_EQ(text.find(marker), std::string::npos) << marker << " in:\n" << text.substr(0, 4000);
        }
    }
    const std::vector<std::string> log = ws.LogMessages(ws.EngineLog());
    std::string missing;
    EXPECT_TRUE(ContainsInOrder(log,
                                {"[App]   [rt_traced_shadows_ao] PASS (maxDelta=",
                                 "[App]   [rt_raster_shadows_ao] PASS (maxDelta="},
                                &missing))
        << missing;
    const bool traced = ContainsAny(log, "[Rendering] RT shadows ready (");
    EXPECT_EQ(traced, ContainsAny(log, "[Rendering] RT AO ready ("));
    if (!system) EXPECT_TRUE(traced) << "the rich device offers ray-tracing pipelines";
    if (!traced) EXPECT_TRUE(ContainsAny(log, "RT shadows: hardware not available"));

    Image rt, raster;
    ASSERT_TRUE(Load(ws.root / "output" / "rt_traced_shadows_ao.png", rt));
    ASSERT_TRUE(Load(ws.root / "output" / "rt_raster_shadows_ao.png", raster));
    ASSERT_EQ(rt.width, raster.width);
    ASSERT_EQ(rt.height, raster.height);
    double sum = 0.0;
    size_t changed = 0;
    // The band of ground below the shapes, where the shadows fall towards the camera.
    size_t band = 0, rtShadowed = 0, rasterShadowed = 0;
    for (int y = 0; y < rt.height; ++y) {
        for (int x = 0; x < rt.width; ++x) {
            const double a = rt.Luma(x, y), b = raster.Luma(x, y);
            sum += std::abs(a - b);
            if (std::abs(a - b) > 1.0) ++changed;
        }
    }
    const double meanDelta = sum / (double(rt.width) * rt.height);
    // The traced masks replace the raster ones: the same scene within a tolerance.
    EXPECT_LT(meanDelta, 6.0);
    if (traced) {
        // Something was traced: the pictures are not the same.
        EXPECT_GT(changed, size_t(rt.width) * rt.height / 200) << changed;
    } else {
        // Without the hardware both runs draw the raster path.
        EXPECT_EQ(changed, 0u);
    }
    // Both put shadow on the ground band in front of the shapes: compare each
    // pixel with the band's brightest ground, which the sun reaches.
    double lit = 0.0;
    for (int y = rt.height * 60 / 100; y < rt.height * 75 / 100; ++y)
        for (int x = 0; x < rt.width; ++x) lit = std::max(lit, raster.Luma(x, y));
    for (int y = rt.height * 60 / 100; y < rt.height * 75 / 100; ++y) {
        for (int x = 0; x < rt.width; ++x, ++band) {
            if (rt.Luma(x, y) < 0.8 * lit) ++rtShadowed;
            if (raster.Luma(x, y) < 0.8 * lit) ++rasterShadowed;
        }
    }
    EXPECT_GT(rasterShadowed, band / 25) << rasterShadowed << " of " << band;
    EXPECT_GT(rtShadowed, band / 25) << rtShadowed << " of " << band;
    const double ratio = double(rtShadowed + 1) / double(rasterShadowed + 1);
    EXPECT_GT(ratio, 0.5);
    EXPECT_LT(ratio, 2.0);
}

}  // namespace
