/*
 * Checks strict conversion of text to numbers: the entire text has to be a number in the accepted
 * form and within the caller's range, otherwise the result is an empty optional, not a clamped or
 * partly read value. The integer, typed and decimal readers come first; ParseArgument comes last
 * and adds a reply that explains the refusal.
 */
#include "core/NumberParse.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace zorv::core;

TEST(NumberParse, WholeIntegersOnlyWithinTheirRange) {
    struct Case {
        std::string text;
        std::optional<int64_t> value;
    };
    // Leading zeros are read as decimal, but a plus sign, spaces and a hex prefix are refused.
    // 9223372036854775808 is one more than int64_t holds, whereas 100 fits the type and fails only
    // against the bound of 99.
    const std::vector<Case> cases = {
        {"42", 42},       {"-7", -7},        {"0", 0},          {"007", 7},        {"3abc", std::nullopt},
        {"1e309", std::nullopt}, {"1.5", std::nullopt}, {"+5", std::nullopt}, {" 5", std::nullopt},
        {"5 ", std::nullopt}, {"", std::nullopt}, {"-", std::nullopt}, {"0x10", std::nullopt},
        {"9223372036854775808", std::nullopt}, {"100", std::nullopt},  // above the range below
    };
    for (const Case& c : cases) EXPECT_EQ(ParseWholeInt(c.text, -10, 99), c.value) << "'" << c.text << "'";
}

TEST(NumberParse, TypedReadsKeepTheTypeAndRefuseWrapping) {
    EXPECT_EQ(ParseWhole<uint16_t>("65535"), 65535);
    // One past the maximum; cast to 16 bits it would become 0.
    EXPECT_FALSE(ParseWhole<uint16_t>("65536"));
    EXPECT_FALSE(ParseWhole<uint32_t>("-1")) << "never wraps to the largest value";
    // An unsigned read refuses the minus sign itself, even where the value would be zero.
    EXPECT_FALSE(ParseWhole<uint64_t>("-0"));
    EXPECT_EQ(ParseWhole<int32_t>("-2147483648"), INT32_MIN);
    EXPECT_FALSE(ParseWhole<int32_t>("2147483648"));
    EXPECT_FALSE(ParseWhole<uint32_t>("0", 1, 10)) << "the lower bound counts for unsigned types";
    EXPECT_EQ(ParseWhole<uint32_t>("1", 1, 10), 1u);
}

TEST(NumberParse, FiniteDecimalNumbersOnly) {
    struct Case {
        std::string text;
        std::optional<double> value;
    };
    // The accepted values are exactly representable in binary, so plain equality is enough. 1e309
    // exceeds the largest double, about 1.8e308.
    const std::vector<Case> cases = {
        {"0.5", 0.5},          {"-2", -2.0},           {"1e3", 1000.0},       {".25", 0.25},
        {"nan", std::nullopt}, {"inf", std::nullopt},  {"-inf", std::nullopt}, {"1e309", std::nullopt},
        {"3abc", std::nullopt}, {"0x10", std::nullopt}, {" 1", std::nullopt},  {"1,5", std::nullopt},
        {"", std::nullopt},    {".", std::nullopt},    {"+1", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(ParseWholeDouble(c.text), c.value) << "'" << c.text << "'";
    EXPECT_FALSE(ParseWholeDouble("1.5", 0.0, 1.0));
    // The largest float is about 3.4e38, so this text would fit a double but not the requested
    // type.
    EXPECT_FALSE(ParseWhole<float>("1e39")) << "beyond a float is out of range, not infinity";
    EXPECT_EQ(ParseWhole<float>("3.5"), 3.5f);
}

TEST(NumberParse, ArgumentRefusalNamesTheTextAndTheRange) {
    std::string reply;
    // Success leaves the reply untouched.
    EXPECT_EQ(ParseArgument<uint32_t>("destroy_entity: index", "7", 0, 10, reply), 7u);
    EXPECT_EQ(reply, "");
    EXPECT_FALSE(ParseArgument<uint32_t>("destroy_entity: index", "-1", 0, 10, reply));
    EXPECT_EQ(reply, "destroy_entity: index '-1' is not a whole number in [0, 10]");
    EXPECT_FALSE(ParseArgument<float>("gain", "nan", 0.0f, 4.0f, reply));
    EXPECT_EQ(reply, "gain 'nan' is not a number in [0, 4]");
    // lowest() is the most negative double; min() would be the smallest positive one. With the
    // type's full range as bounds the reply leaves the range out, as it does for int64_t below.
    EXPECT_FALSE(ParseArgument<double>("t.maxfps: frame rate", "60fps", std::numeric_limits<double>::lowest(),
                                       std::numeric_limits<double>::max(), reply));
    EXPECT_EQ(reply, "t.maxfps: frame rate '60fps' is not a number");
    EXPECT_FALSE(ParseArgument<int64_t>("count", "5x", INT64_MIN, INT64_MAX, reply));
    EXPECT_EQ(reply, "count '5x' is not a whole number");
}

}  // namespace
