/*
 * Checks the number readers against text that is whole, partly numeric or not numeric at all.
 */
#include "app/NumberText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace zorv::app;

TEST(NumberText, LeadingDecimalPrefixOrZero) {
    // "-5" is 0 as unsigned, " 7" is 0 because leading spaces are not skipped, and ".5" has no
    // leading digit for the integer readers but reads as 0.5.
    const std::vector<std::tuple<std::string, int64_t, uint64_t, double>> cases = {
        {"42", 42, 42, 42.0},     {"12abc", 12, 12, 12.0}, {"abc", 0, 0, 0.0},  {"", 0, 0, 0.0},
        {"-5", -5, 0, -5.0},      {"59.9", 59, 59, 59.9},  {" 7", 0, 0, 0.0},   {"inf", 0, 0, 0.0},
        {"nan", 0, 0, 0.0},       {".5", 0, 0, 0.5},
    };
    for (const auto& [text, i, u, d] : cases) {
        EXPECT_EQ(ReadLeadingInt(text), i) << text;
        EXPECT_EQ(ReadLeadingUnsigned(text), u) << text;
        EXPECT_DOUBLE_EQ(ReadLeadingDouble(text), d) << text;
    }
    EXPECT_EQ(ReadWholeInt("64"), 64);
    // Trailing text gives no value here, where ReadLeadingInt would return the prefix.
    EXPECT_FALSE(ReadWholeInt("64x"));
    EXPECT_FALSE(ReadWholeInt(""));
    EXPECT_EQ(ReadWholeInt("-1"), -1);
}

}  // namespace
