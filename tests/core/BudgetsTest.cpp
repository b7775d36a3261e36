// Budget rows, their counts and the platform budget table.
#include "core/Budgets.h"

#include <gtest/gtest.h>

namespace zorv::core {
namespace {

// The limit itself still passes, so 2048 of 2048 is fine and 2049 gets the OVER text with the sign
// turned to >. The last case is one past 2 to the 53rd, which a double cannot hold: its detail
// shows all digits only if the text is built from the integers, while value is compared after the
// same rounding to double.
TEST(Budgets, RowsPassAtTheLimitAndSayOverAboveIt) {
    struct Case {
        std::uint64_t used, budget;
        bool passed;
        const char* detail;
    };
    const Case cases[] = {
        {2048, 2048, true, "2048 draws used / 2048 draws budget"},
        {2049, 2048, false, "OVER: 2049 draws used > 2048 draws budget"},
        {0, 0, true, "0 draws used / 0 draws budget"},
        {1, 0, false, "OVER: 1 draws used > 0 draws budget"},
        {(1ull << 53) + 1, (1ull << 53) + 1, true, "9007199254740993 draws used / 9007199254740993 draws budget"},
    };
    for (const Case& c : cases) {
        std::vector<BudgetCheck> rows;
        AddBudgetCheck(rows, "Draw Calls", c.used, c.budget, "draws");
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0].passed, c.passed) << c.used;
        EXPECT_EQ(rows[0].detail, c.detail);
        EXPECT_EQ(rows[0].value, static_cast<double>(c.used));
    }
    const BudgetCheck blank;
    EXPECT_TRUE(blank.passed);
}

TEST(Budgets, PlatformTableHasSixRowsAndTheGraceLimitOfTheKind) {
    // The usage breaks two limits by one each: video memory 2001 over 2000 and save slot 65 over
    // 64. Memory and triangles sit exactly on their limits and pass.
    const PlatformBudgets budgets{1000, 2000, 100, 5000, 64};
    const BudgetUsage usage{1000, 2001, 50, 5000, 65, 1501};
    for (std::uint8_t kind : {0, 1, 2}) {
        const std::vector<BudgetCheck> rows = EvaluatePlatformBudgets(kind, budgets, usage);
        ASSERT_EQ(rows.size(), 6u);
        EXPECT_EQ(rows[0].name, "System Memory");
        EXPECT_EQ(rows[3].detail, "5000 tris used / 5000 tris budget");
        EXPECT_EQ(rows[5].name, "Controller Disconnect Grace");
        // The usage's 1501 ms is one above the 1500 ms grace of kind 1 and well within that of
        // kinds 0 and 2, so only kind 1 gains a third failure.
        EXPECT_EQ(rows[5].passed, kind != 1) << int(kind);
        EXPECT_EQ(CountFailedChecks(rows) + CountPassedChecks(rows), rows.size());
        const std::vector<BudgetCheck> failed = CollectFailedChecks(rows);
        ASSERT_EQ(failed.size(), kind == 1 ? 3u : 2u);
        EXPECT_EQ(failed[0].name, "Video Memory");
        EXPECT_EQ(failed[1].name, "Save Slot Size");
    }
    EXPECT_EQ(ControllerDisconnectGraceMs(1), 1500u);
    // A kind outside the three tested above gets 5000 ms.
    EXPECT_EQ(ControllerDisconnectGraceMs(7), 5000u);
    std::vector<BudgetCheck> ok;
    AddBudgetCheck(ok, "x", 1, 2, "ms");
    EXPECT_TRUE(CollectFailedChecks(ok).empty());
}

}  // namespace
}  // namespace zorv::core
