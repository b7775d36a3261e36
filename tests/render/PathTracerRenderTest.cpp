// A path-traced room (white floor, ceiling and back wall, red and green side
// walls, two blocks, a ceiling area light) captured after 4 samples (raw and
// denoised), 16 and 64 accumulated samples and after 256 as the reference:
// every capture matches its baseline with zero validation messages, and on a
// device with ray-tracing pipelines the distance to the reference falls as
// samples accumulate and the denoiser brings 4 samples closer to it. Without
// the hardware the raster room is drawn every time.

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

struct PtWorkspace : Workspace {
    PtWorkspace() {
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

// Mean absolute luma difference over the whole picture.
double MeanDifference(const Image& a, const Image& b) {
    double sum = 0.0;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) sum += std::abs(a.Luma(x, y) - b.Luma(x, y));
    return sum / (double(a.width) * a.height);
}

TEST(RenderPathTracer, TheRoomConvergesAsSamplesAccumulate) {
    PtWorkspace ws;
    const std::string dir = ZORV_RENDER_SUITE_DIR;
    std::ifstream in(dir + "/pt_scenarios.json");
    nlohmann::json suite = nlohmann::json::parse(in);
    suite["outputDir"] = (ws.root / "output").string();
    suite["diffDir"] = (ws.root / "diffs").string();
    const char* device = std::getenv("ZORV_TEST_VK_DEVICE");
    const bool system = device && std::string(device) == "system";
    suite["baselineDir"] = dir + (system ? "/baselines/system" : "/baselines");
    for (auto& scenario : suite["scenarios"]) {
        for (auto& model : scenario["models"]) model["path"] = dir + "/" + model["path"].get<std::string>();
    }
    const fs::path suitePath = ws.root / "pt.json";
    std::ofstream(suitePath) << suite.dump(2);

    const RunResult r = RunProgram(ws.program, {"--render-test=" + suitePath.string(), "--window=0,0,160,120"}, ws,
                                   ws.root, std::chrono::seconds(280));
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
                                {"[App]   [pt_cornell_4spp] PASS (maxDelta=",
                                 "[App]   [pt_cornell_4spp_denoised] PASS (maxDelta=",
                                 "[App]   [pt_cornell_16spp] PASS (maxDelta=",
                                 "[App]   [pt_cornell_64spp] PASS (maxDelta=",
                                 "[App]   [pt_cornell_reference] PASS (maxDelta="},
                                &missing))
        << missing;
    const bool traced = ContainsAny(log, "[Rendering] Path tracer ready (160x120 RGBA16F; SBT ");
    if (!system) EXPECT_TRUE(traced) << "the rich device offers ray-tracing pipelines";
    if (!traced) EXPECT_TRUE(ContainsAny(log, "[Rendering] Path tracer: hardware not available \u2014 inert"));

    Image low, denoised, mid, high, reference;
    ASSERT_TRUE(Load(ws.root / "output" / "pt_cornell_4spp.png", low));
    ASSERT_TRUE(Load(ws.root / "output" / "pt_cornell_4spp_denoised.png", denoised));
    ASSERT_TRUE(Load(ws.root / "output" / "pt_cornell_16spp.png", mid));
    ASSERT_TRUE(Load(ws.root / "output" / "pt_cornell_64spp.png", high));
    ASSERT_TRUE(Load(ws.root / "output" / "pt_cornell_reference.png", reference));
    ASSERT_EQ(low.width, reference.width);
    ASSERT_EQ(low.height, reference.height);
    const double d4 = MeanDifference(low, reference);
    const double d16 = MeanDifference(mid, reference);
    const double d64 = MeanDifference(high, reference);
    const double d4Denoised = MeanDifference(denoised, reference);
    if (!traced) {
        // The raster room does not depend on the sample count or the denoiser.
        EXPECT_EQ(d4, 0.0);
        EXPECT_EQ(d4Denoised, 0.0);
        EXPECT_EQ(d64, 0.0);
        return;
    }
    EXPECT_TRUE(ContainsAny(log, "[Rendering] Path-tracer denoiser ready (3 a-trous passes)"));
    // The edge-aware filter removes much of the noise of four samples.
    EXPECT_LT(d4Denoised, 0.6 * d4) << d4 << " denoised -> " << d4Denoised;
    // Monte Carlo noise falls as one over the root of the sample count: each
    // fourfold increase should about halve it (the reference adds its own).
    EXPECT_GT(d4, 1.0) << "four samples are visibly noisy";
    EXPECT_LT(d16, 0.8 * d4) << d4 << " -> " << d16;
    EXPECT_LT(d64, 0.8 * d16) << d16 << " -> " << d64;
    // The light reaches the room: the converged picture is neither black nor blown out.
    double mean = 0.0, left = 0.0, right = 0.0;
    for (int y = 0; y < reference.height; ++y) {
        for (int x = 0; x < reference.width; ++x) mean += reference.Luma(x, y);
    }
    mean /= double(reference.width) * reference.height;
    EXPECT_GT(mean, 20.0);
    EXPECT_LT(mean, 230.0);
    // The side walls tint the picture: red on the left edge, green on the right.
    for (int y = reference.height / 3; y < 2 * reference.height / 3; ++y) {
        const unsigned char* l = &reference.rgba[(size_t(y) * reference.width + 2) * 4];
        const unsigned char* rr = &reference.rgba[(size_t(y) * reference.width + reference.width - 3) * 4];
        left += double(l[0]) - double(l[1]);
        right += double(rr[1]) - double(rr[0]);
    }
    EXPECT_GT(left, 0.0) << "the left wall is red";
    EXPECT_GT(right, 0.0) << "the right wall is green";
}

}  // namespace
