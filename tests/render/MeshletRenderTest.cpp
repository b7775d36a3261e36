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
#include <stb_image.h>

#include "tests/cli/CliSupport.h"
#include "tests/render/ValidationWorkspace.h"

namespace {

using namespace zorv::test;

struct MeshletWorkspace : Workspace {
    MeshletWorkspace() {
        PassDisplayAndValidation(*this);
        program = Install(ZORV_ENGINE_EXE);
    }
    fs::path program;
};

struct Image {
    std::vector<unsigned char> rgba;
    int width = 0, height = 0;
};

bool Load(const fs::path& path, Image& out) {
    int n = 0;
    unsigned char* data = stbi_load(path.c_str(), &out.width, &out.height, &n, 4);
    if (!data) return false;
    out.rgba.assign(data, data + size_t(out.width) * out.height * 4);
    stbi_image_free(data);
    return true;
}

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
    MeshletWorkspace ws;
    const std::string dir = ZORV_RENDER_SUITE_DIR;
    std::ifstream in(dir + "/meshlet_scenarios.json");
    nlohmann::json suite = nlohmann::json::parse(in);
    suite["outputDir"] = (ws.root / "output").string();
    suite["diffDir"] = (ws.root / "diffs").string();
    const char* device = std::getenv("ZORV_TEST_VK_DEVICE");
    const bool system = device && std::string(device) == "system";
    suite["baselineDir"] = dir + (system ? "/baselines/system" : "/baselines");
    const fs::path suitePath = ws.root / "meshlets.json";
    std::ofstream(suitePath) << suite.dump(2);

    const RunResult r = RunProgram(ws.program, {"--render-test=" + suitePath.string(), "--window=0,0,320,180"}, ws,
                                   ws.root, std::chrono::seconds(240));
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
    ASSERT_TRUE(Load(ws.root / "output" / "meshlet_mesh_shader_path.png", mesh));
    ASSERT_TRUE(Load(ws.root / "output" / "meshlet_vertex_path.png", vertex));
    ASSERT_TRUE(Load(ws.root / "output" / "meshlet_colorized.png", colored));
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
