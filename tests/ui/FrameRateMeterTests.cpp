// The frame-rate meter against frame-time streams whose figures are worked out by hand.

#include <cmath>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "ui/FrameRateMeter.h"

namespace zorv::ui {
namespace {

struct StreamCase {
    const char* name;
    std::vector<float> frames;
    float smoothedFps, smoothedMs, displayFps, displayMs;
    bool started;
};

TEST(FrameRateMeter, StreamsGiveHandComputedFigures) {
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    constexpr float kInf = std::numeric_limits<float>::infinity();
    const std::vector<StreamCase> cases = {
        {"nothing yet", {}, 0, 0, 0, 0, false},
        {"first sample shows at once", {0.02f}, 50, 20, 50, 20, true},
        {"zero, negative and broken times ignored", {0.0f, -0.5f, kNaN, kInf, -kInf}, 0, 0, 0, 0, false},
        // 0.9 * 50 + 0.1 * 100 = 55 fps; 0.9 * 20 + 0.1 * 10 = 19 ms; no latch yet (0.03 s).
        {"second sample smooths, display holds", {0.02f, 0.01f}, 55, 19, 50, 20, true},
        // 0.1 + 0.2 = 0.3 s latches the smoothed 0.9 * 10 + 0.1 * 5 = 9.5 fps, 0.9 * 100 + 0.1 * 200 = 110 ms.
        {"quarter second latches", {0.1f, 0.2f}, 9.5f, 110, 9.5f, 110, true},
        // A bad time between two good ones changes nothing.
        {"bad sample in between", {0.02f, 0.0f, -1.0f, 0.01f}, 55, 19, 50, 20, true},
        // 0.5 s latches on its own: 0.9 * 2 + 0.1 * 2 = 2 fps.
        {"one long frame", {0.5f, 0.5f}, 2, 500, 2, 500, true},
    };
    for (const StreamCase& c : cases) {
        FrameRateMeter meter;
        for (float dt : c.frames) meter.Update(dt);
        EXPECT_NEAR(meter.smoothedFps, c.smoothedFps, 1e-3f) << c.name;
        EXPECT_NEAR(meter.smoothedMs, c.smoothedMs, 1e-3f) << c.name;
        EXPECT_NEAR(meter.displayFps, c.displayFps, 1e-3f) << c.name;
        EXPECT_NEAR(meter.displayMs, c.displayMs, 1e-3f) << c.name;
        EXPECT_EQ(meter.started, c.started) << c.name;
    }
}

TEST(FrameRateMeter, BadSampleLeavesAccumulatedTime) {
    FrameRateMeter meter;
    meter.Update(0.1f);
    meter.Update(0.0f);
    meter.Update(-0.2f);
    EXPECT_FLOAT_EQ(meter.accumulated, 0.1f);
}

TEST(FrameRateMeter, JumpConvergesAndDisplayLatchesEveryQuarterSecond) {
    // Start at 50 fps, then hold 0.01 s frames: smoothed fps = 50 + 50 (1 - 0.9^n).
    FrameRateMeter meter;
    meter.Update(0.02f);
    std::vector<int> latches;
    float lastDisplay = meter.displayFps;
    for (int n = 1; n <= 60; ++n) {
        meter.Update(0.01f);
        EXPECT_NEAR(meter.smoothedFps, 50.0f + 50.0f * (1.0f - std::pow(0.9f, static_cast<float>(n))), 1e-2f) << n;
        if (meter.displayFps != lastDisplay) {
            latches.push_back(n);
            EXPECT_FLOAT_EQ(meter.displayFps, meter.smoothedFps) << n;
            EXPECT_FLOAT_EQ(meter.accumulated, 0.0f) << n;
            lastDisplay = meter.displayFps;
        }
    }
    // 0.02 + 23 * 0.01 reaches a quarter second; after that each latch takes 25 frames.
    ASSERT_GE(latches.size(), 2u);
    EXPECT_NEAR(latches[0], 23, 1);
    EXPECT_EQ(latches[1] - latches[0], 25);
}

}  // namespace
}  // namespace zorv::ui
