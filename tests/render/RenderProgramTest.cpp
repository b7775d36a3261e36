// ZorvEngine as a user runs it: a game-mode run that writes "--screenshot",
// and the render regression suite against the committed baselines, with the
// validation layer on and no validation message allowed.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iomanip>

#include <nlohmann/json.hpp>

#include "tests/render/RenderSuiteRun.h"
#include "tests/rhi/assets/GltfTestModel.h"

namespace {

using namespace zorv::test;

constexpr const char* kSuiteDir = ZORV_RENDER_SUITE_DIR;

// Baselines are the built lavapipe's (bindless scene shader, the test
// command's default device). Where the system lavapipe's images differ beyond
// the tolerance (materials through the non-bindless shader, older filtering),
// its own are in baselines/system, used when every scenario of the suite has
// one there and the test command names that device.
std::string BaselineDirFor(const nlohmann::json& suite) {
    const std::string common = std::string(kSuiteDir) + "/baselines";
    if (!OnSystemDevice()) return common;
    for (const nlohmann::json& scenario : suite["scenarios"]) {
        if (!fs::exists(common + "/system/" + scenario["name"].get<std::string>() + ".png")) return common;
    }
    return common + "/system";
}

// The committed suite with its folders made absolute: baselines from the
// source tree, captures and diffs inside the workspace.
std::string WriteSuite(const Workspace& ws, const std::string& name,
                       const std::function<void(nlohmann::json&)>& change = {},
                       const std::string& source = "scenarios.json") {
    std::ifstream in(std::string(kSuiteDir) + "/" + source);
    nlohmann::json suite = nlohmann::json::parse(in);
    suite["outputDir"] = (ws.root / "output").string();
    suite["diffDir"] = (ws.root / "diffs").string();
    if (change) change(suite);
    // A change may point the suite at its own baselines.
    if (suite.value("baselineDir", "") == "baselines") suite["baselineDir"] = BaselineDirFor(suite);
    const fs::path path = ws.root / name;
    std::ofstream(path) << suite.dump(2);
    return path.string();
}

struct Pixels : RgbaImage {
    // Mean luma of the rows y0..y1.
    double Luma(int y0, int y1) const {
        double sum = 0.0;
        for (int y = y0; y < y1; ++y)
            for (int x = 0; x < width; ++x) sum += 0.299 * At(x, y)[0] + 0.587 * At(x, y)[1] + 0.114 * At(x, y)[2];
        return sum / (double(y1 - y0) * width);
    }
};

std::string ReadText(const fs::path& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(RenderProgram, GameModeScreenshotShowsSkyGroundAndShapes) {
    RenderWorkspace ws;
    const fs::path shot = ws.root / "out.png";
    const RunResult r = ws.Run({"--game", "--frames=10", "--screenshot=" + shot.string()});
    ASSERT_FALSE(r.timedOut);
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    ExpectNoValidationMessages(r);

    const std::vector<std::string> log = ws.LogMessages(ws.EngineLog());
    std::string missing;
    EXPECT_TRUE(ContainsInOrder(log,
                                {"[Rendering] Vulkan device initialized successfully",
                                 "[Rendering] Descriptor infrastructure created (PBR pipeline)",
                                 "[Rendering] Atmosphere LUTs ready",
                                 "[Rendering] Sky pipeline created successfully",
                                 "[Rendering] White fallback texture created (ID 0)",
                                 "[Rendering] Scene UBOs, light SSBOs, and bone SSBOs created",
                                 "[Rendering] Depth buffer created",
                                 "[Rendering] HDR render target created",
                                 "[Rendering] Composite pipeline created (HDR -> LDR + FXAA)",
                                 "[Rendering] Cube mesh: 24 verts, 36 indices",
                                 "[Rendering] Renderer initialized successfully (indexed PBR vertex format)",
                                 "[Rendering] Renderer initialized (Vulkan)", "[App] Engine initialization complete",
                                 "[App] No scene loaded: default scene with the built-in shapes",
                                 "[Rendering] Captured swapchain to", "[App] --screenshot: wrote",
                                 "[Rendering] Renderer shut down", "[App] Engine shutdown complete"},
                                &missing))
        << "missing or out of order: " << missing;

    // The PNG has the window's size.
    int windowW = 0, windowH = 0;
    for (const std::string& line : log) {
        if (std::sscanf(line.c_str(), "[PAL] Window created: %dx%d", &windowW, &windowH) == 2) break;
    }
    Pixels image;
    ASSERT_TRUE(LoadRgba(shot, image));
    EXPECT_EQ(image.width, windowW);
    EXPECT_EQ(image.height, windowH);

    // Sky above the horizon, a lit ground below it, coloured shapes in between;
    // not a blank or single-colour image.
    const int h = image.height;
    EXPECT_GT(image.Luma(0, h / 10), 100.0);
    const double ground = image.Luma(h * 9 / 10, h);
    EXPECT_GT(ground, 80.0);
    EXPECT_LT(ground, 254.0);
    size_t coloured = 0;
    std::vector<uint32_t> keys;
    for (size_t i = 0; i < image.rgba.size(); i += 4) {
        const int r0 = image.rgba[i], g0 = image.rgba[i + 1], b0 = image.rgba[i + 2];
        if (std::max({r0, g0, b0}) - std::min({r0, g0, b0}) > 40) ++coloured;
        keys.push_back((uint32_t(r0 >> 2) << 12) | (uint32_t(g0 >> 2) << 6) | uint32_t(b0 >> 2));
    }
    std::sort(keys.begin(), keys.end());
    const size_t distinct = size_t(std::unique(keys.begin(), keys.end()) - keys.begin());
    EXPECT_GT(distinct, 500u);
    EXPECT_GT(coloured, size_t(image.width) * image.height / 200);  // the shapes cover a visible part
}

TEST(RenderProgram, RegressionSuitePassesAgainstTheCommittedBaselines) {
    RenderWorkspace ws;
    const std::string suite = WriteSuite(ws, "suite.json");
    const RunResult r = ws.Run({"--render-test=" + suite, "--window=0,0,640,360"});
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    ExpectNoValidationMessages(r);
    const std::vector<std::string> log = ws.LogMessages(ws.EngineLog());
    std::string missing;
    EXPECT_TRUE(ContainsInOrder(log,
                                {"[App] render-test: loaded 3 scenarios from", "[App] render-test summary (3 scenarios, 0 failures):",
                                 "[App]   [shapes_front] PASS (maxDelta=", "[App]   [shapes_low_sun] PASS (maxDelta=",
                                 "[App]   [camera_entity] PASS (maxDelta="},
                                &missing))
        << missing;
    EXPECT_TRUE(fs::exists(ws.root / "output" / "shapes_front.png"));
    EXPECT_TRUE(fs::exists(ws.root / "diffs" / "shapes_front.diff.png"));
}

// The built-in shapes under one sun elevation from in front of the camera and
// from behind it: the flat ground is lit alike in both (its light depends on
// the elevation only), so the ground band below the shapes is darker only
// where the cascades put the shapes' shadows, towards the camera.
TEST(RenderProgram, TheSunCastsCascadedShadowsOntoTheGround) {
    RenderWorkspace ws;
    const std::string suite = WriteSuite(ws, "shadows.json", {}, "shadow_scenarios.json");
    const RunResult r = ws.Run({"--render-test=" + suite, "--window=0,0,640,360"});
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    ExpectNoValidationMessages(r);
    std::string missing;
    EXPECT_TRUE(ContainsInOrder(ws.LogMessages(ws.EngineLog()),
                                {"[Rendering] Shadow pipeline created successfully",
                                 "[Rendering] Shadow maps created (4 cascades, 2048x2048 each)",
                                 "[App]   [sun_shadow_front] PASS (maxDelta=", "[App]   [sun_shadow_behind] PASS (maxDelta="},
                                &missing))
        << missing;
    EXPECT_FALSE(ContainsAny(ws.LogMessages(ws.EngineLog()), "Shadow maps (cascades"));

    Pixels front, behind;
    ASSERT_TRUE(LoadRgba(ws.root / "output" / "sun_shadow_front.png", front));
    ASSERT_TRUE(LoadRgba(ws.root / "output" / "sun_shadow_behind.png", behind));
    ASSERT_EQ(front.width, behind.width);
    ASSERT_EQ(front.height, behind.height);
    auto luma = [](const unsigned char* p) { return 0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2]; };
    size_t band = 0, shadowed = 0, umbra = 0, black = 0, reversed = 0;
    for (int y = front.height * 60 / 100; y < front.height * 75 / 100; ++y) {
        for (int x = 0; x < front.width; ++x, ++band) {
            const double a = luma(front.At(x, y)), b = luma(behind.At(x, y));
            if (a < 0.8 * b) ++shadowed;
            if (a < 0.76 * b) ++umbra;
            if (a < 0.5 * b) ++black;
            if (b < 0.8 * a) ++reversed;
        }
    }
    // A visible part of the band is in shadow. Its core holds only the sky's
    // light: about three quarters of the sunlit ground once tone-mapped, and
    // never black.
    EXPECT_GT(shadowed, band / 25) << shadowed << " of " << band;
    EXPECT_GT(umbra, band / 100) << umbra << " of " << band;
    EXPECT_EQ(black, 0u);
    // With the sun behind the camera the shadows fall away from it, behind the shapes.
    EXPECT_LT(reversed, band / 200) << reversed << " of " << band;
}

// A spot and a point light behind the shapes at night, with and without
// shadows: the shadowed captures match their baselines, and the ground toward
// the camera loses light only where the shapes stand between it and the light.
TEST(RenderProgram, SpotAndPointLightsCastShadowsTowardTheCamera) {
    RenderWorkspace ws;
    const std::string suite = WriteSuite(ws, "local_shadows.json", {}, "local_shadow_scenarios.json");
    const RunResult r = ws.Run({"--render-test=" + suite, "--window=0,0,640,360"});
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    ExpectNoValidationMessages(r);
    std::string missing;
    EXPECT_TRUE(ContainsInOrder(ws.LogMessages(ws.EngineLog()),
                                {"[Rendering] Spot shadow atlas created (16 tiles of 1024x1024), point shadow atlas (24 "
                                 "faces of 512x512)",
                                 "[App]   [spot_shadow] PASS (maxDelta=", "[App]   [spot_unshadowed] PASS (maxDelta=",
                                 "[App]   [point_shadow] PASS (maxDelta=", "[App]   [point_unshadowed] PASS (maxDelta="},
                                &missing))
        << missing;
    EXPECT_FALSE(ContainsAny(ws.LogMessages(ws.EngineLog()), "Spot and point shadow atlases"));

    auto luma = [](const unsigned char* p) { return 0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2]; };
    for (const char* kind : {"spot", "point"}) {
        Pixels shadowed, open;
        ASSERT_TRUE(LoadRgba(ws.root / "output" / (std::string(kind) + "_shadow.png"), shadowed));
        ASSERT_TRUE(LoadRgba(ws.root / "output" / (std::string(kind) + "_unshadowed.png"), open));
        ASSERT_EQ(shadowed.width, open.width);
        size_t band = 0, darker = 0, brighter = 0;
        for (int y = open.height * 58 / 100; y < open.height * 80 / 100; ++y) {
            for (int x = open.width / 4; x < open.width * 3 / 4; ++x, ++band) {
                const double s = luma(shadowed.At(x, y)), o = luma(open.At(x, y));
                if (s < 0.7 * o && o > 40.0) ++darker;
                if (s > o + 2.0) ++brighter;
            }
        }
        EXPECT_GT(darker, band / 50) << kind << ": " << darker << " of " << band;
        EXPECT_EQ(brighter, 0u) << kind << ": a shadow never adds light";
    }
}

// Forty-eight coloured point lights over the ground at night, shaded through
// the cluster lists: every colour's pools reach the picture.
TEST(RenderProgram, ManyPointLightsLightTheGroundThroughTheClusters) {
    RenderWorkspace ws;
    const std::string suite = WriteSuite(ws, "clusters.json", {}, "cluster_scenarios.json");
    const RunResult r = ws.Run({"--render-test=" + suite, "--window=0,0,640,360"});
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    ExpectNoValidationMessages(r);
    EXPECT_TRUE(ContainsAny(ws.LogMessages(ws.EngineLog()), "[App]   [clustered_point_lights] PASS (maxDelta="));
    Pixels image;
    ASSERT_TRUE(LoadRgba(ws.root / "output" / "clustered_point_lights.png", image));
    size_t red = 0, green = 0, blue = 0;
    for (int y = image.height / 2; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const unsigned char* p = image.At(x, y);
            if (p[0] > p[1] + 40 && p[0] > p[2] + 15) ++red;
            if (p[1] > 2 * p[0] + 30 && p[1] > p[2] + 40) ++green;
            if (p[2] > 2 * p[0] + 30 && p[2] > p[1] + 30) ++blue;
        }
    }
    const size_t half = size_t(image.width) * image.height / 2;
    EXPECT_GT(red, half / 100) << red;
    EXPECT_GT(green, half / 100) << green;
    EXPECT_GT(blue, half / 100) << blue;
}

// Shapes lit bright by a point light at night, with and without bloom: the
// glow brightens the dark ground around them and darkens nothing.
TEST(RenderProgram, BloomGlowsAroundBrightObjects) {
    RenderWorkspace ws;
    const std::string suite = WriteSuite(ws, "bloom.json", {}, "bloom_scenarios.json");
    const RunResult r = ws.Run({"--render-test=" + suite, "--window=0,0,640,360"});
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    ExpectNoValidationMessages(r);
    std::string missing;
    EXPECT_TRUE(ContainsInOrder(ws.LogMessages(ws.EngineLog()),
                                {"[Rendering] Bloom pyramid online (320x180 \u2192 160x90, 2-mip)",
                                 "[App]   [bloom_bright_light] PASS (maxDelta=", "[App]   [bloom_off_bright_light] PASS (maxDelta="},
                                &missing))
        << missing;
    EXPECT_FALSE(ContainsAny(ws.LogMessages(ws.EngineLog()), "Bloom pyramid: not part of this build yet"));
    Pixels glow, plain;
    ASSERT_TRUE(LoadRgba(ws.root / "output" / "bloom_bright_light.png", glow));
    ASSERT_TRUE(LoadRgba(ws.root / "output" / "bloom_off_bright_light.png", plain));
    auto luma = [](const unsigned char* p) { return 0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2]; };
    size_t halo = 0, darker = 0;
    const size_t total = size_t(glow.width) * glow.height;
    for (int y = 0; y < glow.height; ++y) {
        for (int x = 0; x < glow.width; ++x) {
            const double g = luma(glow.At(x, y)), p = luma(plain.At(x, y));
            if (p < 60.0 && g > p + 15.0) ++halo;
            if (g + 3.0 < p) ++darker;
        }
    }
    EXPECT_GT(halo, total / 400) << halo;
    EXPECT_LT(darker, total / 5000) << darker;
}

// The sky toward the sun at noon and at sunset: both match their baselines,
// and the low sun turns the sky above the horizon far warmer than noon's.
TEST(RenderProgram, TheSkyAtNoonAndAtSunset) {
    RenderWorkspace ws;
    const std::string suite = WriteSuite(ws, "sky.json", {}, "sky_scenarios.json");
    const RunResult r = ws.Run({"--render-test=" + suite, "--window=0,0,640,360"});
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    ExpectNoValidationMessages(r);
    std::string missing;
    EXPECT_TRUE(ContainsInOrder(ws.LogMessages(ws.EngineLog()),
                                {"[App]   [sky_noon] PASS (maxDelta=", "[App]   [sky_sunset] PASS (maxDelta="}, &missing))
        << missing;
    auto warmth = [&](const char* name) {
        Pixels image;
        EXPECT_TRUE(LoadRgba(ws.root / "output" / name, image));
        double red = 0.0, blue = 0.0;
        size_t n = 0;
        for (int y = image.height / 10; y < image.height * 4 / 10; ++y) {
            for (int x = image.width / 2; x < image.width; ++x, ++n) {
                red += image.At(x, y)[0];
                blue += image.At(x, y)[2];
            }
        }
        return (red - blue) / double(std::max<size_t>(n, 1));
    };
    const double noon = warmth("sky_noon.png"), sunset = warmth("sky_sunset.png");
    EXPECT_GT(sunset, noon + 40.0) << "noon " << noon << " sunset " << sunset;
}

// A window of the main widget kinds drawn by the UI overlay over the scene,
// against its baseline; the overlay's start-up lines come first.
TEST(RenderProgram, TheUIOverlayDrawsItsWidgetsOverTheScene) {
    RenderWorkspace ws;
    const std::string suite = WriteSuite(ws, "ui.json", {}, "ui_scenarios.json");
    const RunResult r = ws.Run({"--render-test=" + suite, "--window=0,0,640,360"});
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    ExpectNoValidationMessages(r);
    const std::vector<std::string> log = ws.LogMessages(ws.EngineLog());
    std::string missing;
    EXPECT_TRUE(ContainsInOrder(log,
                                {"[Rendering] UI font: bundled DejaVuSans.ttf", "[Rendering] Font atlas uploaded: 1024x1024",
                                 "[Rendering] UI overlay pipeline created (", "[Rendering] Font and UI pipeline initialized",
                                 "[Editor] Custom Gui framework initialized (dpiScale=1.00)",
                                 "[App] render-test summary (2 scenarios, 0 failures):", "[App]   [ui_widgets] PASS (maxDelta=",
                                 "[App]   [ui_structure] PASS (maxDelta="},
                                &missing))
        << missing;

    // Without the overlay the same scenario is the bare scene: far from the baseline.
    const std::string bare = WriteSuite(ws, "bare.json", [](nlohmann::json& s) {
        s["scenarios"][0].erase("ui");
        s["scenarios"].erase(1);
    }, "ui_scenarios.json");
    const RunResult b = ws.Run({"--render-test=" + bare, "--window=0,0,640,360"});
    EXPECT_NE(b.exitCode, 0);
    EXPECT_TRUE(ContainsInOrder(ws.LogMessages(ws.EngineLog()), {"[App]   [ui_widgets] FAIL"}, &missing)) << missing;
}

// An editor run docks its panels over the frame (the tab bars are drawn by the
// UI overlay) and keeps the layout in the user's data folder between runs; a
// broken layout file gives the default layout back.
TEST(RenderProgram, AnEditorRunDocksItsPanelsAndKeepsTheLayoutBetweenRuns) {
    RenderWorkspace ws;
    // The workspace, not the project browser an editor without a project starts in.
    ReopenWorkspaceProject(ws);
    const fs::path layout = ws.root / "userdata" / "Quarnel" / "editor_dock_layout.json";
    const fs::path shot = ws.root / "editor.png";
    RunResult r = ws.Run({"--frames=5", "--window=0,0,640,360", "--screenshot=" + shot.string()});
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    ExpectNoValidationMessages(r);
    std::string missing;
    EXPECT_TRUE(ContainsInOrder(ws.LogMessages(ws.EngineLog()),
                                {"[Rendering] UI overlay pipeline created (", "[Editor] DockSpace: default layout created",
                                 "[App] --screenshot: wrote"},
                                &missing))
        << missing;
    ASSERT_TRUE(fs::exists(layout));
    EXPECT_NE(ReadText(layout).find("\"World Outliner\""), std::string::npos);
    // The Viewport leaf's tab bar spans the top of the workspace (below the
    // menu bar and the toolbar) in the title-bar grey.
    Pixels image;
    ASSERT_TRUE(LoadRgba(shot, image));
    const unsigned char* bar = image.At(300, 32 + 44 + 13);
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(bar[c], 45, 10) << "channel " << c;

    std::ofstream(layout) << R"({"root":{"id":3,"panels":["Console"]}})";
    r = ws.Run({"--frames=3", "--window=0,0,640,360"});
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_TRUE(ContainsInOrder(ws.LogMessages(ws.EngineLog()), {"[Editor] DockSpace: loaded layout with 4 nodes"}, &missing))
        << missing;
    const std::string kept = ReadText(layout);
    EXPECT_NE(kept.find("\"Console\""), std::string::npos);
    EXPECT_EQ(kept.find("\"Viewport\""), std::string::npos);

    std::ofstream(layout) << "{\"root\": {";
    r = ws.Run({"--frames=3", "--window=0,0,640,360"});
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_TRUE(ContainsInOrder(ws.LogMessages(ws.EngineLog()),
                                {"[Editor] DockSpace: failed to parse layout JSON", "[Editor] DockSpace: default layout created"},
                                &missing))
        << missing;
}

// The camera_entity scenario's own camera looks elsewhere: only a frame drawn
// from its camera entity matches the baseline.
TEST(RenderProgram, ASceneWithACameraEntityIsDrawnFromThatCamera) {
    RenderWorkspace ws;
    const std::string suite = WriteSuite(ws, "nocamera.json", [](nlohmann::json& s) {
        nlohmann::json scenario = s["scenarios"][2];
        scenario.erase("cameraEntity");
        s["scenarios"] = nlohmann::json::array({scenario});
    });
    const RunResult r = ws.Run({"--render-test=" + suite, "--window=0,0,640,360"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(ContainsAny(ws.LogMessages(ws.EngineLog()), "[camera_entity] FAIL \u2014 ")) << r.out;
}

// The model suite: an imported GLB with its embedded texture, and a skinned
// FBX posed part-way through its clip (GPU skinning on a device that has it).
std::string WriteModelSuite(const Workspace& ws, const std::string& name, float skinnedAnimTime) {
    return WriteSuite(
        ws, name,
        [&](nlohmann::json& suite) {
            for (nlohmann::json& scenario : suite["scenarios"]) {
                for (nlohmann::json& model : scenario["models"]) {
                    if (model.contains("animBlueprint")) {
                        model["animBlueprint"] = std::string(kSuiteDir) + "/" + model["animBlueprint"].get<std::string>();
                        scenario["animTime"] = skinnedAnimTime;
                    }
                }
            }
        },
        "asset_scenarios.json");
}

TEST(RenderProgram, ImportedAndSkinnedModelsMatchTheirBaselines) {
    ASSERT_TRUE(fs::exists("/usr/share/assimp/models/FBX/animation_with_skeleton.fbx"))
        << "assimp-testmodels is not installed (tools/bootstrap.sh installs it)";
    RenderWorkspace ws;
    const RunResult r = ws.Run({"--render-test=" + WriteModelSuite(ws, "models.json", 0.5f), "--window=0,0,640,360"});
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    ExpectNoValidationMessages(r);
    std::string missing;
    EXPECT_TRUE(ContainsInOrder(ws.LogMessages(ws.EngineLog()),
                                {"BoxTextured.glb#*0 (211x211, 3 ch)", "BoxTextured.glb' -> mesh 9 (24 verts, 1 submeshes, textured",
                                 "[App]   [model_textured_glb] PASS (maxDelta=",
                                 "[App]   [model_skinned_mid_animation] PASS (maxDelta=",
                                 "[App]   [model_skinned_blueprint_crossfade] PASS (maxDelta="},
                                &missing))
        << missing;

    // The bind pose is not the baseline's pose: the animation reaches the image. The crossfade
    // scenario's blueprint is a quarter into a 2 s transition from a held first frame to the
    // playing clip, so at time 0 its image is the held frame alone and differs from the blend.
    RenderWorkspace still;
    const RunResult s = still.Run({"--render-test=" + WriteModelSuite(still, "models.json", 0.0f), "--window=0,0,640,360"});
    EXPECT_EQ(s.exitCode, 1);
    EXPECT_TRUE(ContainsInOrder(still.LogMessages(still.EngineLog()),
                                {"[App]   [model_textured_glb] PASS (maxDelta=", "[App]   [model_skinned_mid_animation] FAIL",
                                 "[App]   [model_skinned_blueprint_crossfade] FAIL"},
                                &missing))
        << missing;
}

// The skinned model again with CPU skinning forced by its console variable,
// compared against the GPU-skinned scenario's baseline.
TEST(RenderProgram, ForcedCpuSkinningMatchesTheGpuSkinnedBaseline) {
    RenderWorkspace ws;
    const std::string suite = WriteSuite(
        ws, "cpu_skinning.json",
        [&](nlohmann::json& s) {
            const std::string baselines = BaselineDirFor(s);
            nlohmann::json scenario;
            for (const nlohmann::json& candidate : s["scenarios"]) {
                if (candidate["name"] == "model_skinned_mid_animation") scenario = candidate;
            }
            ASSERT_TRUE(scenario.is_object());
            for (nlohmann::json& model : scenario["models"]) {
                model["animBlueprint"] = std::string(kSuiteDir) + "/" + model["animBlueprint"].get<std::string>();
            }
            scenario["name"] = "model_skinned_cpu";
            scenario["commands"] = nlohmann::json::array({"r.skinning.forceCpu 1"});
            scenario["baselinePath"] = baselines + "/model_skinned_mid_animation.png";
            s["scenarios"] = nlohmann::json::array({scenario});
        },
        "asset_scenarios.json");
    const RunResult r = ws.Run({"--render-test=" + suite, "--window=0,0,640,360"});
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    ExpectNoValidationMessages(r);
    const std::vector<std::string> log = ws.LogMessages(ws.EngineLog());
    std::string missing;
    EXPECT_TRUE(ContainsInOrder(log,
                                {"render-test [model_skinned_cpu]: r.skinning.forceCpu 1 -> r.skinning.forceCpu = ",
                                 "[App]   [model_skinned_cpu] PASS (maxDelta="},
                                &missing))
        << missing;
    // Nothing went through the GPU skinning pass.
    EXPECT_FALSE(ContainsAny(log, "Skinned mesh registered"));
}

// A smooth unit sphere as an OBJ with normals: its simplified levels are plainly faceted.
void WriteSphereObj(const fs::path& path, int segments, int rings) {
    std::ofstream out(path);
    // Fixed decimals: the simplified level, and so the image, depends on every digit.
    out << std::fixed << std::setprecision(5);
    for (int r = 0; r <= rings; ++r) {
        const double phi = 3.14159265358979 * r / rings;
        for (int s = 0; s <= segments; ++s) {
            const double theta = 2.0 * 3.14159265358979 * s / segments;
            const double x = std::sin(phi) * std::cos(theta), y = std::cos(phi), z = std::sin(phi) * std::sin(theta);
            out << "v " << x << ' ' << y << ' ' << z << "\nvn " << x << ' ' << y << ' ' << z << '\n';
        }
    }
    const auto at = [&](int r, int s) { return r * (segments + 1) + s + 1; };
    for (int r = 0; r < rings; ++r) {
        for (int s = 0; s < segments; ++s) {
            const int a = at(r, s), b = at(r + 1, s), c = at(r + 1, s + 1), d = at(r, s + 1);
            out << "f " << a << "//" << a << ' ' << b << "//" << b << ' ' << c << "//" << c << '\n';
            out << "f " << a << "//" << a << ' ' << c << "//" << c << ' ' << d << "//" << d << '\n';
        }
    }
}

// Two copies of one sphere whose ".meshsettings" gives it a coarse level: the
// near one covers more of the view than the threshold and draws full detail,
// the far one (scaled up, the group's radius is not) draws the coarse level.
std::string WriteLodSuite(const RenderWorkspace& ws) {
    WriteSphereObj(ws.root / "sphere.obj", 64, 32);
    nlohmann::json scenario{{"name", "lod_switching"},
                            {"cameraPos", {0.0, 1.5, -4.0}},
                            {"cameraYaw", 0.0},
                            {"cameraPitch", 0.1},
                            {"sunElevDeg", 40.0},
                            {"sunAzimDeg", 200.0},
                            {"sunIntensity", 3.0}};
    scenario["models"] = nlohmann::json::array(
        {{{"path", "sphere.obj"}, {"position", {-1.4, 1.2, 0.0}}, {"yawDeg", 0.0}, {"scale", 1.0}},
         {{"path", "sphere.obj"}, {"position", {2.5, 2.0, 8.0}}, {"yawDeg", 0.0}, {"scale", 2.5}}});
    return WriteSuite(ws, "lod.json", [&](nlohmann::json& s) {
        s["scenarios"] = nlohmann::json::array({scenario});
        s["baselineDir"] = "baselines";
    });
}

TEST(RenderProgram, LevelOfDetailSwitchesWithDistance) {
    RenderWorkspace ws;
    const std::string suite = WriteLodSuite(ws);
    std::ofstream(ws.root / "sphere.obj.meshsettings") << R"({"lods": [{"reduction": 0.01, "screenSize": 0.25}]})";
    const RunResult r = ws.Run({"--render-test=" + suite, "--window=0,0,640,360"});
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    ExpectNoValidationMessages(r);
    std::string missing;
    EXPECT_TRUE(ContainsInOrder(ws.LogMessages(ws.EngineLog()),
                                {"BuildRuntimeLODGroup: LOD1 = runtime mesh", "[App]   [lod_switching] PASS (maxDelta="},
                                &missing))
        << missing;

    // Without the coarse level both spheres are smooth: the far one no longer matches.
    RenderWorkspace smooth;
    const RunResult s = smooth.Run({"--render-test=" + WriteLodSuite(smooth), "--window=0,0,640,360"});
    EXPECT_EQ(s.exitCode, 1);
    EXPECT_TRUE(ContainsAny(smooth.LogMessages(smooth.EngineLog()), "[lod_switching] FAIL"));
}

// A cube whose material samples a 64x64 red and white checker of 4-pixel
// squares (an uncompressed TGA), written into the workspace.
void WriteCheckerCube(const fs::path& folder) {
    std::ofstream tga(folder / "checker.tga", std::ios::binary);
    const unsigned char header[18] = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 64, 0, 64, 0, 24, 0};
    tga.write(reinterpret_cast<const char*>(header), sizeof(header));
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            const bool white = ((x / 4) + (y / 4)) % 2 == 0;
            const unsigned char bgr[3] = {white ? (unsigned char)255 : (unsigned char)30,
                                          white ? (unsigned char)255 : (unsigned char)30, 255};
            tga.write(reinterpret_cast<const char*>(bgr), 3);
        }
    }
    std::ofstream(folder / "checker.mtl") << "newmtl checker\nKd 1 1 1\nmap_Kd checker.tga\n";
    std::ofstream obj(folder / "checker.obj");
    obj << "mtllib checker.mtl\nusemtl checker\n";
    for (int i = 0; i < 8; ++i) {
        obj << "v " << ((i & 1) ? "0.5" : "-0.5") << ' ' << ((i & 2) ? "0.5" : "-0.5") << ' ' << ((i & 4) ? "0.5" : "-0.5")
            << '\n';
    }
    obj << "vt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\n";
    // Corners of each face, counter-clockwise seen from outside.
    const int faces[6][4] = {{1, 3, 7, 5}, {2, 6, 8, 4}, {3, 4, 8, 7}, {1, 5, 6, 2}, {5, 7, 8, 6}, {1, 2, 4, 3}};
    for (const auto& f : faces) {
        obj << "f " << f[0] << "/1 " << f[1] << "/2 " << f[2] << "/3 " << f[3] << "/4\n";
    }
}

std::string WriteTexturedSuite(const RenderWorkspace& ws) {
    WriteCheckerCube(ws.root);
    nlohmann::json scenario{{"name", "model_texsettings"},
                            {"cameraPos", {0.0, 1.6, -3.6}},
                            {"cameraYaw", 0.0},
                            {"cameraPitch", 0.2},
                            {"sunElevDeg", 50.0},
                            {"sunAzimDeg", 120.0},
                            {"sunIntensity", 3.0}};
    scenario["models"] = nlohmann::json::array(
        {{{"path", "checker.obj"}, {"position", {0.0, 1.0, -1.5}}, {"yawDeg", 30.0}, {"scale", 1.0}}});
    return WriteSuite(ws, "textured.json", [&](nlohmann::json& s) {
        s["scenarios"] = nlohmann::json::array({scenario});
        s["baselineDir"] = "baselines";
    });
}

// The sidecar limits the checker to 8x8 (its squares average out) and samples
// it without filtering: the image shows that, not the checker.
TEST(RenderProgram, ATexturedModelIsDrawnWithItsTextureSettings) {
    RenderWorkspace ws;
    const std::string suite = WriteTexturedSuite(ws);
    std::ofstream(ws.root / "checker.tga.texsettings")
        << R"({"filter": "nearest", "wrap": "clamp", "maxSize": 8, "generateMips": false, "srgb": "on"})";
    const RunResult r = ws.Run({"--render-test=" + suite, "--window=0,0,640,360"});
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    ExpectNoValidationMessages(r);
    std::string missing;
    EXPECT_TRUE(ContainsInOrder(ws.LogMessages(ws.EngineLog()),
                                {"checker.tga (8x8) -> ID ", "[App]   [model_texsettings] PASS (maxDelta="}, &missing))
        << missing;

    // The same model without the sidecar shows its checker and fails the baseline.
    RenderWorkspace plain;
    const RunResult p = plain.Run({"--render-test=" + WriteTexturedSuite(plain), "--window=0,0,640,360"});
    EXPECT_EQ(p.exitCode, 1);
    const std::vector<std::string> log = plain.LogMessages(plain.EngineLog());
    EXPECT_TRUE(ContainsAny(log, "checker.tga (64x64) -> ID "));
    EXPECT_TRUE(ContainsAny(log, "[model_texsettings] FAIL"));
}

// A glTF quad that lies on the model's +z side, high above the default scene
// and seen from +x: drawn the right way round it is on the left of the image
// (a right-handed viewer there sees +z on its left), mirrored on the right.
TEST(RenderProgram, ARightHandedModelIsDrawnTheRightWayRound) {
    RenderWorkspace ws;
    zorv::test::WriteMarkerGltf(ws.root / "marker.gltf");
    nlohmann::json scenario{{"name", "model_handedness"},
                            {"cameraPos", {4.0, 30.5, 0.0}},
                            {"cameraYaw", -1.5707963},
                            {"cameraPitch", 0.0},
                            {"sunElevDeg", 50.0},
                            {"sunAzimDeg", 0.0},
                            {"sunIntensity", 3.0}};
    scenario["models"] =
        nlohmann::json::array({{{"path", "marker.gltf"}, {"position", {0.0, 30.0, 0.0}}, {"yawDeg", 0.0}, {"scale", 1.0}}});
    const std::string suite = WriteSuite(ws, "handedness.json", [&](nlohmann::json& s) {
        s["scenarios"] = nlohmann::json::array({scenario});
        s["baselineDir"] = "baselines";
    });
    const RunResult r = ws.Run({"--render-test=" + suite, "--window=0,0,640,360"});
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    ExpectNoValidationMessages(r);
    EXPECT_TRUE(ContainsAny(ws.LogMessages(ws.EngineLog()), "[App]   [model_handedness] PASS (maxDelta="));

    Pixels image;
    ASSERT_TRUE(LoadRgba(ws.root / "output" / "model_handedness.png", image));
    // The marker is the only dark or red thing against the sky (the ground is far
    // below), drawn in its material's red.
    double sumX = 0.0;
    size_t marker = 0;
    for (int y = 0; y < image.height * 9 / 10; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const unsigned char* p = image.At(x, y);
            if (0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2] < 60.0 || (p[0] > 90 && p[0] > 2 * p[1])) {
                sumX += x;
                ++marker;
            }
        }
    }
    ASSERT_GT(marker, size_t(image.width) * image.height / 100) << "the marker is not in view";
    EXPECT_LT(sumX / double(marker), image.width * 0.45) << "the model is drawn mirrored";
}

TEST(RenderProgram, ChangedSceneFailsWithPerPixelNumbers) {
    RenderWorkspace ws;
    // Same capture name and baseline, but the sun moved.
    const std::string suite = WriteSuite(ws, "changed.json", [](nlohmann::json& s) {
        s["scenarios"][0]["sunElevDeg"] = 20.0;
        s["scenarios"][0]["sunAzimDeg"] = 250.0;
        while (s["scenarios"].size() > 1) s["scenarios"].erase(1);
    });
    const RunResult r = ws.Run({"--render-test=" + suite, "--window=0,0,640,360"});
    EXPECT_EQ(r.exitCode, 1);
    const std::vector<std::string> log = ws.LogMessages(ws.EngineLog());
    bool failLine = false;
    for (const std::string& line : log) {
        if (line.find("[shapes_front] FAIL \u2014 ") != std::string::npos &&
            line.find("% pixels differ (limit 0.500000%), max delta ") != std::string::npos) {
            failLine = true;
        }
    }
    EXPECT_TRUE(failLine) << r.out;
    EXPECT_TRUE(ContainsAny(log, "render-test summary (1 scenarios, 1 failures):"));
    EXPECT_TRUE(fs::exists(ws.root / "diffs" / "shapes_front.diff.png"));
}

TEST(RenderProgram, MissingBaselineFailsUnlessAccepted) {
    RenderWorkspace ws;
    const std::string suite = WriteSuite(ws, "nobase.json", [&](nlohmann::json& s) {
        s["baselineDir"] = (ws.root / "no-baselines").string();
        while (s["scenarios"].size() > 1) s["scenarios"].erase(1);
    });
    RunResult r = ws.Run({"--render-test=" + suite, "--window=0,0,640,360"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(ContainsAny(ws.LogMessages(ws.EngineLog()), "[shapes_front] FAIL \u2014 baseline missing: "));
    r = ws.Run({"--render-test=" + suite, "--window=0,0,640,360", "--render-test-accept"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_TRUE(ContainsAny(ws.LogMessages(ws.EngineLog()), "[shapes_front] no baseline yet \u2014 captured only"));
    // The run never writes baselines.
    EXPECT_FALSE(fs::exists(ws.root / "no-baselines"));
}

}  // namespace

namespace {

TEST(RenderProgram, WithoutAUsableDeviceAnUnattendedRunStopsWithoutAMessageBox) {
    RenderWorkspace ws;
    // No Vulkan driver the loader can find: the device cannot be created.
    const fs::path icd = ws.root / "none.json";
    std::ofstream(icd) << "{}";
    ws.extraEnv["VK_ICD_FILENAMES"] = icd.string();
    ws.extraEnv["VK_DRIVER_FILES"] = icd.string();
    ws.extraEnv.erase("VK_INSTANCE_LAYERS");
    const RunResult r = ws.Run({"--game", "--frames=5"});
    // A message box would wait for a click until the time limit.
    ASSERT_FALSE(r.timedOut);
    EXPECT_EQ(r.exitCode, 1);
    // Without a loadable driver SDL already creates the window without Vulkan support.
    const std::string reason = "No Vulkan driver: the window was created without Vulkan support; cannot start";
    EXPECT_NE(r.err.find(reason), std::string::npos) << r.err;
    EXPECT_TRUE(ContainsAny(ws.LogMessages(ws.EngineLog()), "[Rendering] " + reason));
}

}  // namespace

namespace {

// A design-space point (1920 x 1080, fitted and centred) in the image.
const unsigned char* AtDesign(const Pixels& image, float x, float y) {
    const float scale = std::min(image.width / 1920.0f, image.height / 1080.0f);
    const float ox = (image.width - 1920.0f * scale) / 2.0f, oy = (image.height - 1080.0f * scale) / 2.0f;
    return image.At(int(ox + x * scale), int(oy + y * scale));
}

}  // namespace

// A game run pushes the HUD at start-up and draws it over the frame: the
// health and mana bars, the minimap disc and the crosshair are where the HUD puts them.
TEST(RenderProgram, AGameRunDrawsItsHudOverTheFrame) {
    RenderWorkspace ws;
    const fs::path shot = ws.root / "hud.png";
    const RunResult r = ws.Run({"--game", "--frames=10", "--window=0,0,1280,720", "--screenshot=" + shot.string()});
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    ExpectNoValidationMessages(r);
    std::string missing;
    EXPECT_TRUE(ContainsInOrder(ws.LogMessages(ws.EngineLog()),
                                {"[App] ScreenManager: registering screen id=5", "[App] ScreenManager: registering screen id=6",
                                 "[App] ScreenManager: registering screen id=7", "[App] ScreenManager: registering screen id=0",
                                 "[App] ScreenManager: registering screen id=8", "[App] ScreenManager: pushing screen id=5",
                                 "[App] HUDScreen: entered", "[App] Screen manager initialized (HUD active, ",
                                 "[App] --screenshot: wrote"},
                                &missing))
        << missing;

    Pixels image;
    ASSERT_TRUE(LoadRgba(shot, image));
    const unsigned char* health = AtDesign(image, 170, 40);  // the full health bar: green
    EXPECT_GT(health[1], health[0] + 60);
    EXPECT_GT(health[1], health[2] + 60);
    const unsigned char* mana = AtDesign(image, 170, 80);  // the full mana bar: blue
    EXPECT_GT(mana[2], mana[0] + 80);
    // Inside the disc, below the arrow: dark. The disc is translucent, and the
    // weather's clear noon (sun overhead, no fog) lights the scene behind it.
    const unsigned char* minimap = AtDesign(image, 1785, 190);
    EXPECT_LT(0.299 * minimap[0] + 0.587 * minimap[1] + 0.114 * minimap[2], 90.0);
    // The crosshair's "+" is white somewhere in its box.
    int brightest = 0;
    for (float y = 530; y < 570; y += 1)
        for (float x = 950; x < 980; x += 1) {
            const unsigned char* p = AtDesign(image, x, y);
            brightest = std::max(brightest, std::min({int(p[0]), int(p[1]), int(p[2])}));
        }
    EXPECT_GT(brightest, 230);

    // Scripts reach the same HUD: a hidden health panel leaves the scene there.
    const RunResult hidden = ws.Run({"--game", "--frames=10", "--window=0,0,1280,720", "--screenshot=" + shot.string(),
                                     "--exec=lua zorv.hudShow('health', false);lua zorv.hudShow('Health', false)"});
    ASSERT_EQ(hidden.exitCode, 0) << hidden.out << hidden.err;
    const std::vector<std::string> hiddenLog = ws.LogMessages(ws.EngineLog());
    EXPECT_TRUE(ContainsInOrder(hiddenLog,
                                {"[App] --exec: lua zorv.hudShow('health', false) -> ",
                                 "[App] --exec: lua zorv.hudShow('Health', false) -> error: "},
                                &missing))
        << missing;
    EXPECT_FALSE(ContainsAny(hiddenLog, "hudShow('health', false) -> error"));
    ASSERT_TRUE(LoadRgba(shot, image));
    const unsigned char* gone = AtDesign(image, 170, 40);
    EXPECT_FALSE(gone[1] > gone[0] + 60 && gone[1] > gone[2] + 60) << int(gone[0]) << " " << int(gone[1]) << " " << int(gone[2]);
    const unsigned char* kept = AtDesign(image, 170, 80);
    EXPECT_GT(kept[2], kept[0] + 80);
}

namespace {

int Luma(const unsigned char* p) { return (299 * p[0] + 587 * p[1] + 114 * p[2]) / 1000; }

// The brightest channel minimum (white-ish) and luma in a design-space box.
int BrightestIn(const Pixels& image, float x0, float y0, float x1, float y1) {
    int best = 0;
    for (float y = y0; y < y1; y += 1)
        for (float x = x0; x < x1; x += 1) best = std::max(best, Luma(AtDesign(image, x, y)));
    return best;
}

}  // namespace

// The console opens the save and load screen over the HUD: its backdrop, the
// card with the title, eight slot rows (the one just saved shows its scene
// text) and the button row, where the screen puts them.
TEST(RenderProgram, TheConsoleOpensTheSaveAndLoadScreenOverTheHud) {
    RenderWorkspace ws;
    const fs::path shot = ws.root / "saveload.png";
    const RunResult r = ws.Run({"--game", "--frames=12", "--window=0,0,1280,720", "--screenshot=" + shot.string(),
                                "--exec=create_entity Hero;save slot2;screen.saveload load"});
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    ExpectNoValidationMessages(r);
    std::string missing;
    EXPECT_TRUE(ContainsInOrder(ws.LogMessages(ws.EngineLog()),
                                {"[App] ScreenManager: registering screen id=9", "[App] ScreenManager: registering screen id=10",
                                 "[App] ScreenManager: registering screen id=11",
                                 "[App] Screen manager initialized (HUD active, 8 screens registered)",
                                 "[App] --exec: save slot2 -> saved 'slot2'", "[App] ScreenManager: pushing screen id=9",
                                 "[App] SaveLoadScreen: entered (mode=Load)",
                                 "[App] --exec: screen.saveload load -> opened save/load (mode=load)",
                                 "[App] --screenshot: wrote"},
                                &missing))
        << missing;
    EXPECT_TRUE(fs::exists(ws.root / "bin" / "Saved" / "SaveGames" / "slot2.sav"));

    Pixels image;
    ASSERT_TRUE(LoadRgba(shot, image));
    // The backdrop covers the HUD: no green health bar at its place.
    const unsigned char* backdrop = AtDesign(image, 170, 40);
    EXPECT_LT(Luma(backdrop), 40);
    EXPECT_FALSE(backdrop[1] > backdrop[0] + 60);
    // Beside the card the bright ground is dimmed by the backdrop; the card itself is dark and bluish.
    EXPECT_LT(Luma(AtDesign(image, 100, 900)), 90);
    const unsigned char* card = AtDesign(image, 215, 540);
    EXPECT_LT(Luma(card), 45);
    EXPECT_GT(card[2], card[0]);
    // "LOAD GAME" in white at the top of the card's column.
    EXPECT_GT(BrightestIn(image, 230, 90, 520, 140), 200);
    // The saved slot (the third row) shows "Saved game" in its second column; an empty row has nothing there.
    const int saved = BrightestIn(image, 606, 472, 800, 497);
    const int empty = BrightestIn(image, 606, 509, 800, 534);
    EXPECT_GT(saved, empty + 60) << saved << " " << empty;
    // The three buttons: grey blocks with their labels, along the bottom of the card.
    for (float x : {300.0f, 780.0f, 1260.0f}) {
        const unsigned char* button = AtDesign(image, x, 720);
        EXPECT_GT(Luma(button), Luma(card) + 20) << x;
        EXPECT_NEAR(button[0], button[2], 12) << x;
    }
    EXPECT_GT(BrightestIn(image, 400, 830, 530, 860), 200);  // "Load", centred in the first button
}

// A project script shows a widget file over the game: its panel is drawn where
// the file puts it, over the HUD's frame, and its bar shows the bound value.
TEST(RenderProgram, AScriptShownWidgetFileDrawsOverTheGame) {
    RenderWorkspace ws;
    const fs::path project = ws.root / "projects" / "Shown";
    fs::create_directories(project / "Scenes");
    fs::create_directories(project / "Scripts");
    fs::create_directories(project / "UI");
    std::ofstream(project / "Shown.zorvproj") << R"({"name": "Shown", "settings": {"startupScene": "Scenes/Main.json"}})";
    std::ofstream(project / "Scenes" / "Main.json") << R"({"version": 2, "entities": [
      {"id": 0, "Name": "Overlay", "Transform": {"position": [0, 0, 0], "rotation": [1, 0, 0, 0], "scale": [1, 1, 1]},
       "Script": {"path": "Scripts/Overlay.lua"}}]})";
    std::ofstream(project / "UI" / "Overlay.zorvwidget")
        << R"({"type": "widget", "root": {"name": "Root", "kind": 0, "bounds": [0, 0, 1920, 1080], "children": [
              {"name": "Banner", "kind": 0, "bounds": [660, 400, 600, 120], "panelBg": [0.9, 0.1, 0.1, 1]},
              {"name": "Bar", "kind": 4, "bounds": [660, 600, 600, 40], "progressBarColor": [0.1, 0.2, 1, 1],
               "progressBgColor": [1, 1, 0, 1], "bindings": {"value": "{{ Player.health }}"}}]}})";
    std::ofstream(project / "Scripts" / "Overlay.lua") << R"(return {
  OnCreate = function(e)
    zorv.setWidgetValue('Player.health', 0.25)
    zorv.log('overlay ' .. tostring(zorv.showWidget('UI/Overlay.zorvwidget')))
  end,
})";
    const fs::path shot = ws.root / "widget.png";
    const RunResult r = ws.Run({"--game", "--frames=10", "--window=0,0,1280,720", "--project=projects/Shown/Shown.zorvproj",
                                "--screenshot=" + shot.string()});
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    ExpectNoValidationMessages(r);
    std::string missing;
    EXPECT_TRUE(ContainsInOrder(ws.LogMessages(ws.EngineLog()), {"[Scripting] [Lua] overlay true", "[App] --screenshot: wrote"},
                                &missing))
        << missing;
    Pixels image;
    ASSERT_TRUE(LoadRgba(shot, image));
    const unsigned char* banner = AtDesign(image, 960, 460);
    EXPECT_GT(banner[0], banner[1] + 120);
    EXPECT_GT(banner[0], banner[2] + 120);
    EXPECT_FALSE(AtDesign(image, 640, 460)[0] > AtDesign(image, 640, 460)[1] + 120);  // only inside its bounds
    // A quarter of the bar is filled (blue), the rest shows its yellow background.
    const unsigned char* filled = AtDesign(image, 700, 620);
    EXPECT_GT(filled[2], filled[0] + 120);
    const unsigned char* rest = AtDesign(image, 900, 620);
    EXPECT_GT(rest[1], rest[2] + 120);
    EXPECT_GT(rest[0], rest[2] + 120);
    // The HUD still draws under the layer.
    const unsigned char* health = AtDesign(image, 170, 40);
    EXPECT_GT(health[1], health[0] + 60);
}

namespace {

// A game run whose one --exec line is a Lua call that pushes one of the
// engine's own menus (`id`) over the HUD; false when the run or its screenshot failed.
bool ShowMenuOverHud(const std::string& call, int id, const char* file, Pixels& image) {
    RenderWorkspace ws;
    const fs::path shot = ws.root / file;
    const RunResult r = ws.Run({"--game", "--frames=10", "--window=0,0,1280,720", "--screenshot=" + shot.string(),
                                "--exec=lua " + call});
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    if (r.exitCode != 0) return false;
    ExpectNoValidationMessages(r);
    std::string missing;
    EXPECT_TRUE(ContainsInOrder(ws.LogMessages(ws.EngineLog()),
                                {"[App] Screen manager initialized (HUD active, ",
                                 "[App] ScreenManager: registering screen id=" + std::to_string(id),
                                 "[App] ScreenManager: pushing screen id=" + std::to_string(id), "[App] --exec: lua " + call + " -> ",
                                 "[App] --screenshot: wrote"},
                                &missing))
        << missing;
    return LoadRgba(shot, image);
}

// The menu hides the HUD, its gold title lies between x0 and x1 around y 250,
// and the first row (at selectedY) is tinted gold where the row at plainY is not.
void ExpectMenuOverHud(const Pixels& image, float titleX0, float titleX1, float selectedY, float plainY) {
    // The HUD's health bar is covered: no green, and dark under the near-opaque
    // backdrop (the clear-noon scene behind it is bright).
    const unsigned char* health = AtDesign(image, 170, 40);
    EXPECT_FALSE(health[1] > health[0] + 60 && health[1] > health[2] + 60);
    EXPECT_LT(Luma(health), 80.0f);
    int gold = 0;
    for (float y = 200; y < 300; y += 2)
        for (float x = titleX0; x < titleX1; x += 2) {
            const unsigned char* p = AtDesign(image, x, y);
            if (p[0] > 180 && p[1] > 150 && p[2] < 140) ++gold;
        }
    EXPECT_GT(gold, 20);
    const unsigned char* selected = AtDesign(image, 700, selectedY);
    const unsigned char* plain = AtDesign(image, 700, plainY);
    EXPECT_GT(int(selected[0]), int(plain[0]) + 15);
    EXPECT_GT(int(selected[0]), int(selected[2]) + 10);
}

}  // namespace

// "zorv.settingsMenu" from an --exec line pushes the settings menu over the HUD:
// "SETTINGS" in gold around (960, 240); seven rows from y 318, 80 apart.
TEST(RenderProgram, TheSettingsMenuDrawsOverTheHudFromAnExecLine) {
    Pixels image;
    ASSERT_TRUE(ShowMenuOverHud("zorv.settingsMenu()", 62, "settings.png", image));
    ExpectMenuOverHud(image, 760, 1160, 322, 482);
}

// A ring of models around the camera, half of them outside the view: culled on
// the GPU (where the device's scene shader allows it) and on the CPU, the two
// captures are the same image and each matches its baseline.
TEST(RenderProgram, GpuCulledInstancesGiveTheCpuCulledImage) {
    RenderWorkspace ws;
    const std::string suite = WriteSuite(ws, "cull.json", {}, "cull_scenarios.json");
    const RunResult r = ws.Run({"--render-test=" + suite, "--window=0,0,640,360"});
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    ExpectNoValidationMessages(r);
    std::string missing;
    EXPECT_TRUE(ContainsInOrder(ws.LogMessages(ws.EngineLog()),
                                {"[Rendering] GPU cull pipeline online",
                                 "[App] render-test [cull_gpu_instances]: r.cull 1 -> r.cull = 1",
                                 "[App]   [cull_gpu_instances] PASS (maxDelta=",
                                 "[App]   [cull_cpu_instances] PASS (maxDelta="},
                                &missing))
        << missing;
    Pixels gpu, cpu;
    ASSERT_TRUE(LoadRgba(ws.root / "output" / "cull_gpu_instances.png", gpu));
    ASSERT_TRUE(LoadRgba(ws.root / "output" / "cull_cpu_instances.png", cpu));
    EXPECT_TRUE(gpu.rgba == cpu.rgba);
}

// A field of 4096 particles simulated and drawn on the GPU over the default
// scene, seeded and steered through the console, against its baseline.
TEST(RenderProgram, AFieldOfGpuParticlesMatchesItsBaseline) {
    RenderWorkspace ws;
    const std::string suite = WriteSuite(ws, "particles.json", {}, "particle_scenarios.json");
    const RunResult r = ws.Run({"--render-test=" + suite, "--window=0,0,640,360"});
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    ExpectNoValidationMessages(r);
    std::string missing;
    EXPECT_TRUE(ContainsInOrder(ws.LogMessages(ws.EngineLog()),
                                {"[Rendering] GPU particles ready (pool 4096 particles)",
                                 "[App] render-test [gpu_particle_field]: r.particles.shape 2 3 0.1 1 -> r.particles.shape = 2",
                                 "[App] render-test [gpu_particle_field]: r.particles.gpu 4096 -> r.particles.gpu: 4096 particle(s)",
                                 "[App]   [gpu_particle_field] PASS (maxDelta="},
                                &missing))
        << missing;
}

// A smooth metallic sphere between a red and a blue wall, lit by a probe
// captured at its centre: against its baseline, and (where the scene shader
// takes per-object metalness) red on its side toward the red wall, blue on
// the side toward the blue one.
TEST(RenderProgram, AReflectiveSphereIsLitByACapturedProbe) {
    RenderWorkspace ws;
    const std::string suite = WriteSuite(ws, "probes.json", {}, "probe_scenarios.json");
    const RunResult r = ws.Run({"--render-test=" + suite, "--window=0,0,640,360"});
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    ExpectNoValidationMessages(r);
    std::string missing;
    EXPECT_TRUE(ContainsInOrder(ws.LogMessages(ws.EngineLog()),
                                {"[Rendering] Reflection probes ready (256x256 R16G16B16A16, 4 probes \u00d7 6 faces \u00d7 7 mips)",
                                 "[App] render-test [probe_reflective_sphere]: r.reflection.probe 1 -> r.reflection.probe = 1",
                                 "[Rendering] Reflection probes captured (1 probes \u00d7 6 faces, drawing ground)",
                                 "[App]   [probe_reflective_sphere] PASS (maxDelta="},
                                &missing))
        << missing;
    if (OnSystemDevice()) return;  // the non-bindless shader draws every surface dielectric
    Pixels image;
    ASSERT_TRUE(LoadRgba(ws.root / "output" / "probe_reflective_sphere.png", image));
    const unsigned char* left = image.At(276, 190);
    const unsigned char* right = image.At(360, 190);
    EXPECT_GT(left[0], 2 * left[1]);
    EXPECT_GT(left[0], 2 * left[2]);
    EXPECT_GT(right[2], 2 * right[0]);
}

// "zorv.voiceMenu" from an --exec line pushes the voice menu over the HUD:
// "VOICE" in gold, the microphone status line in blue under it and nine rows
// squeezed in from y 350, about 69 apart.
TEST(RenderProgram, TheVoiceMenuDrawsOverTheHudFromAnExecLine) {
    Pixels image;
    ASSERT_TRUE(ShowMenuOverHud("zorv.voiceMenu()", 63, "voice.png", image));
    ExpectMenuOverHud(image, 810, 1110, 362, 500);
    // "This game does not use voice chat" in pale blue around y 345.
    int blue = 0;
    for (float y = 330; y < 362; y += 1)
        for (float x = 660; x < 1260; x += 2) {
            const unsigned char* p = AtDesign(image, x, y);
            if (p[2] > 140 && p[2] > p[0] + 30) ++blue;
        }
    EXPECT_GT(blue, 20);
}

// The procedural landscape: a heightmap with grass, dirt, rock and snow
// weights drawn through the terrain pipeline, against its baseline.
TEST(RenderProgram, TheTestLandscapeFromAHeightmapWithSplatLayersMatchesItsBaseline) {
    RenderWorkspace ws;
    const std::string suite = WriteSuite(ws, "terrain.json", {}, "terrain_scenarios.json");
    const RunResult r = ws.Run({"--render-test=" + suite, "--window=0,0,640,360"});
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    ExpectNoValidationMessages(r);
    std::string missing;
    EXPECT_TRUE(ContainsInOrder(ws.LogMessages(ws.EngineLog()),
                                {"[Rendering] Terrain pipeline created (RVT feedback active)",
                                 "[App] render-test [terrain_test_landscape]: r.terrain.test 1 -> r.terrain.test = 1",
                                 "[Rendering] r.terrain.test - built 129x129 test landscape (16641 verts, 98304 indices)",
                                 "[Rendering] Terrain mesh uploaded: 16641 verts, 98304 indices",
                                 "[App]   [terrain_test_landscape] PASS (maxDelta="},
                                &missing))
        << missing;
}

// The same landscape close up, once through the runtime virtual texture
// (pages requested by the terrain's feedback, produced into the atlas and
// sampled through the page table) and once from its splat map: each against
// its baseline, and the two alike within quantisation.
TEST(RenderProgram, TheLandscapeThroughTheVirtualTextureLooksLikeItsSplatMap) {
    RenderWorkspace ws;
    const std::string suite = WriteSuite(ws, "rvt.json", {}, "rvt_scenarios.json");
    const RunResult r = ws.Run({"--render-test=" + suite, "--window=0,0,640,360"});
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    ExpectNoValidationMessages(r);
    const std::vector<std::string> log = ws.LogMessages(ws.EngineLog());
    std::string missing;
    EXPECT_TRUE(ContainsInOrder(log,
                                {"[Rendering] RVT GPU atlas ready (4096^2 RGBA8 = 64 MB, 1024 slots).",
                                 "[Rendering] RVT feedback ready (640x360 RGBA8 = 900 KB image + 2-deep staging ring).",
                                 "[Rendering] Terrain pipeline created (RVT feedback active)",
                                 "[App] render-test [terrain_rvt_landscape]: r.rvt.enabled 1 -> r.rvt.enabled = 1",
                                 "[Rendering] Captured swapchain to",
                                 "[App]   [terrain_rvt_landscape] PASS (maxDelta=",
                                 "[App]   [terrain_splat_landscape] PASS (maxDelta="},
                                &missing))
        << missing;
    // Pages became resident before the capture: the image was sampled from the atlas.
    uint32_t residentAtCapture = 0;
    for (const std::string& line : log) {
        if (line.rfind("[Rendering] Captured swapchain to", 0) == 0) break;
        const size_t at = line.find("RVT visualize: resident=");
        if (at != std::string::npos) residentAtCapture = std::stoul(line.substr(at + 24));
    }
    EXPECT_GT(residentAtCapture, 100u);
    EXPECT_LT(residentAtCapture, 1024u) << "the view needs more pages than the atlas holds";
    Pixels through, direct;
    ASSERT_TRUE(LoadRgba(ws.root / "output" / "terrain_rvt_landscape.png", through));
    ASSERT_TRUE(LoadRgba(ws.root / "output" / "terrain_splat_landscape.png", direct));
    ASSERT_EQ(through.rgba.size(), direct.rgba.size());
    int maxDelta = 0;
    size_t over = 0;
    double sum = 0.0;
    for (size_t i = 0; i < through.rgba.size(); i += 4) {
        int pixel = 0;
        for (int c = 0; c < 3; ++c) pixel = std::max(pixel, std::abs(int(through.rgba[i + c]) - int(direct.rgba[i + c])));
        maxDelta = std::max(maxDelta, pixel);
        over += pixel > 8 ? 1 : 0;
        sum += pixel;
    }
    const size_t pixels = through.rgba.size() / 4;
    EXPECT_LE(maxDelta, 16);
    EXPECT_LT(double(over), 0.005 * double(pixels)) << "max " << maxDelta;
    EXPECT_LT(sum / double(pixels), 1.5);
}

// A scene's landscape reaches the frame: its splat map and mesh are handed to
// the renderer and drawn, grass-green where the splat map says grass.
TEST(RenderProgram, AScenesLandscapeIsDrawnWithItsSplatLayers) {
    RenderWorkspace ws;
    const fs::path project = ws.root / "projects" / "Land";
    fs::create_directories(project / "Scenes");
    std::ofstream(project / "Land.zorvproj") << R"({"name": "Land", "settings": {"startupScene": "Scenes/Land.json"}})";
    nlohmann::json heights = nlohmann::json::array(), grass = nlohmann::json::array(), snow = nlohmann::json::array();
    for (int z = 0; z < 32; ++z) {
        for (int x = 0; x < 32; ++x) {
            heights.push_back(2.0);
            grass.push_back(x < 16 ? 1.0 : 0.0);
            snow.push_back(x < 16 ? 0.0 : 1.0);
        }
    }
    const nlohmann::json scene{{"version", 2},
                               {"landscape",
                                {{"cellsX", 32}, {"cellsZ", 32}, {"cellSize", 2.0}, {"heights", heights},
                                 {"layers", nlohmann::json::array({grass, nlohmann::json::array(), nlohmann::json::array(), snow})}}},
                               {"entities", nlohmann::json::array()}};
    std::ofstream(project / "Scenes" / "Land.json") << scene.dump();
    const fs::path shot = ws.root / "land.png";
    const RunResult r = ws.Run({"--game", "--frames=8", "--window=0,0,640,360", "--project=projects/Land/Land.zorvproj",
                                "--screenshot=" + shot.string()});
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    ExpectNoValidationMessages(r);
    std::string missing;
    EXPECT_TRUE(ContainsInOrder(ws.LogMessages(ws.EngineLog()),
                                {"[Rendering] Terrain pipeline created (RVT feedback active)",
                                 "[App] Landscape 32 x 32 loaded with the scene",
                                 "[Rendering] Terrain mesh uploaded: 1024 verts, 5766 indices", "[App] --screenshot: wrote"},
                                &missing))
        << missing;
    const std::vector<std::string> log = ws.LogMessages(ws.EngineLog());
    EXPECT_EQ(std::count_if(log.begin(), log.end(),
                            [](const std::string& l) { return l.find("Terrain mesh uploaded: ") != std::string::npos; }),
              1);
    Pixels image;
    ASSERT_TRUE(LoadRgba(shot, image));
    size_t green = 0;
    for (size_t i = 0; i < image.rgba.size(); i += 4) {
        const int red = image.rgba[i], g = image.rgba[i + 1], b = image.rgba[i + 2];
        if (g > red + 25 && g > b + 25) ++green;
    }
    EXPECT_GT(green, image.rgba.size() / 4 / 20);
}

// A project script defines a menu and pushes it: the screenshot shows the
// menu's title and its selected first row over a dark backdrop that hides the HUD.
TEST(RenderProgram, AScriptDefinedMenuIsShownOverTheGame) {
    RenderWorkspace ws;
    const fs::path project = ws.root / "projects" / "Menus";
    fs::create_directories(project / "Scenes");
    fs::create_directories(project / "Scripts");
    std::ofstream(project / "Menus.zorvproj") << R"({"name": "Menus", "settings": {"startupScene": "Scenes/Main.json"}})";
    std::ofstream(project / "Scenes" / "Main.json") << R"({"version": 2, "entities": [
      {"id": 0, "Name": "MenuHost", "Transform": {"position": [0, 0, 0], "rotation": [1, 0, 0, 0], "scale": [1, 1, 1]},
       "Script": {"path": "Scripts/Menu.lua"}}]})";
    std::ofstream(project / "Scripts" / "Menu.lua") << R"(return {
  OnCreate = function(e)
    zorv.defineMenu('pause', {title = 'PAUSED', backdrop = 0.95,
      items = {{'Resume', function() zorv.hideMenus() end}, {'Quit', function() zorv.quit() end}}})
    zorv.pushMenu('pause')
    zorv.log('menu shown')
  end,
})";
    const fs::path shot = ws.root / "menu.png";
    const RunResult r = ws.Run({"--game", "--frames=10", "--window=0,0,1280,720", "--project=projects/Menus/Menus.zorvproj",
                                "--screenshot=" + shot.string()});
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    ExpectNoValidationMessages(r);
    std::string missing;
    EXPECT_TRUE(ContainsInOrder(ws.LogMessages(ws.EngineLog()), {"[Scripting] [Lua] menu shown", "[App] --screenshot: wrote"},
                                &missing))
        << missing;
    EXPECT_EQ(r.out.find("zorv.pushMenu"), std::string::npos) << r.out;
    Pixels image;
    ASSERT_TRUE(LoadRgba(shot, image));
    EXPECT_GT(BrightestIn(image, 760, 200, 1160, 280), 150);  // the gold title
    EXPECT_GT(BrightestIn(image, 760, 520, 1160, 580), 200);  // "Resume", selected, in white
    EXPECT_LT(BrightestIn(image, 100, 640, 500, 700), 80);    // the dark backdrop over the sky
    // The opaque menu covers the HUD's health bar.
    const unsigned char* health = AtDesign(image, 170, 40);
    EXPECT_FALSE(health[1] > health[0] + 60);
}

// The "Sparks" system as additive sprites, a ribbon trail with a light emitter
// and three decals on the ground, each stepped by 1/60 s per frame from the
// scenario's start, and the two-jet VFX system on the GPU particle pool,
// against their baselines; a missing effect file fails its
// scenario instead of passing without the effect.
TEST(RenderProgram, SparksARibbonTrailAndDecalsMatchTheirBaselines) {
    RenderWorkspace ws;
    auto absolutePaths = [](nlohmann::json& s) {
        for (nlohmann::json& scenario : s["scenarios"]) {
            if (!scenario.contains("effects")) continue;
            for (nlohmann::json& e : scenario["effects"]) e["path"] = std::string(kSuiteDir) + "/" + e["path"].get<std::string>();
        }
    };
    const std::string suite = WriteSuite(ws, "effects.json", absolutePaths, "effects_scenarios.json");
    const RunResult r = ws.Run({"--render-test=" + suite, "--window=0,0,640,360"});
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    ExpectNoValidationMessages(r);
    std::string missing;
    EXPECT_TRUE(ContainsInOrder(ws.LogMessages(ws.EngineLog()),
                                {"[Rendering] Particle pipeline created",
                                 "[App] render-test [gpu_particles_from_vfx]: r.particles.gpu.vfx.multi -> GPU particles: "
                                 "2-emitter VFX system applied (800 particles)",
                                 "[App]   [vfx_sparks] PASS (maxDelta=", "[App]   [vfx_ribbon_trail] PASS (maxDelta=",
                                 "[App]   [decals_on_ground] PASS (maxDelta=", "[App]   [gpu_particles_from_vfx] PASS (maxDelta="},
                                &missing))
        << missing;

    const std::string broken = WriteSuite(ws, "broken.json", [&](nlohmann::json& s) {
        absolutePaths(s);
        s["scenarios"] = nlohmann::json::array({s["scenarios"][0]});
        s["scenarios"][0]["effects"][0]["path"] = (ws.root / "missing.zorvvfx").string();
    }, "effects_scenarios.json");
    const RunResult b = ws.Run({"--render-test=" + broken, "--window=0,0,640,360"});
    EXPECT_NE(b.exitCode, 0);
    EXPECT_TRUE(ContainsInOrder(ws.LogMessages(ws.EngineLog()), {"[App]   [vfx_sparks] FAIL \u2014 effects not placed"}, &missing))
        << missing;
}

// TAA and upscaling at render scale 0.5: a still camera, one that glides
// sideways and then holds for 48 frames, and one that arrives only on the
// captured frame. All match their baselines without a validation message;
// the held camera's picture has come back to the still one, the one that
// just arrived has not yet.
TEST(RenderProgram, AMovingCameraAtHalfRenderScaleConvergesToTheStillPicture) {
    RenderWorkspace ws;
    const std::string suite = WriteSuite(ws, "upscale.json", {}, "upscale_scenarios.json");
    const RunResult r = ws.Run({"--render-test=" + suite, "--window=0,0,640,360"});
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    ExpectNoValidationMessages(r);
    const std::vector<std::string> log = ws.LogMessages(ws.EngineLog());
    std::string missing;
    EXPECT_TRUE(ContainsInOrder(log,
                                {"[Rendering] Upscale targets ready (640x360 R16G16B16A16_SFLOAT, ping-pong)",
                                 "[App] render-test [upscale_still]: r.renderScale 0.5 -> r.renderScale = 0.500000",
                                 "[App]   [upscale_still] PASS (maxDelta=", "[App]   [upscale_moved_then_held] PASS (maxDelta=",
                                 "[App]   [upscale_just_arrived] PASS (maxDelta="},
                                &missing))
        << missing;
    EXPECT_FALSE(ContainsAny(log, "Upscale targets: not part of this build yet"));
    Pixels still, held, arrived;
    ASSERT_TRUE(LoadRgba(ws.root / "output" / "upscale_still.png", still));
    ASSERT_TRUE(LoadRgba(ws.root / "output" / "upscale_moved_then_held.png", held));
    ASSERT_TRUE(LoadRgba(ws.root / "output" / "upscale_just_arrived.png", arrived));
    ASSERT_EQ(still.width, 640) << "the picture keeps the display size";
    auto difference = [&](const Pixels& other, double& mean) {
        size_t far = 0;
        double sum = 0.0;
        for (size_t i = 0; i < still.rgba.size(); i += 4) {
            int worst = 0;
            for (int c = 0; c < 3; ++c) {
                const int d = std::abs(int(still.rgba[i + c]) - int(other.rgba[i + c]));
                sum += d;
                worst = std::max(worst, d);
            }
            if (worst > 8) ++far;
        }
        mean = sum / (double(still.rgba.size() / 4) * 3.0);
        return double(far) / double(still.rgba.size() / 4);
    };
    double heldMean = 0.0, arrivedMean = 0.0;
    const double heldFar = difference(held, heldMean), arrivedFar = difference(arrived, arrivedMean);
    // Held: back to the still picture within a tenth of a percent of its pixels.
    EXPECT_LT(heldFar, 0.001) << heldFar;
    EXPECT_LT(heldMean, 0.15) << heldMean;
    // Arrived: the glide still shows in the history, so the comparison has something to see.
    EXPECT_GT(arrivedFar, 0.005) << arrivedFar;
    EXPECT_GT(arrivedMean, 0.2) << arrivedMean;
}

namespace {

// A grid fluid simulated on the CPU, its surface extracted by the seven
// compute passes and drawn with the opaque scene, against its baseline.
TEST(RenderProgram, TheTestFluidsGpuExtractedSurfaceMatchesItsBaseline) {
    RenderWorkspace ws;
    const std::string suite = WriteSuite(ws, "fluid.json", {}, "fluid_scenarios.json");
    const RunResult r = ws.Run({"--render-test=" + suite, "--window=0,0,640,360"});
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    ExpectNoValidationMessages(r);
    std::string missing;
    EXPECT_TRUE(ContainsInOrder(ws.LogMessages(ws.EngineLog()),
                                {"[Rendering] Renderer: fluid surface state initialized (NF4 GPU port available)",
                                 "[App] render-test [fluid_surface_test]: r.fluid.test 24 -> r.fluid.test = 24",
                                 "[App]   [fluid_surface_test] PASS (maxDelta="},
                                &missing))
        << missing;
}

}  // namespace

// The rig commands with face point clouds: the r.mh.demo face and a placed
// rig ticked to the middle of its blink, drawn against their baseline.
TEST(RenderProgram, TheRigCommandsDrawFacesAsPointCloudsMatchingTheirBaseline) {
    RenderWorkspace ws;
    fs::create_directories(ws.root / "dh");
    for (const char* file : {"grid.json", "grid_face.json"})
        fs::copy_file(fs::path(kSuiteDir) / "assets" / "digitalhuman" / file, ws.root / "dh" / file);
    const std::string suite = WriteSuite(ws, "digitalhuman.json", {}, "digitalhuman_scenarios.json");
    const RunResult r = ws.Run({"--render-test=" + suite, "--window=0,0,640,360"});
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    ExpectNoValidationMessages(r);
    std::string missing;
    EXPECT_TRUE(ContainsInOrder(ws.LogMessages(ws.EngineLog()),
                                {"[Rendering] DigitalHuman point-cloud pipeline created",
                                 "[App] render-test [digitalhuman_point_clouds]: r.mh.demo 1 -> r.mh.demo = 1",
                                 "[App] render-test [digitalhuman_point_clouds]: r.mh.place dh/grid.json -> placed 'grid' "
                                 "(entity 9, 400 points)",
                                 "[App] render-test [digitalhuman_point_clouds]: r.mh.tick grid 1.0 -> ticked 'grid' by 1s "
                                 "(tick=1)",
                                 "[App] render-test [digitalhuman_point_clouds]: r.mh.list -> 1 registered: grid",
                                 "[Rendering] r.mh.demo \u2014 spawned synthetic face (2000 verts)",
                                 "[App]   [digitalhuman_point_clouds] PASS (maxDelta="},
                                &missing))
        << missing;
}
