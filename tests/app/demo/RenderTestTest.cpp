// The render regression test's configuration loader, path rule, PNG loader
// and image comparison (no device needed).

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/demo/RenderTest.h"
#include "tests/core/CapturedLog.h"
#include "tests/core/TempFolder.h"

namespace {

using namespace zorv::app;
using zorv::test::TempFolder;
using zorv::test::WriteTextFile;

// Makes an opaque image of one colour, four bytes a pixel with no padding between rows, so 10 by
// 10 gives 400 bytes. The width is widened before the multiplication, which keeps a large size
// from wrapping in 32 bits.
std::vector<uint8_t> Solid(uint32_t w, uint32_t h, uint8_t r, uint8_t g, uint8_t b) {
    std::vector<uint8_t> p(size_t(w) * h * 4);
    for (size_t i = 0; i < p.size(); i += 4) {
        p[i] = r;
        p[i + 1] = g;
        p[i + 2] = b;
        p[i + 3] = 255;
    }
    return p;
}

TEST(RenderTestConfig, LoadsKeysResolvesFoldersAndFillsScenarioDefaults) {
    TempFolder dir("rendertest");
    const std::string path = dir / "suite.json";
    // One file holds the variants side by side: a relative, a parent-relative and an absolute
    // folder; commands as a list, a single text and null; and a camera position that is too long,
    // too short or absent.
    WriteTextFile(path, R"({
      "outputDir": "out", "baselineDir": "../base", "diffDir": "/abs/diffs",
      "warmupFrames": 3, "maxPixelDelta": 4.9, "maxPercentDiff": 1.25,
      "scenarios": [
        {"name": "front", "cameraPos": [1, 2, 3, 4], "cameraYaw": 0.5, "commands": ["r.a 1", "r.b 2"]},
        {"name": "single", "commands": "r.only", "cameraPos": [1, 2]},
        {"screenshotName": "x.png", "baselinePath": "rel/x.png", "commands": null}
      ]})");
    RenderTestConfig config;
    std::string error;
    ASSERT_TRUE(LoadRenderTestConfig(path, config, error)) << error;
    // Relative folders start at the folder of the suite file, not at the working directory. The
    // path is tidied by its text alone, so "out" and "../base" need not exist.
    EXPECT_EQ(config.outputDir, (dir.Path() / "out").lexically_normal().string());
    EXPECT_EQ(config.baselineDir, (dir.Path() / "../base").lexically_normal().string());
    EXPECT_EQ(config.diffDir, "/abs/diffs");
    EXPECT_EQ(config.warmupFrames, 3);
    EXPECT_EQ(config.maxPixelDelta, 4);  // an integer key given a fraction is truncated
    EXPECT_FLOAT_EQ(config.maxPercentDiff, 1.25f);
    ASSERT_EQ(config.scenarios.size(), 3u);
    // The file gives four numbers; the first three are used and the fourth is ignored.
    EXPECT_EQ(config.scenarios[0].cameraPos, glm::vec3(1, 2, 3));
    // Without a screenshotName the scenario's name plus ".png" is used.
    EXPECT_EQ(config.scenarios[0].screenshotName, "front.png");
    EXPECT_EQ(config.scenarios[0].commands.size(), 2u);
    // A single text counts as a list of one command.
    EXPECT_EQ(config.scenarios[1].commands, std::vector<std::string>{"r.only"});
    EXPECT_EQ(config.scenarios[1].cameraPos, glm::vec3(0, 2, 5));  // too short: the default stays
    EXPECT_EQ(config.scenarios[2].screenshotName, "x.png");
    EXPECT_EQ(config.scenarios[2].baselinePath, "rel/x.png");  // not resolved
    EXPECT_TRUE(config.scenarios[2].commands.empty());
    EXPECT_FLOAT_EQ(config.scenarios[2].sunElevDeg, 30.0f);
}

TEST(RenderTestConfig, ScenarioModelsResolveAgainstTheSuiteFolder) {
    TempFolder dir("rendertest");
    const std::string path = dir / "suite.json";
    WriteTextFile(path, R"({"scenarios": [
        {"name": "m", "animTime": 0.25, "cameraEntity": {"position": [4, 5, 6], "yawDeg": -30, "pitchDeg": 10},
         "models": [
          {"path": "models/box.glb", "position": [1, 2, 3], "yawDeg": 90, "scale": 2},
          {"path": "/abs/hero.fbx", "animBlueprint": "anim/hero.zorvanimbp"}]},
        {"name": "none"}]})");
    RenderTestConfig config;
    std::string error;
    ASSERT_TRUE(LoadRenderTestConfig(path, config, error)) << error;
    ASSERT_EQ(config.scenarios.size(), 2u);
    const RenderTestScenario& s = config.scenarios[0];
    EXPECT_FLOAT_EQ(s.animTime, 0.25f);
    ASSERT_EQ(s.models.size(), 2u);
    // Model paths follow the same rule as the suite's folders: relative ones start at the suite
    // file, absolute ones stay as they are.
    EXPECT_EQ(s.models[0].path, (dir.Path() / "models/box.glb").lexically_normal().string());
    EXPECT_EQ(s.models[0].position, glm::vec3(1, 2, 3));
    EXPECT_FLOAT_EQ(s.models[0].yawDeg, 90.0f);
    EXPECT_FLOAT_EQ(s.models[0].scale, 2.0f);
    // A blueprint that is not given must stay empty. Joining an empty path to the suite folder
    // would yield the folder itself and look like a blueprint.
    EXPECT_TRUE(s.models[0].animBlueprint.empty());
    EXPECT_EQ(s.models[1].path, "/abs/hero.fbx");
    EXPECT_EQ(s.models[1].animBlueprint, (dir.Path() / "anim/hero.zorvanimbp").lexically_normal().string());
    EXPECT_FLOAT_EQ(s.models[1].scale, 1.0f);
    EXPECT_TRUE(config.scenarios[1].models.empty());
    EXPECT_FLOAT_EQ(config.scenarios[1].animTime, 0.0f);
    // A camera entity only where the scenario names one; its field of view defaults to 60.
    ASSERT_TRUE(s.cameraEntity.present);
    EXPECT_EQ(s.cameraEntity.position, glm::vec3(4, 5, 6));
    EXPECT_FLOAT_EQ(s.cameraEntity.yawDeg, -30.0f);
    EXPECT_FLOAT_EQ(s.cameraEntity.pitchDeg, 10.0f);
    EXPECT_FLOAT_EQ(s.cameraEntity.fovDeg, 60.0f);
    EXPECT_FALSE(config.scenarios[1].cameraEntity.present);
}

TEST(RenderTestConfig, RefusesBrokenFiles) {
    TempFolder dir("rendertest");
    struct Case {
        const char* text;
        const char* error;
    };
    // Each error text is only a part of the message. A scenarios value of the wrong shape counts
    // as missing, a wrong type inside a scenario is refused and not replaced by a default, and the
    // frame limits hold for the suite as well as for each scenario.
    const Case cases[] = {
        {"[1, 2]", "scenarios array missing"},
        {R"({"outputDir": "x"})", "scenarios array missing"},
        {R"({"scenarios": {}})", "scenarios array missing"},
        {"{not json", "JSON parse error: "},
        {R"({"scenarios": [{"cameraYaw": "left"}]})", "type must be number"},
        {R"({"scenarios": [{"commands": [1]}]})", "type must be string"},
        {R"({"scenarios": [{"models": [{"path": "a.glb", "scale": "big"}]}]})", "type must be number"},
        {R"({"scenarios": [{"models": [{"path": 7}]}]})", "type must be string"},
        // Counts that would run for ever.
        {R"({"warmupFrames": -1, "scenarios": []})", "warmupFrames -1 out of range (0 to 10000)"},
        {R"({"scenarios": [{"name": "a", "warmupFrames": -8}]})", "scenario 'a': warmupFrames -8 out of range (0 to 10000)"},
        {R"({"scenarios": [{"warmupFrames": 10001}]})", "scenario '': warmupFrames 10001 out of range"},
    };
    for (const Case& c : cases) {
        const std::string path = dir / "bad.json";
        WriteTextFile(path, c.text);
        // New for each case, so that an error text left by the case before cannot satisfy the
        // search below.
        RenderTestConfig config;
        std::string error;
        EXPECT_FALSE(LoadRenderTestConfig(path, config, error)) << c.text;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.text << " -> " << error;
    }
    RenderTestConfig config;
    std::string error;
    EXPECT_FALSE(LoadRenderTestConfig(dir / "missing.json", config, error));
    EXPECT_EQ(error, "Could not open " + (dir / "missing.json"));
    // An empty scenario list is a valid (empty) suite; a nameless scenario captures to ".png".
    WriteTextFile(dir / "empty.json", R"({"scenarios": [{}]})");
    // Uses the config and error of the failed load above, so a load must also work on objects that
    // have been through a failure.
    ASSERT_TRUE(LoadRenderTestConfig(dir / "empty.json", config, error));
    EXPECT_EQ(config.scenarios[0].screenshotName, ".png");
}

TEST(RenderTestCompare, CountsPixelsAboveTheDeltaAndWritesTheDiff) {
    TempFolder dir("rendertest");
    const uint32_t w = 10, h = 10;
    const std::vector<uint8_t> base = Solid(w, h, 100, 100, 100);
    struct Case {
        int changed;       // pixels changed
        int delta;         // on the green channel
        float limit;       // percent
        bool passed;
        uint32_t counted;
    };
    // The image has 100 pixels, so one pixel is one percent and the count can be read as the
    // percentage: 5 counted pixels pass a limit of 5.0 and 6 do not.
    const Case cases[] = {
        {0, 0, 0.0f, true, 0},      // identical: passes even with no tolerance
        {5, 8, 0.0f, true, 0},      // a delta equal to maxPixelDelta is not counted
        {5, 9, 5.0f, true, 5},      // exactly at the limit passes
        {6, 9, 5.0f, false, 6},
        {1, 100, 0.5f, false, 1},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> cur = base;
        // Green is the second byte of a pixel. The changes start at pixel 0 and reach six pixels
        // at most, so pixel 0 is a changed one whenever there is a change, and the last pixel
        // never is. The checks on the diff image rely on both.
        for (int i = 0; i < c.changed; ++i) cur[size_t(i) * 4 + 1] = uint8_t(100 + c.delta);
        // Nothing here creates "d/sub", so the comparison has to make the folders before it
        // writes. The diff is loaded for every case below, because it is written for passing
        // comparisons too.
        const std::string diffPath = dir / "d/sub/case.diff.png";
        const RenderTestResult r = CompareRenderTestImages("case", cur, base, w, h, 8, c.limit, diffPath);
        EXPECT_EQ(r.passed, c.passed) << c.changed << "/" << c.delta;
        EXPECT_EQ(r.diffPixels, c.counted);
        EXPECT_EQ(r.maxDelta, uint32_t(c.delta));
        EXPECT_EQ(r.totalPixels, w * h);
        // The mean covers all pixels and includes differences too small to be counted: 5 pixels
        // that are off by 8 give 40 / 100 = 0.4 although diffPixels is 0.
        EXPECT_DOUBLE_EQ(r.meanDelta, double(c.changed * c.delta) / (w * h));
        if (!c.passed) {
            EXPECT_NE(r.message.find("% pixels differ (limit "), std::string::npos) << r.message;
        }
        std::vector<uint8_t> diff;
        int dw = 0, dh = 0;
        ASSERT_TRUE(LoadPngRgba(diffPath, diff, dw, dh));
        // Counted pixels are magenta at four times the delta; the rest the image at a third.
        if (c.counted > 0) {
            // Capped to fit a byte: a delta of 9 gives 36, while 100 would give 400 and ends at
            // 255.
            EXPECT_EQ(diff[0], uint8_t(std::min(4 * c.delta, 255)));
            EXPECT_EQ(diff[1], 0);
        }
        // The last pixel is unchanged, so it shows the image at a third, 33 after integer
        // division.
        EXPECT_EQ(diff[size_t(w * h - 1) * 4], 100 / 3);
    }
    // The failure text shows both percentages with six decimals.
    std::vector<uint8_t> cur = base;
    // Red drops from 100 to 0 in two pixels. The delta has no sign, so a darker pixel counts like
    // a brighter one.
    for (int i = 0; i < 2; ++i) cur[size_t(i) * 4] = 0;
    const RenderTestResult r = CompareRenderTestImages("x", cur, base, w, h, 8, 0.5f, "");
    EXPECT_EQ(r.message, "2.000000% pixels differ (limit 0.500000%), max delta 100");
    // A negative delta limit, compared unsigned, counts nothing.
    EXPECT_TRUE(CompareRenderTestImages("x", cur, base, w, h, uint32_t(-1), 0.0f, "").passed);
    // Different sizes are refused without a diff image.
    const RenderTestResult mismatch =
        CompareRenderTestImages("x", Solid(2, 2, 0, 0, 0), base, w, h, 8, 0.5f, dir / "none.png");
    EXPECT_FALSE(mismatch.passed);
    // The sizes are lengths in bytes: 2 x 2 x 4 = 16 against 10 x 10 x 4 = 400.
    EXPECT_EQ(mismatch.message, "size mismatch: current=16 baseline=400");
    EXPECT_FALSE(std::filesystem::exists(dir / "none.png"));
}

TEST(RenderTestCompare, PngLoaderLeavesOutputsAloneOnFailure) {
    TempFolder dir("rendertest");
    WriteTextFile(dir / "junk.png", "not a png");
    // The outputs start with values that a decoded image could not leave, as three bytes are not
    // even one whole RGBA pixel. Any write to them before the failure would show.
    std::vector<uint8_t> pixels{1, 2, 3};
    int w = 7, h = 9;
    EXPECT_FALSE(LoadPngRgba(dir / "junk.png", pixels, w, h));
    EXPECT_EQ(pixels.size(), 3u);
    EXPECT_EQ(w, 7);
    EXPECT_EQ(h, 9);
}

TEST(RenderTestCamera, LooksAlongYawAndPitch) {
    RenderTestScenario s;
    s.cameraPos = {0.0f, 2.0f, 5.0f};
    s.cameraYaw = 0.0f;
    s.cameraPitch = 0.0f;
    const zorv::rhi::FrameCamera camera = zorv::rhi::MakeFreeFrameCamera(RenderTestCamera(s, 0), 2.0f);
    const glm::mat4& view = camera.view;
    // A point straight ahead lands on the view axis (+z in a left-handed view).
    const glm::vec4 ahead = view * glm::vec4(0.0f, 2.0f, 15.0f, 1.0f);
    EXPECT_NEAR(ahead.x, 0.0f, 1e-5f);
    EXPECT_NEAR(ahead.y, 0.0f, 1e-5f);
    EXPECT_NEAR(ahead.z, 10.0f, 1e-4f);
    const glm::mat4& proj = camera.projection;
    EXPECT_LT(proj[1][1], 0.0f);  // y flipped
    const glm::vec4 clip = proj * ahead;
    // After the division by w, a point between the near and far planes has a depth strictly
    // between 0 and 1.
    EXPECT_GT(clip.z / clip.w, 0.0f);
    EXPECT_LT(clip.z / clip.w, 1.0f);
}

// A gliding camera starts a whole step away, arrives on its last moving frame
// and holds there; a negative frame count in the file means standing still.
TEST(RenderTestCamera, GlidesToItsPositionAndHolds) {
    TempFolder dir("rendertest");
    const std::string path = dir / "glide.json";
    WriteTextFile(path, R"({"scenarios": [
      {"name": "glide", "cameraPos": [1, 2, 3], "cameraMove": [4, 0, -8], "cameraMoveFrames": 4},
      {"name": "still", "cameraPos": [1, 2, 3], "cameraMove": [4, 0, -8], "cameraMoveFrames": -2}]})");
    RenderTestConfig config;
    std::string error;
    ASSERT_TRUE(LoadRenderTestConfig(path, config, error)) << error;
    ASSERT_EQ(config.scenarios.size(), 2u);
    const RenderTestScenario& glide = config.scenarios[0];
    struct Case {
        uint32_t frame;
        glm::vec3 want;
    };
    // The rows fit cameraPos plus the part of cameraMove still to go. With 4 frames, frame 0 has
    // three quarters left: (1, 2, 3) + (3, 0, -6) = (4, 2, -3). Frame 1 has half left, frame 3
    // nothing, and frame 9 shows that the camera does not run past its goal.
    for (const Case& c : {Case{0, {4.0f, 2.0f, -3.0f}}, Case{1, {3.0f, 2.0f, -1.0f}}, Case{3, {1.0f, 2.0f, 3.0f}},
                          Case{9, {1.0f, 2.0f, 3.0f}}}) {
        const glm::vec3 at = RenderTestCameraPosition(glide, c.frame);
        EXPECT_NEAR(glm::distance(at, c.want), 0.0f, 1e-5f) << "frame " << c.frame;
    }
    // Frame 0 is where a moving camera would be furthest from its goal, so being there already
    // shows that the move was left out.
    EXPECT_EQ(RenderTestCameraPosition(config.scenarios[1], 0), glm::vec3(1.0f, 2.0f, 3.0f));
}

}  // namespace
