// The thermal check: polled every 2 s, acting only on a change of level.
#include "app/framepacing/ThermalFrameCap.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "tests/core/CapturedLog.h"

namespace {

using zorv::app::ThermalFrameCap;

TEST(ThermalFrameCap, DesktopStaysNominalAndKeepsTheUserCap) {
    zorv::test::CapturedLog log;
    ThermalFrameCap thermal;
    std::int32_t last = -1;
    // First poll: a change from "none"; the user cap is already in force.
    EXPECT_FALSE(thermal.Poll(10.0, last, 30.0, 30.0));
    EXPECT_EQ(last, 0);
    EXPECT_TRUE(log.Has("Device thermal state Nominal"));
    // A console change of the cap resets the level: the next poll (2 s on) restores the user cap.
    last = -1;
    EXPECT_FALSE(thermal.Poll(11.0, last, 60.0, 45.0));  // too soon
    EXPECT_EQ(last, -1);
    auto change = thermal.Poll(12.0, last, 60.0, 45.0);
    ASSERT_TRUE(change);
    EXPECT_EQ(change->cap, 60.0);
    EXPECT_EQ(change->reason, "thermal Nominal");
    EXPECT_FALSE(thermal.Poll(20.0, last, 60.0, 45.0));  // same level: nothing
    EXPECT_STREQ(zorv::platform::ThermalStateName(thermal.Current()), "Nominal");
}

// What each level asks of the cap, from the user's cap and the cap in force.
TEST(ThermalFrameCap, HotLevelsLowerTheCapAndCoolOnesRestoreTheUsersCap) {
    using zorv::platform::ThermalState;
    const struct {
        ThermalState level;
        double user, effective;
        std::optional<double> cap;  // none: no change
        const char* reason;
    } cases[] = {
        {ThermalState::Serious, 0.0, 0.0, 30.0, "thermal Serious"},
        {ThermalState::Serious, 20.0, 20.0, std::nullopt, ""},
        {ThermalState::Serious, 45.0, 45.0, 30.0, "thermal Serious"},
        {ThermalState::Critical, 0.0, 30.0, 15.0, "thermal Critical"},
        {ThermalState::Critical, 15.0, 30.0, 15.0, "thermal Critical"},
        {ThermalState::Fair, 0.0, 30.0, 0.0, "thermal Fair"},
        {ThermalState::Nominal, 60.0, 60.0, std::nullopt, ""},
    };
    for (const auto& c : cases) {
        zorv::test::CapturedLog log;
        const auto change = ThermalFrameCap::ForLevel(c.level, c.user, c.effective);
        ASSERT_EQ(change.has_value(), c.cap.has_value()) << zorv::platform::ThermalStateName(c.level) << " " << c.user;
        if (change) {
            EXPECT_EQ(change->cap, *c.cap);
            EXPECT_EQ(change->reason, c.reason);
        } else {
            EXPECT_TRUE(log.Has(std::string("Device thermal state ") + zorv::platform::ThermalStateName(c.level)));
        }
    }
}

}  // namespace
