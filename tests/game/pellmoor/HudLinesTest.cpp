// The HUD's texts and numbers from plain values: the wanted prefix, the
// speed line, every mission kind's line with its conditions, the compass
// heading as the engine's HUD screen names it.

#include <cmath>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "game/pellmoor/HudLines.h"
#include "screens/ContentWidgets.h"
#include "screens/HUDScreen.h"
#include "screens/ScreenManager.h"
#include "tests/screens/FindWidget.h"

namespace zorv::game::test {
namespace {

// Checks the HUD's strings exactly, spaces included, and then its headings. WantedPrefix makes the
// text that SpeedLine and MissionLine put in front of their own, so the tests chain them as the
// HUD would. MissionLine returns an empty optional when a mission has nothing to show. The heading
// functions turn a vector, a rotation or a yaw into degrees from 0 up to but not including 360,
// and the last test sends such a heading through a real HUD screen to read the compass text.
TEST(HudLines, WantedPrefixCountsStarsAndTheSpeedLineRoundsHalfUp) {
    const struct { int32_t stars; const char* prefix; } prefixes[] = {
        {-3, ""}, {0, ""}, {1, "WANTED *   "}, {3, "WANTED ***   "}, {5, "WANTED *****   "}, {9, "WANTED *****   "}};
    for (const auto& c : prefixes) EXPECT_EQ(WantedPrefix(c.stars), c.prefix) << c.stars;

    // Values are bounded before they become whole numbers, since converting a float that does not
    // fit the integer type is undefined. Negative and NaN speeds read 0, and 1.0e12 stops at
    // 2000000000, which fits in 32 bits.
    const struct { int32_t stars; float kmh; const char* line; } speeds[] = {
        {2, 57.6f, "WANTED **   Speed: 58 km/h"},
        {0, 57.4f, "Speed: 57 km/h"},
        {0, 0.0f, "Speed: 0 km/h"},
        {0, -3.0f, "Speed: 0 km/h"},
        {0, NAN, "Speed: 0 km/h"},
        {5, 1.0e12f, "WANTED *****   Speed: 2000000000 km/h"},
    };
    for (const auto& c : speeds) EXPECT_EQ(SpeedLine(WantedPrefix(c.stars), c.kmh), c.line) << c.kmh;

    // Rounding comes before the split into minutes and seconds: 59.5 becomes 60 and reads 1:00,
    // not 0:60.
    const struct { float seconds; const char* clock; } clocks[] = {
        {42.4f, "0:42"}, {59.5f, "1:00"}, {125.0f, "2:05"}, {-4.0f, "0:00"}, {0.49f, "0:00"}};
    for (const auto& c : clocks) EXPECT_EQ(ClockText(c.seconds), c.clock) << c.seconds;
}

TEST(HudLines, EachMissionKindFormatsItsLineOrLeavesTheStatusLine) {
    const glm::vec3 at(0.0f);
    // Base mission for the cases: active, with time, goal and a checkpoint set, so that each case
    // below changes only what it is about.
    const auto mission = [](HudMissionKind kind) {
        HudMission m;
        m.phase = HudMissionPhase::Active;
        m.kind = kind;
        m.name = "Hot Wheels";
        m.timeLeft = 83.6f;  // 1:24
        m.hasCheckpoint = true;
        m.checkpoint = {30.0f, 5.0f, 40.4f};  // 50.3 m away in x and z
        m.goal = 6;
        return m;
    };
    struct Case {
        const char* what;
        HudMission m;
        int32_t stars;
        bool inCar;
        std::optional<glm::vec3> target;
        std::optional<std::string> line;
    };
    // push_back copies the mission, so a case keeps its values when m is changed for the next one.
    std::vector<Case> cases;
    cases.push_back({"delivery", mission(HudMissionKind::Delivery), 0, true, {}, "Hot Wheels  1:24  50m"});
    {
        HudMission m = mission(HudMissionKind::Delivery);
        m.hasCheckpoint = false;
        cases.push_back({"delivery done", m, 0, true, {}, std::nullopt});
    }
    {
        HudMission m = mission(HudMissionKind::Rampage);
        m.kills = 30;
        // The count is held between 0 and the goal, so 30 kills of 6 read 6/6 and the -2 below
        // reads 0/6. Unlike a delivery, a rampage keeps its line without a checkpoint.
        cases.push_back({"rampage past its goal", m, 2, false, {}, "WANTED **   Hot Wheels  6/6  1:24"});
        m.hasCheckpoint = false;
        m.kills = -2;  // counters reset under a running mission
        cases.push_back({"rampage without checkpoints", m, 0, false, {}, "Hot Wheels  0/6  1:24"});
    }
    cases.push_back({"getaway", mission(HudMissionKind::Getaway), 4, true, {}, "WANTED ****   LOSE THE COPS  1:24"});
    {
        HudMission m = mission(HudMissionKind::Ferry);
        cases.push_back({"ferry pick-up", m, 0, true, {}, "FERRY PICK UP  1:24  50m"});
        m.checkpointIndex = 1;
        cases.push_back({"ferry drop-off", m, 0, true, {}, "FERRY DROP OFF  1:24  50m"});
        // On foot the line asks for a car and leaves out the distance, even though the checkpoint
        // is still set.
        cases.push_back({"ferry on foot", m, 0, false, {}, "FERRY - get a car  1:24"});
        m.hasCheckpoint = false;
        cases.push_back({"ferry done", m, 0, true, {}, std::nullopt});
    }
    {
        HudMission m = mission(HudMissionKind::Assassinate);
        // The distance goes to the target, sqrt(36 + 64) = 10 m, and not to the checkpoint 50 m
        // away. Without a target it reads 0m.
        cases.push_back({"assassinate", m, 0, false, glm::vec3(-6.0f, 0.0f, 8.0f), "WRECK THE TARGET  1:24  10m"});
        cases.push_back({"assassinate, target gone", m, 0, false, std::nullopt, "WRECK THE TARGET  1:24  0m"});
    }
    {
        HudMission m = mission(HudMissionKind::HoldPoint);
        m.checkpoint = {7.0f, 0.0f, 9.7f};  // 11.96 m: inside
        // Held seconds are cut, not rounded, so 4.9 reads 4 and the goal shows only once it is
        // reached. The zone's edge lies between the 11.96 m here and the 12.2 m tried below.
        m.holdTime = 4.9f;
        cases.push_back({"hold inside", m, 0, false, {}, "HOLD THE POINT  4/6s"});
        m.holdTime = 60.0f;
        cases.push_back({"hold past its goal", m, 0, false, {}, "HOLD THE POINT  6/6s"});
        m.checkpoint = {7.0f, 0.0f, 10.0f};  // 12.2 m: outside
        cases.push_back({"hold outside", m, 1, false, {}, "WANTED *   HOLD - return to the zone"});
    }
    {
        HudMission m = mission(HudMissionKind::Vigilante);
        m.copKills = 2;
        cases.push_back({"vigilante", m, 0, true, {}, "VIGILANTE  2/6 cops  1:24"});
    }
    {
        HudMission m = mission(HudMissionKind::Race);
        cases.push_back({"race", m, 0, true, {}, "RACE  1:24  50m"});
        m.timeLeft = 42.4f;
        cases.push_back({"race on foot", m, 0, false, {}, "RACE - get a car  0:42"});
        m.hasCheckpoint = false;
        // The missing checkpoint is decided before the missing car, so this gives no line rather
        // than the advice to get one.
        cases.push_back({"race done", m, 0, false, {}, std::nullopt});
    }
    // The mission still has its time and the player three stars, yet outside the active phase no
    // line is made, not even the prefix alone.
    for (HudMissionPhase phase : {HudMissionPhase::Idle, HudMissionPhase::Cooldown}) {
        HudMission m = mission(HudMissionKind::Getaway);
        m.phase = phase;
        cases.push_back({"not active", m, 3, true, {}, std::nullopt});
    }
    {
        HudMission m = mission(HudMissionKind::Delivery);
        m.name = std::string(300, 'x');  // bounded by the line's buffer
        const std::optional<std::string> line = MissionLine(m, "", true, at, std::nullopt);
        // Stops the test here, because the next line reads through the optional.
        ASSERT_TRUE(line.has_value());
        EXPECT_EQ(line->size(), 95u);
    }
    for (const Case& c : cases) {
        EXPECT_EQ(MissionLine(c.m, WantedPrefix(c.stars), c.inCar, at, c.target), c.line) << c.what;
    }
}

TEST(HudLines, HeadingsWrapIntoACircleAndTheCompassNamesTheirSector) {
    // Heading is clockwise from +z toward +x, and height is ignored: (-1, 5, 1) reads 315 like
    // (-1, 0, 1).
    const struct { glm::vec3 forward; float degrees; } forwards[] = {
        {{0, 0, 1}, 0.0f}, {{1, 0, 0}, 90.0f}, {{0, 0, -1}, 180.0f}, {{-1, 0, 0}, 270.0f}, {{-1, 5, 1}, 315.0f}};
    for (const auto& c : forwards) EXPECT_NEAR(HeadingFromForward(c.forward), c.degrees, 1e-3f) << c.degrees;
    // A car turned a quarter to its left about +y faces +x.
    EXPECT_NEAR(HeadingFromRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0))), 90.0f, 1e-3f);

    // -1e-7 is the hard case: adding 360 rounds to exactly 360 in a float, which is outside the
    // range and has to become 0. Infinity and NaN have no remainder and also give 0.
    const struct { float in, out; } wraps[] = {{-90.0f, 270.0f}, {720.0f, 0.0f}, {-1e-7f, 0.0f}, {359.5f, 359.5f},
                                               {-450.0f, 270.0f}, {INFINITY, 0.0f}, {NAN, 0.0f}};
    for (const auto& c : wraps) {
        const float h = WrapDegrees(c.in);
        EXPECT_NEAR(h, c.out, 1e-3f) << c.in;
        EXPECT_TRUE(h >= 0.0f && h < 360.0f) << c.in;
    }
    // Neighbouring floats of this size lie far more than 360 apart, so no particular angle can be
    // expected, only one within the range.
    const float huge = WrapDegrees(-3.0e38f);
    EXPECT_TRUE(huge >= 0.0f && huge < 360.0f) << huge;

    // Facing west on foot, by either yaw, the compass reads W and 270.
    screens::ScreenManager manager;
    ASSERT_TRUE(manager.Register(std::make_unique<screens::HUDScreen>()));
    manager.PushScreen(screens::kHudScreenId);
    // The manager owns the screen, so this pointer and the compass found in its tree are borrowed
    // and hold only while the manager lives.
    auto* hud = static_cast<screens::HUDScreen*>(manager.GetScreen(screens::kHudScreenId));
    auto* compass = zorv::test::FindWidget<ui::TextWidget>(hud->tree.root.get(), "CompassText");
    ASSERT_NE(compass, nullptr);
    // Sectors are centred on their names: 338 still reads N and 22.5 already NE. The bytes C2 B0
    // are the degree sign in UTF-8.
    const struct { float yaw; const char* text; } yaws[] = {{-90.0f, "W  270\xC2\xB0"},
                                                             {270.0f, "W  270\xC2\xB0"},
                                                             {-22.0f, "N  338\xC2\xB0"},
                                                             {22.5f, "NE  22\xC2\xB0"},
                                                             {-180.0f, "S  180\xC2\xB0"}};
    for (const auto& c : yaws) {
        hud->SetHeading(HeadingFromYaw(glm::radians(c.yaw)));
        EXPECT_EQ(compass->text, c.text) << c.yaw;
    }
}

}  // namespace
}  // namespace zorv::game::test
