// The scene shader and the renderer's view switches in a running engine. The
// Low mobile tier and r.scene.lite build the scene pipeline with the lite
// shader where bindless texturing is (the system lavapipe keeps the full one
// and says why), and the lite shader draws spot lights without their shadows.
// r.viewmode, r.composite.easu, r.prerotate, r.spotlight.test, r.debug.ground
// and r.debug.frustum change what is drawn, each as its help says.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/cli/CliSupport.h"
#include "tests/cli/window/CliImage.h"

namespace {

using namespace zorv::test;

bool OnRichDevice() {
    const char* device = std::getenv("ZORV_TEST_VK_DEVICE");
    return device && std::string(device) == "rich";
}

bool OnSystemDevice() {
    const char* device = std::getenv("ZORV_TEST_VK_DEVICE");
    return device && std::string(device) == "system";
}

size_t CountContaining(const std::vector<std::string>& log, const std::string& text) {
    size_t n = 0;
    for (const std::string& line : log) n += line.find(text) != std::string::npos ? 1 : 0;
    return n;
}

std::string ExecLines(const std::vector<std::string>& lines) {
    std::string exec = "--exec=";
    for (const std::string& line : lines) exec += line + ";";
    exec.pop_back();
    return exec;
}

constexpr const char* kLite = "[Rendering] Scene shader: lite (bindless)";
constexpr const char* kFull = "[Rendering] Scene shader: full (bindless)";
constexpr const char* kNoBindless =
    "[Rendering] Lite scene shader requested but bindless texturing is unavailable; using the full shader";

// The tier asks for the lite shader before the renderer starts, and the
// variable switches it both ways in the running engine.
TEST(CliSceneShader, TheLowTierAndRSceneLiteBuildTheLiteShaderWhereBindlessTexturingIs) {
    ASSERT_TRUE(OnRichDevice() || OnSystemDevice()) << "the test command names the device";
    Workspace ws;
    ASSERT_TRUE(ws.PassDisplay()) << "the windowed tests run under the test command's X server";
    const fs::path program = ws.Install(ZORV_ENGINE_EXE);
    const RunResult result = RunProgram(
        program,
        {"--window=0,0,320,240", "--mobile-tier=Low", "--frames=20",
         ExecLines({"r.scene.lite", "r.scene.lite 0", "wait 2", "r.scene.lite 0", "r.scene.lite on", "wait 2", "quit"})},
        ws, ws.root);
    ASSERT_FALSE(result.timedOut) << result.out;
    ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
    const std::vector<std::string> log = ws.LogMessages(ws.EngineLog());
    std::string missing;
    if (OnRichDevice()) {
        EXPECT_TRUE(ContainsInOrder(log,
                                    {kLite, "[Rendering] Renderer initialized successfully",
                                     "[App] Mobile render tier Low: scale 0.50, shadows 512px, lite scene shader on",
                                     "[App] --exec: r.scene.lite -> r.scene.lite = 1", kFull,
                                     "[App] --exec: r.scene.lite 0 -> r.scene.lite = 0",
                                     "[App] --exec: r.scene.lite 0 -> r.scene.lite = 0", kLite,
                                     "[App] --exec: r.scene.lite on -> r.scene.lite = 1"},
                                    &missing))
            << missing << "\n" << ExecTrail(log);
        // Only a change rebuilds: the start, off, on.
        EXPECT_EQ(CountContaining(log, kLite), 2u);
        EXPECT_EQ(CountContaining(log, kFull), 1u);
        EXPECT_FALSE(ContainsAny(log, kNoBindless));
    } else {
        const std::string without = " (no bindless texturing: full shader in use)";
        EXPECT_TRUE(ContainsInOrder(log,
                                    {kNoBindless, "[Rendering] Renderer initialized successfully",
                                     "[App] Mobile render tier Low: scale 0.50, shadows 512px, lite scene shader off (no "
                                     "bindless texturing: full shader in use), radiant off",
                                     "[App] --exec: r.scene.lite -> r.scene.lite = 1" + without,
                                     "[App] --exec: r.scene.lite 0 -> r.scene.lite = 0" + without, kNoBindless,
                                     "[App] --exec: r.scene.lite on -> r.scene.lite = 1" + without},
                                    &missing))
            << missing << "\n" << ExecTrail(log);
        EXPECT_FALSE(ContainsAny(log, "Scene shader: lite"));
        EXPECT_FALSE(ContainsAny(log, "lite scene shader on")) << "the tier's line says what the device draws with";
    }
    EXPECT_FALSE(ContainsAny(log, "scene pipeline rebuild FAILED"));
}

// Each variable's replies as typed, and the work a change does: the swap chain
// is made again only when pre-rotation changes, the test light's ground and
// cube are spawned once however often it is switched.
TEST(CliSceneShader, TheViewVariablesAnswerAndActOnlyOnAChange) {
    const std::pair<const char*, const char*> table[] = {
        {"r.viewmode", "r.viewmode = 0"},
        {"r.viewmode 2", "r.viewmode = 2"},
        {"r.viewmode 3", "r.viewmode = 0"},
        {"r.viewmode 1x", "r.viewmode = 1"},
        {"r.viewmode -1", "r.viewmode = 0"},
        {"r.viewmode abc", "r.viewmode = 0"},
        {"r.viewmode 99999999999", "r.viewmode = 0"},
        {"r.composite.easu", "r.composite.easu = 1"},
        {"r.composite.easu 0", "r.composite.easu = 0"},
        {"r.composite.easu off", "r.composite.easu = 1"},
        {"r.prerotate", "r.prerotate = 1 (swap chain rotation 0)"},
        {"r.prerotate 1", "r.prerotate = 1 (swap chain rotation 0)"},
        {"r.prerotate 0", "r.prerotate = 0 (swap chain rotation 0)"},
        {"r.prerotate 0", "r.prerotate = 0 (swap chain rotation 0)"},
        {"r.spotlight.test", "r.spotlight.test = 0"},
        {"r.spotlight.test 1", "r.spotlight.test = 1"},
        {"wait 2", ""},
        {"r.spotlight.test 0", "r.spotlight.test = 0"},
        {"r.spotlight.test yes", "r.spotlight.test = 1"},
        {"wait 2", ""},
    };
    std::vector<std::string> lines;
    std::vector<std::string> expected;
    for (const auto& [line, reply] : table) {
        lines.push_back(line);
        if (*reply) expected.push_back(std::string("[App] --exec: ") + line + " -> " + reply);
    }
    lines.push_back("quit");
    Workspace ws;
    ASSERT_TRUE(ws.PassDisplay()) << "the windowed tests run under the test command's X server";
    const fs::path program = ws.Install(ZORV_ENGINE_EXE);
    const RunResult result = RunProgram(program, {"--window=0,0,320,240", "--frames=30", ExecLines(lines)}, ws, ws.root);
    ASSERT_FALSE(result.timedOut) << result.out;
    ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
    const std::vector<std::string> log = ws.LogMessages(ws.EngineLog());
    std::string missing;
    EXPECT_TRUE(ContainsInOrder(log, expected, &missing)) << "missing or out of order: " << missing;
    // A swap chain is made for the one change of the four lines, inside its handler.
    // The swap chains made since the first r.prerotate line, at each r.prerotate reply.
    std::vector<size_t> swapChains;
    size_t made = 0, seen = 0;
    for (const std::string& line : log) {
        if (line.find("[App] --exec: r.prerotate") != std::string::npos) {
            swapChains.push_back(made);
            ++seen;
        }
        if (seen > 0 && line.find("[Rendering] Swap chain resized to ") != std::string::npos) ++made;
    }
    EXPECT_EQ(swapChains, (std::vector<size_t>{0, 0, 1, 1})) << ExecTrail(log);
    EXPECT_EQ(CountContaining(log, "[Rendering] r.spotlight.test - spawned ground + cube caster"), 1u) << ExecTrail(log);
}

// One render suite over the default scene at 320 x 180; each scenario sets the
// switches it depends on, as they stay from one scenario to the next.
class CliSceneShaderPictures : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (!OnRichDevice()) return;
        ws = new Workspace();
        ASSERT_TRUE(ws->PassDisplay()) << "the windowed tests run under the test command's X server";
        // Over the cylinder and the sphere, under a dim sun, so its shadow shows.
        const auto spot = [](bool shadows) {
            return nlohmann::json::array({{{"position", {3.0, 5.0, 2.0}},
                                           {"direction", {-3.0, -5.0, 0.0}},
                                           {"intensity", 400.0},
                                           {"range", 20.0},
                                           {"innerConeDeg", 30.0},
                                           {"outerConeDeg", 45.0},
                                           {"castShadows", shadows}}});
        };
        const std::vector<std::string> full = {"r.scene.lite 0", "r.viewmode 0"};
        const std::vector<std::string> lite = {"r.scene.lite 1", "r.viewmode 0"};
        const std::vector<std::string> reduced = {"r.scene.lite 0", "r.renderScale 0.5", "r.upscale 0", "r.fxaa 0"};
        const auto with = [](std::vector<std::string> lines, const char* more) {
            lines.push_back(more);
            return lines;
        };
        nlohmann::json suite = {
            {"outputDir", "out"},
            {"baselineDir", "baselines"},
            {"diffDir", "diffs"},
            {"warmupFrames", 6},
            {"scenarios",
             {{{"name", "full_shadowed"}, {"commands", full}, {"spotLights", spot(true)}},
              {{"name", "full_shadowed_again"}, {"commands", full}, {"spotLights", spot(true)}},
              {{"name", "full_unshadowed"}, {"commands", full}, {"spotLights", spot(false)}},
              {{"name", "lite_shadowed"}, {"commands", lite}, {"spotLights", spot(true)}},
              {{"name", "lite_unshadowed"}, {"commands", lite}, {"spotLights", spot(false)}},
              {{"name", "lit"}, {"commands", full}},
              {{"name", "unlit"}, {"commands", with(full, "r.viewmode 1")}},
              {{"name", "normals"}, {"commands", with(full, "r.viewmode 2")}},
              {{"name", "out_of_range"}, {"commands", with(full, "r.viewmode 3")}},
              {{"name", "easu"}, {"commands", with(reduced, "r.composite.easu 1")}},
              {{"name", "bilinear"}, {"commands", with(reduced, "r.composite.easu 0")}},
              {{"name", "no_ground"}, {"commands", {"r.renderScale 1", "r.ground.plane 0", "r.debug.ground 0"}}},
              {{"name", "debug_ground"}, {"commands", {"r.debug.ground 1"}}},
              {{"name", "frustum_captured"}, {"commands", {"r.debug.ground 0", "r.ground.plane 1", "r.debug.frustum 1"}}},
              {{"name", "frustum_aside"}, {"cameraPos", {-12.0, 3.0, -12.0}}, {"cameraYaw", 0.6}},
              {{"name", "aside"}, {"cameraPos", {-12.0, 3.0, -12.0}}, {"cameraYaw", 0.6}, {"commands", {"r.debug.frustum 0"}}},
              {{"name", "spot_test_off"}, {"commands", {"r.renderScale 1", "r.spotlight.test 0"}}},
              {{"name", "spot_test_on"}, {"commands", {"r.spotlight.test 1"}}}}},
        };
        // From behind the shapes (the default camera faces the grass), looking along +z.
        for (nlohmann::json& scenario : suite["scenarios"]) {
            if (!scenario.contains("cameraPos")) scenario["cameraPos"] = {0.0, 2.5, -5.0};
            if (scenario.contains("spotLights")) scenario["sunIntensity"] = 0.3;
        }
        std::ofstream(ws->root / "suite.json") << suite.dump(2);
        const fs::path program = InstallWindowed(*ws, ZORV_ENGINE_EXE);
        result = new RunResult(RunProgram(
            program, {"--render-test=" + (ws->root / "suite.json").string(), "--window=0,0,320,180", "--render-test-accept"},
            *ws, ws->root, kSlowDeviceRun));
        log = new std::vector<std::string>(ws->LogMessages(ws->EngineLog()));
    }
    static void TearDownTestSuite() {
        delete log;
        delete result;
        delete ws;
        log = nullptr;
        result = nullptr;
        ws = nullptr;
    }
    void SetUp() override {
        if (!OnRichDevice()) GTEST_SKIP() << "the lite shader and the view modes are bindless variants";
        ASSERT_FALSE(result->timedOut) << result->out;
        ASSERT_EQ(result->exitCode, 0) << result->out << result->err;
    }
    static Image Shot(const std::string& name) {
        Image image;
        EXPECT_TRUE(LoadImage(ws->root / "out" / (name + ".png"), image)) << name << "\n" << ExecTrail(*log);
        return image;
    }
    // Colour changes beyond what a second capture of the same scenario shows.
    static double Changed(const Image& a, const Image& b) { return DifferingShare(a, b, 12); }

    static Workspace* ws;
    static RunResult* result;
    static std::vector<std::string>* log;
};

Workspace* CliSceneShaderPictures::ws = nullptr;
RunResult* CliSceneShaderPictures::result = nullptr;
std::vector<std::string>* CliSceneShaderPictures::log = nullptr;

// The full shader darkens the ground behind the cylinder with the spot
// light's shadow; the lite one lights spots without shadows, so the same
// light drawn with and without its shadow gives one picture.
TEST_F(CliSceneShaderPictures, TheLiteShaderDrawsTheSpotLightWithoutItsShadow) {
    std::string missing;
    EXPECT_TRUE(ContainsInOrder(*log,
                                {"[App] render-test [full_shadowed]: r.scene.lite 0 -> r.scene.lite = 0",
                                 "[App] render-test [lite_shadowed]: r.scene.lite 1 -> r.scene.lite = 1"},
                                &missing))
        << missing;
    // Each rebuild logs its shader inside the command, before the reply.
    EXPECT_TRUE(ContainsInOrder(*log,
                                {"[App] render-test [full_unshadowed]:", kLite, "[App] render-test [lite_shadowed]: r.scene.lite 1",
                                 kFull, "[App] render-test [lit]: r.scene.lite 0"},
                                &missing))
        << missing;
    const Image shadowed = Shot("full_shadowed"), again = Shot("full_shadowed_again"), unshadowed = Shot("full_unshadowed");
    const Image liteShadowed = Shot("lite_shadowed"), liteUnshadowed = Shot("lite_unshadowed");
    const double noise = Changed(shadowed, again);
    EXPECT_LT(noise, 0.01);
    EXPECT_GT(Changed(shadowed, unshadowed), noise + 0.01) << "the full shader draws the spot light's shadow";
    EXPECT_LE(Changed(liteShadowed, liteUnshadowed), noise + 0.001) << "the lite shader has no spot shadows";
    EXPECT_GT(Changed(shadowed, liteShadowed), noise + 0.01) << "the same light, its shadow drawn by the full shader only";
}

// Unlit and normals differ from the lit view and from each other; an unknown
// mode is the lit one. The ground faces up: its normal colour is green.
TEST_F(CliSceneShaderPictures, TheViewModeShowsBaseColourOrNormals) {
    const Image lit = Shot("lit"), unlit = Shot("unlit"), normals = Shot("normals"), unknown = Shot("out_of_range");
    const double noise = Changed(Shot("full_shadowed"), Shot("full_shadowed_again"));
    EXPECT_GT(Changed(lit, unlit), noise + 0.05);
    EXPECT_GT(Changed(lit, normals), noise + 0.05);
    EXPECT_GT(Changed(unlit, normals), noise + 0.05);
    EXPECT_LE(Changed(lit, unknown), noise + 0.001);
    // The bottom rows show the ground in front of the shapes.
    double r = 0, g = 0, b = 0;
    size_t n = 0;
    for (int y = normals.height - 12; y < normals.height; ++y) {
        for (int x = 0; x < normals.width; ++x) {
            const unsigned char* p = &normals.rgba[(size_t(y) * normals.width + x) * 4];
            r += p[0];
            g += p[1];
            b += p[2];
            ++n;
        }
    }
    ASSERT_GT(n, 0u);
    EXPECT_GT(g / n, r / n + 15.0) << "the up-facing ground shows its normal (0.5, 1, 0.5)";
    EXPECT_GT(g / n, b / n + 15.0);
}

// At half the resolution without the upscaler, the composite's edge-adaptive
// filter and the plain bilinear one give different pictures.
TEST_F(CliSceneShaderPictures, TheCompositeEasuSwitchChangesTheReducedScalePicture) {
    // Faint: edges move by a level or two of each channel.
    const double noise = DifferingShare(Shot("full_shadowed"), Shot("full_shadowed_again"), 2);
    EXPECT_GT(DifferingShare(Shot("easu"), Shot("bilinear"), 2), noise + 0.01);
}

// Without the ground plane the debug ground stands in for it; the frustum
// frozen at one camera is drawn as lines seen from another.
TEST_F(CliSceneShaderPictures, TheDebugGroundAndTheFrozenFrustumAreDrawn) {
    EXPECT_TRUE(ContainsAny(*log, "[App] render-test [frustum_captured]: r.debug.frustum 1 -> r.debug.frustum = 1"));
    const double noise = Changed(Shot("full_shadowed"), Shot("full_shadowed_again"));
    EXPECT_GT(Changed(Shot("no_ground"), Shot("debug_ground")), noise + 0.05);
    const double lines = Changed(Shot("aside"), Shot("frustum_aside"));
    EXPECT_GT(lines, noise + 0.002) << "the frustum's edges";
    EXPECT_LT(lines, 0.2) << "lines, not a surface";
}

// The test light spawns its ground and cube once and lights them.
TEST_F(CliSceneShaderPictures, TheSpotLightTestAddsItsLitGroundAndCaster) {
    EXPECT_EQ(CountContaining(*log, "[Rendering] r.spotlight.test - spawned ground + cube caster"), 1u);
    const double noise = Changed(Shot("full_shadowed"), Shot("full_shadowed_again"));
    EXPECT_GT(Changed(Shot("spot_test_off"), Shot("spot_test_on")), noise + 0.01);
}

}  // namespace
