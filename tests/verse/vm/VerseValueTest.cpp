/*
 * Pins down how a script value behaves: what each factory fills in, which values count as true,
 * when two are equal, and how storage and text behave under copy, move and append. Arrays, maps
 * and objects share their element storage between copies, while an append to a string affects just
 * the value it is called on. Several tests use payloads whose bytes or rounded values coincide, so
 * that a mix-up of kinds shows as a wrong result. The last part covers text output and integer
 * arithmetic that wraps or saturates at the ends of the 64-bit range.
 */
#include "verse/VerseValue.h"

#include <cmath>
#include <limits>
#include <string>
#include <utility>

#include <gtest/gtest.h>

namespace zorv::verse {
namespace {

constexpr int64_t kMinInt = std::numeric_limits<int64_t>::min();
constexpr int64_t kMaxInt = std::numeric_limits<int64_t>::max();

TEST(VerseValue, FactoriesLeaveEveryOtherFieldEmpty) {
    const Value s = Value::MakeString("abc");
    EXPECT_EQ(s.kind, ValueKind::String);
    EXPECT_EQ(s.Text(), "abc");
    EXPECT_EQ(s.items, nullptr);
    EXPECT_EQ(s.classIndex, 0u);
    EXPECT_EQ(Value{}.kind, ValueKind::Void);

    const Value o = Value::MakeObject(3, 2);
    EXPECT_EQ(o.classIndex, 3u);
    // Asserted rather than expected, because the next lines dereference the pointer and index into
    // the storage.
    ASSERT_NE(o.items, nullptr);
    ASSERT_EQ(o.items->size(), 2u);
    EXPECT_EQ((*o.items)[1].kind, ValueKind::Void);
}

// Only a non-zero number or a true Logic is truthy. Strings, arrays and objects stay false even
// with content, so a script can't test for emptiness this way. NaN is true because it differs from
// zero.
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
    // NaN is unequal even to itself, so no search by equality can find a NaN entry.
    EXPECT_FALSE(Value::MakeFloat(nan).Equals(Value::MakeFloat(nan)));
    EXPECT_FALSE(Value::MakeInt(1).Equals(Value::MakeString("1")));
    EXPECT_FALSE(Value::MakeInt(1).Equals(Value::MakeLogic(true)));
    // Two Ints compare exactly: 2^53 + 1 and 2^53 are different numbers even
    // though they round to the same double.
    const int64_t p53 = int64_t{1} << 53;
    EXPECT_FALSE(Value::MakeInt(p53 + 1).Equals(Value::MakeInt(p53)));
    EXPECT_TRUE(Value::MakeInt(p53 + 1).Equals(Value::MakeInt(p53 + 1)));
    // As doubles both would round to 2^63 and look equal, so this fails if Int pairs are ever
    // compared through floating point.
    EXPECT_FALSE(Value::MakeInt(kMaxInt).Equals(Value::MakeInt(kMaxInt - 1)));
    // A mix of Int and Float still compares as doubles.
    EXPECT_TRUE(Value::MakeInt(p53 + 1).Equals(Value::MakeFloat(static_cast<double>(p53))));
}

TEST(VerseValue, StorageIsSharedAndComparedByIdentity) {
    const Value a = Value::MakeArray({Value::MakeInt(1), Value::MakeInt(2)});
    const Value b = Value::MakeArray({Value::MakeInt(1), Value::MakeInt(2)});
    // The contents match but each factory call made its own storage, and identity decides.
    EXPECT_FALSE(a.Equals(b));
    Value copy = a;
    EXPECT_TRUE(a.Equals(copy));
    (*copy.items)[0] = Value::MakeInt(9);
    // The write went through the copy, yet the first value sees it, as both hold one storage.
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
    // The append has to give t a text of its own first, otherwise s would change with it.
    t.AppendText("y");
    EXPECT_EQ(s.Text(), "x");
}

// Int, Float and Logic share their bytes and a text is shared by its copies:
// each kind must come through every copy and assignment as it went in, and
// no payload may be read as another kind's.
TEST(VerseValue, EveryKindSurvivesCopiesAndAssignmentsOverEveryOtherKind) {
    const std::string longText(100, 't');
    const Value samples[] = {
        Value::MakeInt(kMinInt),     Value::MakeInt(1),
        Value::MakeInt(0x3FF0000000000000),  // the bits of 1.0
        Value::MakeFloat(1.0),       Value::MakeFloat(-0.0),
        Value::MakeLogic(true),      Value::MakeLogic(false),
        Value::MakeString(""),       Value::MakeString("1"),
        Value::MakeString(longText), Value::MakeVoid(),
        Value::MakeObject(5, 1),     Value::MakeArray({Value::MakeString("in")}),
        Value::MakeMap({Value::MakeLogic(true), Value::MakeInt(1)}),
    };
    // Stricter than Equals, which takes Int 1 and Float 1.0 as equal and compares containers by
    // storage alone. A copy that changed kind could pass Equals but fails here.
    const auto same = [](const Value& a, const Value& b) {
        if (a.kind != b.kind || a.classIndex != b.classIndex || a.items != b.items) return false;
        switch (a.kind) {
            case ValueKind::Int: return a.intValue == b.intValue;
            // The sign is compared separately because -0.0 == 0.0 is true. A NaN sample could
            // never match itself here, so the list has none.
            case ValueKind::Float: return std::signbit(a.floatValue) == std::signbit(b.floatValue) && a.floatValue == b.floatValue;
            case ValueKind::Logic: return a.logicValue == b.logicValue;
            case ValueKind::String: return a.Text() == b.Text();
            // For Void, Object, Array and Map the kind, class index and storage pointer checked
            // above settle the matter.
            default: return true;
        }
    };
    for (const Value& v : samples) {
        const std::string name = DescribeValue(v);
        Value copy = v;
        EXPECT_TRUE(same(copy, v)) << name;
        EXPECT_TRUE(copy.Equals(v)) << name;
        // Overwrites each sample with each sample, itself included: 14 by 14 pairs, by copy and by
        // move. This catches an assignment that releases or keeps the old payload under the wrong
        // kind.
        for (const Value& other : samples) {
            Value target = other;
            target = v;
            EXPECT_TRUE(same(target, v)) << name << " over " << DescribeValue(other);
            Value moved = other;
            Value source = v;
            moved = std::move(source);
            EXPECT_TRUE(same(moved, v)) << name << " moved over " << DescribeValue(other);
        }
        Value moved(std::move(copy));
        EXPECT_TRUE(same(moved, v)) << name;
        EXPECT_EQ(v.IsTruthy(), Value(v).IsTruthy()) << name;
    }
    // A value assigned from inside the storage its old self holds alive.
    for (const Value& inner : samples) {
        Value outer = Value::MakeArray({inner});
        // The source lives in the array that outer alone keeps alive. The assignment must secure
        // the source before it lets go of the old storage, or it would read a destroyed element.
        outer = (*outer.items)[0];
        EXPECT_TRUE(same(outer, inner)) << DescribeValue(inner);
        Value moving = Value::MakeArray({inner});
        // The move has the same hazard: the element must be taken out before the array that holds
        // it is released.
        moving = std::move((*moving.items)[0]);
        EXPECT_TRUE(same(moving, inner)) << DescribeValue(inner);
    }
    // Keys of different kinds whose bytes coincide stay apart.
    EXPECT_FALSE(Value::MakeInt(1).Equals(Value::MakeLogic(true)));
    EXPECT_FALSE(Value::MakeLogic(true).Equals(Value::MakeInt(1)));
    // As an Int these bits are 4607182418800017408, so the mixed comparison as doubles finds it
    // far from 1.0.
    EXPECT_FALSE(Value::MakeInt(0x3FF0000000000000).Equals(Value::MakeFloat(1.0)));
    EXPECT_FALSE(Value::MakeInt(0).Equals(Value::MakeLogic(false)));
    EXPECT_FALSE(Value::MakeInt(0).Equals(Value::MakeVoid()));
    EXPECT_FALSE(Value::MakeString("").Equals(Value::MakeVoid()));
    EXPECT_TRUE(Value::MakeFloat(-0.0).Equals(Value::MakeInt(0)));
    EXPECT_EQ(Value::MakeLogic(true).intValue, 1);  // a Logic's bytes read as 0 or 1
    EXPECT_EQ(Value::MakeLogic(false).intValue, 0);
    EXPECT_EQ(Value::MakeString("1").AsFloat(), 0.0);  // a text's pointer is no number
    Value number = Value::MakeInt(7);
    // Appending to something that isn't a String does nothing; the Int stays 7.
    number.AppendText("x");
    EXPECT_TRUE(same(number, Value::MakeInt(7)));
}

TEST(VerseValue, AppendingToASharedTextLeavesItsOtherHoldersAlone) {
    Value a = Value::MakeString("ab");
    Value b = a;
    a.AppendText("c");
    a.AppendText("d");  // a holds its text alone now: it grows in place
    EXPECT_EQ(a.Text(), "abcd");
    EXPECT_EQ(b.Text(), "ab");
    Value self = Value::MakeString("xy");
    // The argument is the receiver's own text, so growing the text must not disturb what is being
    // appended.
    self.AppendText(self.Text());
    EXPECT_EQ(self.Text(), "xyxy");
    Value empty = Value::MakeString("");
    empty.AppendText("");
    // An empty string has no text storage, and appending nothing to it must not create one.
    EXPECT_FALSE(empty.HasText());
    EXPECT_TRUE(empty.Equals(Value::MakeString("")));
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
    // The two forms differ just for strings: the listing form adds outer quotes and leaves inner
    // quotes unescaped.
    for (const Case& c : cases) {
        EXPECT_EQ(DisplayText(c.v), c.display);
        EXPECT_EQ(DescribeValue(c.v), c.listing);
    }
    // 1e308 has 309 digits before the point, then the point and six decimals make up the other 7.
    EXPECT_EQ(DisplayText(Value::MakeFloat(1e308)).size(), 309u + 7u);  // no truncation of huge values
    Value bad;
    // The number must lie outside the named kinds. If a kind is ever given the value 9, this no
    // longer tests the fallback.
    bad.kind = static_cast<ValueKind>(9);
    EXPECT_EQ(DescribeValue(bad), "?");
}

TEST(VerseValue, IntegerRulesWrapInsteadOfTrapping) {
    EXPECT_EQ(WrapAdd(kMaxInt, 1), kMinInt);
    EXPECT_EQ(WrapSub(kMinInt, 1), kMaxInt);
    // The true product is 2^64 - 2, which is -2 modulo 2^64.
    EXPECT_EQ(WrapMul(kMaxInt, 2), -2);
    EXPECT_EQ(WrapNeg(kMinInt), kMinInt);
    // The quotient 2^63 doesn't fit in 64 signed bits, and a plain C++ division would be undefined
    // here.
    EXPECT_EQ(WrapDiv(kMinInt, -1), kMinInt);
    // Division truncates toward zero: -3.5 becomes -3, not -4, whichever operand is negative.
    EXPECT_EQ(WrapDiv(7, -2), -3);
    EXPECT_EQ(WrapDiv(-7, 2), -3);
    // The lowest value has no positive counterpart, so the result of WrapAbs can still be
    // negative.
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
    // NaN gives 0, values out of range go to the nearer end, and the rest lose their fraction.
    // 2^63 is the first double above the range, while -2^63 fits exactly. 9223372036854774784 is
    // 2^63 - 1024, the largest double below 2^63, and must come through unchanged.
    for (const Case& c : cases) EXPECT_EQ(SaturatingFloatToInt(c.in), c.out) << c.in;
}

}  // namespace
}  // namespace zorv::verse
