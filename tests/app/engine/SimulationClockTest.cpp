/*
 * Checks how many fixed steps a SimulationClock hands out per frame. AddFrameTime first banks the
 * scaled frame time, then TakeSteps spends whole steps and leaves the remainder for later frames.
 * A paused frame drops what was banked, and a single step yields exactly one step whatever the
 * frame length.
 */
#include "app/engine/SimulationClock.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using zorv::app::SimulationClock;

struct Frame {
    double delta;
    double timeScale;
    bool simulate;
    bool singleStep;
    uint32_t steps;
};

TEST(SimulationClock, StepsPerFrameFollowTheAccumulator) {
    constexpr double kStep = 1.0 / 60.0;
    struct Case {
        const char* name;
        std::vector<Frame> frames;
    };
    // The time scale multiplies the frame: 0.25 s holds 15 steps of 1/60 s, and at scale 16 it
    // counts as 4 s, or 240 steps. Two frames of 0.6 step give 0 and then 1, with 0.2 of a step
    // left.
    const std::vector<Case> cases = {
        {"one step per step-long frame", {{kStep, 1, true, false, 1}, {kStep, 1, true, false, 1}}},
        {"short frames bank time", {{kStep * 0.6, 1, true, false, 0}, {kStep * 0.6, 1, true, false, 1}}},
        {"a clamped stall runs fifteen steps", {{0.25, 1, true, false, 15}}},
        {"time scale sixteen at the clamp", {{0.25, 16, true, false, 240}}},
        {"paused frames drop the time", {{kStep * 0.9, 1, false, false, 0}, {kStep * 0.2, 1, true, false, 0}}},
        // The single step must run even though the frame is shorter than the step.
        {"single step on a short paused frame", {{kStep * 0.3, 1, false, true, 1}, {kStep * 0.3, 1, false, false, 0}}},
        {"single step runs exactly one after a long frame", {{0.25, 1, false, true, 1}}},
        {"single step leaves nothing banked", {{kStep * 0.9, 1, false, true, 1}, {kStep * 0.5, 1, true, false, 0}}},
        {"time scale zero freezes", {{0.1, 0, true, false, 0}}},
    };
    for (const Case& c : cases) {
        // A new clock per case keeps banked time out of the next case; the frames within a case
        // share it.
        SimulationClock clock;
        for (size_t i = 0; i < c.frames.size(); ++i) {
            const Frame& f = c.frames[i];
            clock.AddFrameTime(f.delta, f.timeScale);
            EXPECT_EQ(clock.TakeSteps(f.simulate, f.singleStep), f.steps) << c.name << ", frame " << i;
        }
    }
}

TEST(SimulationClock, RemainderCarriesAndAThirtyHertzStepHalvesTheCount) {
    SimulationClock clock;
    clock.SetFixedStep(1.0 / 30.0);
    // 0.25 s holds 7 whole steps of 1/30 s, about 0.2333 s, so roughly 0.0167 s stays banked until
    // Reset.
    clock.AddFrameTime(0.25, 1.0);
    EXPECT_EQ(clock.TakeSteps(true, false), 7u);
    EXPECT_NEAR(clock.Accumulator(), 0.25 - 7.0 / 30.0, 1e-12);
    clock.Reset();
    EXPECT_EQ(clock.Accumulator(), 0.0);
}

}  // namespace
