// The ten missions of the cycle and the streak pay.

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "game/pellmoor/MissionTable.h"

namespace zorv::game::test {
namespace {

// Pins the mission data and the pay rules against literal tables, so a changed row, goal or reward
// shows up under the mission's own name. The first test walks the table by position, the second
// goes through the index lookup that wraps, and the third covers the streak multiplier and the
// payout built on it. The tests share no state and can run in any order.
TEST(MissionTable, TenRowsInCycleOrderWithTheirKindTimeRewardGoalAndCheckpoints) {
    using K = MissionKind;
    const struct {
        const char* name;
        MissionKind kind;
        float time;
        int32_t reward;
        int32_t goal;
        size_t checkpoints;
    } rows[kMissionCount] = {
        {"SPECIAL DELIVERY", K::Delivery, 55, 250, 0, 3}, {"CITY RAMPAGE", K::Rampage, 45, 400, 6, 0},
        {"THE GETAWAY", K::Getaway, 60, 600, 3, 0},       {"AIRPORT FERRY", K::Ferry, 70, 500, 0, 2},
        {"ASSASSINATE", K::Assassinate, 50, 700, 0, 0},   {"HOLD THE POINT", K::HoldPoint, 75, 650, 30, 1},
        {"VIGILANTE", K::Vigilante, 60, 550, 3, 0},       {"STREET RACE", K::Race, 42, 450, 0, 5},
        {"COURIER RUN", K::Delivery, 72, 400, 0, 4},      {"GRAND JOYRIDE", K::Delivery, 66, 350, 0, 5},
    };
    // Fatal on purpose: the loop below indexes the table by row, so a shorter table must end the
    // test here.
    ASSERT_EQ(MissionTable().size(), 10u);
    for (int32_t i = 0; i < kMissionCount; ++i) {
        const MissionDefinition& m = MissionTable()[static_cast<size_t>(i)];
        SCOPED_TRACE(rows[i].name);
        EXPECT_EQ(std::string(m.name), rows[i].name);
        EXPECT_EQ(m.kind, rows[i].kind);
        EXPECT_FLOAT_EQ(m.timeLimit, rows[i].time);
        EXPECT_EQ(m.reward, rows[i].reward);
        EXPECT_EQ(m.goal, rows[i].goal);
        ASSERT_EQ(m.checkpoints.size(), rows[i].checkpoints);
        // Only the checkpoint kinds have checkpoints, and every one is a road intersection.
        EXPECT_EQ(UsesCheckpoints(m.kind), !m.checkpoints.empty());
        for (const glm::vec3& c : m.checkpoints) {
            EXPECT_EQ(c.y, 0.0f);
            // Each ground coordinate must be -18, 0 or 18, so (18, 0, -18) passes while an x of 9
            // would fail.
            for (float v : {c.x, c.z}) EXPECT_TRUE(v == 0.0f || std::abs(v) == 18.0f) << v;
        }
    }
    EXPECT_EQ(MissionTable()[7].checkpoints.back(), glm::vec3(0.0f));
    EXPECT_EQ(MissionTable()[3].checkpoints[1], glm::vec3(18.0f, 0.0f, -18.0f));
}

// Negative indices wrap upwards instead of mirroring: -1 gives row 9, and the smallest int32_t,
// -2147483648, leaves remainder -8, which becomes row 2.
TEST(MissionTable, AnyStartIndexNamesARowModuloTen) {
    const struct {
        int32_t index;
        const char* name;
    } cases[] = {{0, "SPECIAL DELIVERY"}, {9, "GRAND JOYRIDE"}, {10, "SPECIAL DELIVERY"}, {23, "AIRPORT FERRY"},
                 {-1, "GRAND JOYRIDE"},   {std::numeric_limits<int32_t>::min(), "THE GETAWAY"}};
    for (const auto& c : cases) EXPECT_EQ(std::string(MissionAt(c.index).name), c.name) << c.index;
}

TEST(MissionPay, TheStreakRaisesThePayByAQuarterUpToTwoAndAHalf) {
    // Each streak step adds 0.25 until step 6 reaches 2.5; the later entries repeat the cap.
    const float multipliers[] = {1.0f, 1.25f, 1.5f, 1.75f, 2.0f, 2.25f, 2.5f, 2.5f, 2.5f};
    for (int32_t s = 0; s < 9; ++s) EXPECT_FLOAT_EQ(StreakMultiplier(s), multipliers[s]) << s;
    EXPECT_FLOAT_EQ(StreakMultiplier(std::numeric_limits<int32_t>::max()), 2.5f);

    // The streak is the one held before this pass, so a first pass pays the bare reward. 350 *
    // 1.25 = 437.5 drops its fraction, 650 * 2.5 = 1625 uses the cap, and a product beyond int32_t
    // stays at the largest value instead of wrapping.
    const struct {
        const char* name;
        int32_t reward;
        int32_t streakBefore;
        int32_t payout;
    } cases[] = {{"first pass", 250, 0, 250},
                 {"second pass truncates 437.5", 350, 1, 437},
                 {"old streak of six", 400, 6, 1000},
                 {"long streak stays at the cap", 650, 40, 1625},
                 {"a huge reward saturates", std::numeric_limits<int32_t>::max(), 6, std::numeric_limits<int32_t>::max()},
                 {"nothing pays nothing", 0, 3, 0}};
    for (const auto& c : cases) EXPECT_EQ(MissionPayout(c.reward, c.streakBefore), c.payout) << c.name;
}

}  // namespace
}  // namespace zorv::game::test
