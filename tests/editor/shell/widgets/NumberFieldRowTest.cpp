// A row of number fields beside its label keeps every field whole: beside the
// label where the row has room, else on the lines under it.

#include <gtest/gtest.h>

#include <vector>

#include "editor/shell/widgets/NumberFieldRow.h"

namespace zorv::editor {
namespace {

TEST(NumberFieldRow, FieldsStayBesideTheLabelOnlyWhileTheyFitWhole) {
    struct Case {
        const char* what;
        float rowWidth, labelWidth, labelColumn, fieldWidth;
        int count;
        bool labelAlone;
        std::vector<float> x;
        std::vector<int> line;
    };
    const float gap = 4.0f;
    // Three fields of 60 with two gaps of 4 take 188. From column 105 they end at 293, inside 300.
    // From column 98 they would end at 286, past 280, so they move left to 280 - 188 = 92, still
    // right of the label's 50 + 4. Fields of 90 need 278, too much for 200 even without a label,
    // but two take 184, so the third starts a second line.
    const Case cases[] = {
        {"room after the label column", 300.0f, 50.0f, 105.0f, 60.0f, 3, false, {105.0f, 169.0f, 233.0f}, {0, 0, 0}},
        {"a column too far right: right-aligned", 280.0f, 50.0f, 98.0f, 60.0f, 3, false, {92.0f, 156.0f, 220.0f}, {0, 0, 0}},
        {"a label past the column: just after it", 300.0f, 120.0f, 105.0f, 50.0f, 3, false, {124.0f, 178.0f, 232.0f}, {0, 0, 0}},
        {"no room beside the label: two to a line under it", 200.0f, 60.0f, 70.0f, 90.0f, 3, true, {0.0f, 94.0f, 0.0f}, {1, 1, 2}},
        {"a field wider than the row still gets a line", 50.0f, 30.0f, 17.0f, 80.0f, 2, true, {0.0f, 0.0f}, {1, 2}},
        {"no label: the fields wrap from the first line", 100.0f, 0.0f, 0.0f, 60.0f, 2, false, {0.0f, 0.0f}, {0, 1}},
    };
    for (const Case& c : cases) {
        const NumberFieldRowPlan plan = PlanNumberFieldRow(c.rowWidth, c.labelWidth, c.labelColumn, c.fieldWidth, c.count, gap);
        EXPECT_EQ(plan.labelAlone, c.labelAlone) << c.what;
        EXPECT_EQ(plan.x, c.x) << c.what;
        EXPECT_EQ(plan.line, c.line) << c.what;
        EXPECT_EQ(plan.lines, c.line.back() + 1) << c.what;
        for (size_t i = 0; i < plan.x.size(); ++i) {
            EXPECT_GE(plan.x[i], 0.0f) << c.what;
            // A field of 80 in a row of 50 sticks out wherever it is put, so the right edge is
            // checked only for fields that can fit.
            if (c.fieldWidth <= c.rowWidth) {
                EXPECT_LE(plan.x[i] + c.fieldWidth, c.rowWidth) << c.what << ": field " << i;
            }
            if (plan.line[i] == 0 && c.labelWidth > 0.0f) {
                EXPECT_GE(plan.x[i], c.labelWidth + gap) << c.what;
            }
        }
    }
}

TEST(NumberFieldRow, TheWidestNumberCountsItsSign) {
    const float values[] = {3.0f, -250.5f, 250.5f, 12.0f};
    // -250.5 and 250.5 have the same digits, so the minus sign decides. The last argument is a
    // floor: 3 is narrower than -10, which is returned instead, while 1e6 is wider than -1000 and
    // wins.
    EXPECT_EQ(WidestNumber(values, 4, -10.0f), -250.5f);
    EXPECT_EQ(WidestNumber(values, 1, -10.0f), -10.0f) << "the least width holds a small value";
    const float far[] = {1e6f, 0.0f};
    EXPECT_EQ(WidestNumber(far, 2, -1000.0f), 1e6f);
}

}  // namespace
}  // namespace zorv::editor
