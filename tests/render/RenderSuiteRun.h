#pragma once
// What the render program tests share: a workspace running the built engine
// with the validation layer, a suite written with the test device's
// baselines, the checks that the run stayed free of validation messages, and
// the captures read back as RGBA.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>
#include <stb_image.h>

#include "tests/cli/CliSupport.h"
#include "tests/render/ValidationWorkspace.h"

namespace zorv::test {

struct RenderWorkspace : Workspace {
    RenderWorkspace() {
        PassDisplayAndValidation(*this);
        program = Install(ZORV_ENGINE_EXE);
    }
    RunResult Run(const std::vector<std::string>& args, std::chrono::seconds timeout = std::chrono::seconds(240)) {
        return RunProgram(program, args, *this, root, timeout);
    }
    fs::path program;
};

struct RgbaImage {
    std::vector<unsigned char> rgba;
    int width = 0, height = 0;
    const unsigned char* At(int x, int y) const { return &rgba[(size_t(y) * width + x) * 4]; }
    double Luma(int x, int y) const {
        const unsigned char* p = At(x, y);
        return 0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2];
    }
    // One channel against the mean of the other two over a row span: 1 is neutral.
    double ChannelShare(int channel, int y, int x0, int x1) const {
        double sums[3] = {0, 0, 0};
        for (int x = x0; x < x1; ++x) {
            for (int c = 0; c < 3; ++c) sums[c] += At(x, y)[c];
        }
        const int a = channel == 0 ? 1 : 0, b = channel == 2 ? 1 : 2;
        return 2.0 * sums[channel] / std::max(sums[a] + sums[b], 1.0);
    }
};

inline bool LoadRgba(const fs::path& path, RgbaImage& out) {
    int n = 0;
    unsigned char* data = stbi_load(path.c_str(), &out.width, &out.height, &n, 4);
    if (!data) return false;
    out.rgba.assign(data, data + size_t(out.width) * out.height * 4);
    stbi_image_free(data);
    return true;
}

// A design-space point (1920 x 1080, fitted and centred) in the image.
inline const unsigned char* AtDesign(const RgbaImage& image, float x, float y) {
    const float scale = std::min(image.width / 1920.0f, image.height / 1080.0f);
    const float ox = (image.width - 1920.0f * scale) / 2.0f, oy = (image.height - 1080.0f * scale) / 2.0f;
    return image.At(int(ox + x * scale), int(oy + y * scale));
}

// The test command names the system lavapipe, whose captures have their own baselines.
inline bool OnSystemDevice() {
    const char* device = std::getenv("ZORV_TEST_VK_DEVICE");
    return device && std::string(device) == "system";
}

// The committed suite `suiteFile` with captures and diffs inside the
// workspace and the device's baselines from the source tree, written as `name`.
inline fs::path WriteDeviceSuite(Workspace& ws, const std::string& suiteFile, const std::string& name,
                                 const std::function<void(nlohmann::json&)>& change = {}) {
    const std::string dir = ZORV_RENDER_SUITE_DIR;
    std::ifstream in(dir + "/" + suiteFile);
    nlohmann::json suite = nlohmann::json::parse(in);
    suite["outputDir"] = (ws.root / "output").string();
    suite["diffDir"] = (ws.root / "diffs").string();
    suite["baselineDir"] = dir + (OnSystemDevice() ? "/baselines/system" : "/baselines");
    if (change) change(suite);
    const fs::path path = ws.root / name;
    std::ofstream(path) << suite.dump(2);
    return path;
}

// No validation message on either stream.
inline void ExpectNoValidationMarkers(const RunResult& r) {
    for (const std::string& text : {r.out, r.err}) {
        for (const char* marker : {"Validation Error", "Validation Warning", "Validation Performance Warning", "VUID-"}) {
            EXPECT_EQ(text.find(marker), std::string::npos) << marker << " in:\n" << text.substr(0, 4000);
        }
    }
}

// The layer was loaded, and it had nothing to say.
inline void ExpectNoValidationMessages(const RunResult& r) {
    EXPECT_NE(r.err.find("Insert instance layer \"VK_LAYER_KHRONOS_validation\""), std::string::npos)
        << "the validation layer was not loaded";
    ExpectNoValidationMarkers(r);
}

// A run that ended by itself: exit code 0 and a validation layer with nothing to say.
inline void ExpectCleanExit(const RunResult& r) {
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    ExpectNoValidationMessages(r);
}

}  // namespace zorv::test
