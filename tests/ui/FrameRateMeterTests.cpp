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
        // 0.9 * 20 + 0.1 * 10 = 19 ms, 1000 / 19 fps; no latch yet (0.03 s).
        {"second sample smooths, display holds", {0.02f, 0.01f}, 1000.0f / 19.0f, 19, 50, 20, true},
        // 0.1 + 0.2 = 0.3 s latches the smoothed 0.9 * 100 + 0.1 * 200 = 110 ms, 1000 / 110 fps.
        {"quarter second latches", {0.1f, 0.2f}, 1000.0f / 110.0f, 110, 1000.0f / 110.0f, 110, true},
        // A bad time between two good ones changes nothing.
        {"bad sample in between", {0.02f, 0.0f, -1.0f, 0.01f}, 1000.0f / 19.0f, 19, 50, 20, true},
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
    // Start at 20 ms, then hold 10 ms frames: smoothed ms = 10 + 10 * 0.9^n.
    FrameRateMeter meter;
    meter.Update(0.02f);
    std::vector<int> latches;
    float lastDisplay = meter.displayFps;
    for (int n = 1; n <= 60; ++n) {
        meter.Update(0.01f);
        const float ms = 10.0f + 10.0f * std::pow(0.9f, static_cast<float>(n));
        EXPECT_NEAR(meter.smoothedMs, ms, 1e-3f) << n;
        EXPECT_NEAR(meter.smoothedFps, 1000.0f / ms, 1e-2f) << n;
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

// An editor idle between draws runs a few very short frames beside long drawn
// ones: the rate shown is the one the shown frame time gives, not thousands.
TEST(FrameRateMeter, ShortFramesAmongLongOnesKeepBothFiguresTogether) {
    const struct {
        const char* name;
        float shortFrame, longFrame;
    } cases[] = {
        {"skipped draws", 0.00002f, 0.25f},
        {"late wake-ups", 0.001f, 0.1f},
        {"steady", 0.05f, 0.05f},
    };
    for (const auto& c : cases) {
        FrameRateMeter meter;
        double seconds = 0.0;
        int frames = 0;
        for (int i = 0; i < 400; ++i) {
            const float dt = i % 2 ? c.shortFrame : c.longFrame;
            meter.Update(dt);
            seconds += dt;
            ++frames;
            EXPECT_NEAR(meter.displayFps * meter.displayMs, 1000.0f, 0.5f) << c.name << " frame " << i;
        }
        // Near the average frame time of the frames counted, within the average's swing between the two.
        const float averageMs = static_cast<float>(seconds * 1000.0 / frames);
        const float swing = (c.longFrame - c.shortFrame) * 1000.0f * 0.1f;
        EXPECT_NEAR(meter.displayMs, averageMs, swing + 1e-3f) << c.name;
    }
}

}  // namespace
}  // namespace zorv::ui
