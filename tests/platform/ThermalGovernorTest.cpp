// Thermal levels, the policy table and change notifications.
#include "platform/ThermalGovernor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace zorv::platform {
namespace {

TEST(ThermalGovernor, PolicyFollowsLevelAndLowPowerMode) {
    struct Case {
        std::uint8_t level;
        bool lowPower;
        std::uint32_t fps;
        float scale;
        bool throttled;
    };
    // Low power caps the rate at 30 but does not raise a lower one: level 0 drops from 60 to 30 at
    // full scale, level 3 stays at 15. Levels 4 and 200 lie outside the enum and get the values of
    // level 0.
    const Case cases[] = {
        {0, false, 60, 1.0f, false}, {1, false, 60, 1.0f, false}, {2, false, 30, 0.75f, true},
        {3, false, 15, 0.5f, true},  {0, true, 30, 1.0f, true},   {3, true, 15, 0.5f, true},
        {4, false, 60, 1.0f, false}, {200, true, 30, 1.0f, true},
    };
    for (const Case& c : cases) {
        ThermalGovernor g;
        g.SetThermalState(static_cast<ThermalState>(c.level));
        g.SetPowerState(PowerState{c.lowPower});
        const ThermalPolicy p = g.ComputePolicy();
        EXPECT_EQ(p.targetFps, c.fps) << int(c.level) << " " << c.lowPower;
        EXPECT_EQ(p.renderScale, c.scale) << int(c.level);
        EXPECT_EQ(p.throttled, c.throttled) << int(c.level);
    }
    EXPECT_EQ(QueryDeviceThermalState(), ThermalState::Nominal);
    EXPECT_STREQ(ThermalStateName(ThermalState::Serious), "Serious");
    EXPECT_STREQ(ThermalStateName(static_cast<ThermalState>(4)), "?");
}

TEST(ThermalGovernor, SubscribersHearEachChangeOnce) {
    ThermalGovernor g;
    std::vector<std::uint32_t> heard;
    const std::uint32_t first = g.Subscribe([&](const ThermalPolicy& p) { heard.push_back(p.targetFps); });
    g.SetThermalState(ThermalState::Nominal);  // first evaluation always publishes
    g.SetThermalState(ThermalState::Serious);
    g.SetThermalState(ThermalState::Serious);
    ThermalConfig same;
    same.fpsByState[0] = 90;  // another level's value: the current policy stays
    g.SetConfig(same);
    // Four calls follow the first one, but just two policies differ: 60 for Nominal and 30 for
    // Serious. The repeated Serious and the changed entry 0 leave the current policy equal, so
    // nothing is sent.
    EXPECT_EQ(heard, (std::vector<std::uint32_t>{60, 30}));

    // A subscriber that unsubscribes another during a call: the copy still calls it this time.
    std::uint32_t second = 0;
    int secondCalls = 0;
    g.Subscribe([&](const ThermalPolicy&) { g.Unsubscribe(second); });
    second = g.Subscribe([&](const ThermalPolicy&) { ++secondCalls; });
    // The unsubscribing callback registered in between took an id of its own, so second lies at
    // least two above first.
    EXPECT_GT(second, first + 1);
    g.SetThermalState(ThermalState::Critical);
    g.SetThermalState(ThermalState::Fair);
    EXPECT_EQ(secondCalls, 1);
    g.Unsubscribe(12345);
    g.Unsubscribe(first);
    g.SetThermalState(ThermalState::Critical);
    // Heard so far: 60, 30, 15 for Critical and 60 for Fair. The last Critical comes after first
    // was removed and adds nothing.
    EXPECT_EQ(heard.size(), 4u);

    ThermalConfig nan;
    // Entry 3 belongs to Critical, the state now in force, so the NaN ends up in the policy that
    // is compared.
    nan.renderScaleByState[3] = std::nanf("");
    g.SetConfig(nan);  // NaN never equals: publishes
    g.SetConfig(nan);  // and again
    EXPECT_EQ(heard.size(), 4u);  // `first` is gone
}

}  // namespace
}  // namespace zorv::platform
