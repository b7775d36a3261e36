#include "verse/VerseValue.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

namespace zorv::verse {
namespace {

constexpr int64_t kMinInt = std::numeric_limits<int64_t>::min();
constexpr int64_t kMaxInt = std::numeric_limits<int64_t>::max();

TEST(VerseValue, FactoriesLeaveEveryOtherFieldAtZero) {
    const Value s = Value::MakeString("abc");
    EXPECT_EQ(s.kind, ValueKind::String);
    EXPECT_EQ(s.intValue, 0);
    EXPECT_EQ(s.floatValue, 0.0);
    EXPECT_FALSE(s.logicValue);
    EXPECT_EQ(s.items, nullptr);
    EXPECT_EQ(s.classIndex, 0u);
    EXPECT_EQ(Value{}.kind, ValueKind::Void);

    const Value o = Value::MakeObject(3, 2);
    EXPECT_EQ(o.classIndex, 3u);
    ASSERT_NE(o.items, nullptr);
    ASSERT_EQ(o.items->size(), 2u);
    EXPECT_EQ((*o.items)[1].kind, ValueKind::Void);
}

TEST(VerseValue, Truthiness) {
    const double nan = std::nan("");
    struct Case { Value v; bool truthy; };
    const Case cases[] = {
        {Value::MakeString(""), false},      {Value::MakeString("abc"), false},
        {Value::MakeInt(0), false},          {Value::MakeInt(-3), true},
        {Value::MakeFloat(0.0), false},      {Value::MakeFloat(-0.0), false},
        {Value::MakeFloat(nan), true},       {Value::MakeFloat(0.5), true},
        {Value::MakeLogic(false), false},    {Value::MakeLogic(true), true},
        {Value::MakeVoid(), false},          {Value::MakeObject(0, 1), false},
        {Value::MakeArray({Value::MakeInt(1)}), false}, {Value::MakeMap({}), false},
    };
    for (const Case& c : cases) EXPECT_EQ(c.v.IsTruthy(), c.truthy) << DescribeValue(c.v);
}

TEST(VerseValue, NumericEquality) {
    const double nan = std::nan("");
    EXPECT_TRUE(Value::MakeInt(1).Equals(Value::MakeFloat(1.0)));
    EXPECT_TRUE(Value::MakeFloat(1.0).Equals(Value::MakeInt(1)));
    EXPECT_FALSE(Value::MakeFloat(nan).Equals(Value::MakeFloat(nan)));
    EXPECT_FALSE(Value::MakeInt(1).Equals(Value::MakeString("1")));
    EXPECT_FALSE(Value::MakeInt(1).Equals(Value::MakeLogic(true)));
    // Two Ints compare exactly: 2^53 + 1 and 2^53 are different numbers even
    // though they round to the same double.
    const int64_t p53 = int64_t{1} << 53;
    EXPECT_FALSE(Value::MakeInt(p53 + 1).Equals(Value::MakeInt(p53)));
    EXPECT_TRUE(Value::MakeInt(p53 + 1).Equals(Value::MakeInt(p53 + 1)));
    EXPECT_FALSE(Value::MakeInt(kMaxInt).Equals(Value::MakeInt(kMaxInt - 1)));
    // A mix of Int and Float still compares as doubles.
    EXPECT_TRUE(Value::MakeInt(p53 + 1).Equals(Value::MakeFloat(static_cast<double>(p53))));
}

TEST(VerseValue, StorageIsSharedAndComparedByIdentity) {
    const Value a = Value::MakeArray({Value::MakeInt(1), Value::MakeInt(2)});
    const Value b = Value::MakeArray({Value::MakeInt(1), Value::MakeInt(2)});
    EXPECT_FALSE(a.Equals(b));
    Value copy = a;
    EXPECT_TRUE(a.Equals(copy));
    (*copy.items)[0] = Value::MakeInt(9);
    EXPECT_EQ((*a.items)[0].intValue, 9);

    Value moved = std::move(copy);
    EXPECT_EQ(copy.items, nullptr);  // NOLINT(bugprone-use-after-move): the move leaves storage null
    EXPECT_TRUE(moved.Equals(a));

    EXPECT_TRUE(Value::MakeString("ab").Equals(Value::MakeString("ab")));
    EXPECT_FALSE(Value::MakeString("ab").Equals(Value::MakeString("abc")));
    EXPECT_TRUE(Value::MakeVoid().Equals(Value::MakeVoid()));
    // Strings are values: a copy owns its text.
    Value s = Value::MakeString("x");
    Value t = s;
    t.stringValue += "y";
    EXPECT_EQ(s.stringValue, "x");
}

TEST(VerseValue, DisplayAndListingTexts) {
    struct Case { Value v; const char* display; const char* listing; };
    const Case cases[] = {
        {Value::MakeInt(-7), "-7", "-7"},
        {Value::MakeInt(kMinInt), "-9223372036854775808", "-9223372036854775808"},
        {Value::MakeFloat(0.1), "0.100000", "0.100000"},
        {Value::MakeFloat(2.5), "2.500000", "2.500000"},
        {Value::MakeLogic(true), "true", "true"},
        {Value::MakeString("say \"hi\""), "say \"hi\"", "\"say \"hi\"\""},
        {Value::MakeVoid(), "void", "void"},
        {Value::MakeObject(0, 0), "object", "object"},
        {Value::MakeArray({Value::MakeInt(1)}), "array", "array"},
        {Value::MakeMap({}), "map", "map"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DisplayText(c.v), c.display);
        EXPECT_EQ(DescribeValue(c.v), c.listing);
    }
    EXPECT_EQ(DisplayText(Value::MakeFloat(1e308)).size(), 309u + 7u);  // no truncation of huge values
    Value bad;
    bad.kind = static_cast<ValueKind>(9);
    EXPECT_EQ(DescribeValue(bad), "?");
}

TEST(VerseValue, IntegerRulesWrapInsteadOfTrapping) {
    EXPECT_EQ(WrapAdd(kMaxInt, 1), kMinInt);
    EXPECT_EQ(WrapSub(kMinInt, 1), kMaxInt);
    EXPECT_EQ(WrapMul(kMaxInt, 2), -2);
    EXPECT_EQ(WrapNeg(kMinInt), kMinInt);
    EXPECT_EQ(WrapDiv(kMinInt, -1), kMinInt);
    EXPECT_EQ(WrapDiv(7, -2), -3);
    EXPECT_EQ(WrapDiv(-7, 2), -3);
    EXPECT_EQ(WrapAbs(kMinInt), kMinInt);
    EXPECT_EQ(WrapAbs(-5), 5);
}

TEST(VerseValue, FloatToIntSaturates) {
    const double inf = std::numeric_limits<double>::infinity();
    struct Case { double in; int64_t out; };
    const Case cases[] = {
        {std::nan(""), 0},       {inf, kMaxInt},        {-inf, kMinInt},
        {1e19, kMaxInt},         {-1e19, kMinInt},      {9223372036854775808.0, kMaxInt},
        {-9223372036854775808.0, kMinInt}, {-1.9, -1},  {2.9, 2},
        {9223372036854774784.0, 9223372036854774784LL},
    };
    for (const Case& c : cases) EXPECT_EQ(SaturatingFloatToInt(c.in), c.out) << c.in;
}

}  // namespace
}  // namespace zorv::verse
