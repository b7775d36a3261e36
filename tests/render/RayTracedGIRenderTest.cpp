// A sunlit green wall standing on the grey floor, seen from in front: with
// traced indirect light the floor next to the wall takes the wall's hue and
// the tint fades with distance, while the raster (harmonics) floor is flat;
// the a-trous filter leaves the tint and takes out most of the pixel-to-pixel
// noise of the raw estimate. All captures match their baselines with no
// validation message; without ray-tracing pipelines the three are the raster one.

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

struct GIWorkspace : Workspace {
    GIWorkspace() {
        PassDisplayAndValidation(*this);
        program = Install(ZORV_ENGINE_EXE);
    }
    fs::path program;
};

struct Image {
    std::vector<unsigned char> rgba;
    int width = 0, height = 0;
    const unsigned char* At(int x, int y) const { return &rgba[(size_t(y) * width + x) * 4]; }
    // Green against the mean of red and blue over a row span: 1 is neutral.
    double Greenness(int y, int x0, int x1) const {
        double r = 0, g = 0, b = 0;
        for (int x = x0; x < x1; ++x) {
            r += At(x, y)[0];
            g += At(x, y)[1];
            b += At(x, y)[2];
        }
        return 2.0 * g / std::max(r + b, 1.0);
    }
    // Mean difference of horizontally neighbouring pixels over a patch.
    double Noise(int x0, int x1, int y0, int y1) const {
        double sum = 0;
        size_t n = 0;
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x, ++n) {
                for (int c = 0; c < 3; ++c) sum += std::abs(int(At(x, y)[c]) - int(At(x + 1, y)[c]));
            }
        }
        return sum / double(3 * n);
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

TEST(RenderRayTracedGI, WallBleedsOntoTheFloorAndTheFilterRemovesNoise) {
    GIWorkspace ws;
    const std::string dir = ZORV_RENDER_SUITE_DIR;
    std::ifstream in(dir + "/rt_gi_scenarios.json");
    nlohmann::json suite = nlohmann::json::parse(in);
    suite["outputDir"] = (ws.root / "output").string();
    suite["diffDir"] = (ws.root / "diffs").string();
    const char* device = std::getenv("ZORV_TEST_VK_DEVICE");
    const bool system = device && std::string(device) == "system";
    suite["baselineDir"] = dir + (system ? "/baselines/system" : "/baselines");
    const fs::path suitePath = ws.root / "rt_gi.json";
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
                                {"[App]   [rt_gi_raster] PASS (maxDelta=", "[App]   [rt_gi_raw] PASS (maxDelta=",
                                 "[App]   [rt_gi_denoised] PASS (maxDelta="},
                                &missing))
        << missing;
    const bool traced = ContainsAny(log, "[Rendering] RT GI ready (");
    EXPECT_EQ(traced, ContainsAny(log, "[Rendering] RT GI denoiser ready (3 a-trous passes)"));
    if (!system) EXPECT_TRUE(traced) << "the rich device offers ray-tracing pipelines";
    if (!traced) EXPECT_TRUE(ContainsAny(log, "[Rendering] RT GI: hardware not available \u2014 env-set stub only"));

    Image raster, raw, denoised;
    ASSERT_TRUE(Load(ws.root / "output" / "rt_gi_raster.png", raster));
    ASSERT_TRUE(Load(ws.root / "output" / "rt_gi_raw.png", raw));
    ASSERT_TRUE(Load(ws.root / "output" / "rt_gi_denoised.png", denoised));
    ASSERT_EQ(raw.width, raster.width);
    ASSERT_EQ(denoised.height, raster.height);
    const int w = raster.width, h = raster.height;
    // The wall's foot lies a little above the middle row; the floor runs from there to the bottom.
    const int x0 = w * 3 / 8, x1 = w * 5 / 8;
    const int nearRow = h * 56 / 100, farRow = h * 94 / 100;
    if (!traced) {
        EXPECT_EQ(raw.rgba, raster.rgba);
        EXPECT_EQ(denoised.rgba, raster.rgba);
        return;
    }
    for (const Image* gi : {&raw, &denoised}) {
        const double nearGI = gi->Greenness(nearRow, x0, x1), farGI = gi->Greenness(farRow, x0, x1);
        // The floor beside the wall is greener than the floor far from it, and than the raster floor.
        EXPECT_GT(nearGI, farGI + 0.03) << nearGI << " vs " << farGI;
        EXPECT_GT(nearGI, raster.Greenness(nearRow, x0, x1) + 0.05);
    }
    // The raster floor has no wall in its light.
    EXPECT_NEAR(raster.Greenness(nearRow, x0, x1), raster.Greenness(farRow, x0, x1), 0.01);
    // The filter keeps the tint and takes out most of the noise of the raw estimate.
    const double rawNoise = raw.Noise(w / 4, w * 3 / 4, h * 70 / 100, h * 94 / 100);
    const double filteredNoise = denoised.Noise(w / 4, w * 3 / 4, h * 70 / 100, h * 94 / 100);
    EXPECT_GT(rawNoise, 1.0);
    EXPECT_LT(filteredNoise, 0.5 * rawNoise) << filteredNoise << " vs " << rawNoise;
}

}  // namespace
