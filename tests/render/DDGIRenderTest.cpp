// A sunlit red wall on the grey floor inside a small probe volume, seen from
// in front: with the probes on, the floor beside the wall takes the wall's hue
// (more than with them off, and more than the floor far from the wall). Both
// captures match their baselines with no validation message; without
// ray-tracing pipelines the probes never start and the two are the same picture.

#include <gtest/gtest.h>

#include <algorithm>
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

struct DDGIWorkspace : Workspace {
    DDGIWorkspace() {
        PassDisplayAndValidation(*this);
        program = Install(ZORV_ENGINE_EXE);
    }
    fs::path program;
};

struct Image {
    std::vector<unsigned char> rgba;
    int width = 0, height = 0;
    const unsigned char* At(int x, int y) const { return &rgba[(size_t(y) * width + x) * 4]; }
    // Red against the mean of green and blue over a row span: 1 is neutral.
    double Redness(int y, int x0, int x1) const {
        double r = 0, g = 0, b = 0;
        for (int x = x0; x < x1; ++x) {
            r += At(x, y)[0];
            g += At(x, y)[1];
            b += At(x, y)[2];
        }
        return 2.0 * r / std::max(g + b, 1.0);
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

TEST(RenderDDGI, RedWallTintsTheFloorBesideItThroughTheProbes) {
    DDGIWorkspace ws;
    const std::string dir = ZORV_RENDER_SUITE_DIR;
    std::ifstream in(dir + "/ddgi_scenarios.json");
    nlohmann::json suite = nlohmann::json::parse(in);
    suite["outputDir"] = (ws.root / "output").string();
    suite["diffDir"] = (ws.root / "diffs").string();
    const char* device = std::getenv("ZORV_TEST_VK_DEVICE");
    const bool system = device && std::string(device) == "system";
    suite["baselineDir"] = dir + (system ? "/baselines/system" : "/baselines");
    const fs::path suitePath = ws.root / "ddgi.json";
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
    EXPECT_TRUE(ContainsInOrder(log, {"[App]   [ddgi_off] PASS (maxDelta=", "[App]   [ddgi_on] PASS (maxDelta="},
                                &missing))
        << missing;
    const bool probes = ContainsAny(log, "[Rendering] DDGI ready (256 probes, 64 rays/probe, 320x80 atlas)");
    if (!system) EXPECT_TRUE(probes) << "the rich device offers ray-tracing pipelines";

    Image off, on;
    ASSERT_TRUE(Load(ws.root / "output" / "ddgi_off.png", off));
    ASSERT_TRUE(Load(ws.root / "output" / "ddgi_on.png", on));
    ASSERT_EQ(on.width, off.width);
    ASSERT_EQ(on.height, off.height);
    if (!probes) {
        EXPECT_TRUE(ContainsAny(log, "[Rendering] RT GI: hardware not available \u2014 env-set stub only"));
        EXPECT_EQ(on.rgba, off.rgba);
        return;
    }
    const int w = off.width, h = off.height;
    // The wall's foot lies a little above the middle row; the floor runs from there to the bottom.
    const int x0 = w * 3 / 8, x1 = w * 5 / 8;
    const int nearRow = h * 56 / 100, farRow = h * 94 / 100;
    const double nearOn = on.Redness(nearRow, x0, x1), farOn = on.Redness(farRow, x0, x1);
    const double nearOff = off.Redness(nearRow, x0, x1), farOff = off.Redness(farRow, x0, x1);
    EXPECT_GT(nearOn, nearOff + 0.05) << nearOn << " vs " << nearOff;
    EXPECT_GT(nearOn - farOn, nearOff - farOff + 0.03) << nearOn << " " << farOn << " / " << nearOff << " " << farOff;
}

}  // namespace
