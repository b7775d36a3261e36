/*
 * Calls the library's native functions directly through a NativeRegistry, with no VM involved. The
 * first test looks each table row's name up, calls its fn with the row's arguments and compares
 * the result by kind and value; the second registers Print with a sink that records the text it
 * receives. Every test fills its own registry before any lookup.
 */
#include "verse/VerseStandardLibrary.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

namespace zorv::verse {
namespace {

// The kind chosen here is part of the expectation: a row wanting I(3) fails if the native answers
// F(3.0).
Value I(int64_t v) { return Value::MakeInt(v); }
Value F(double v) { return Value::MakeFloat(v); }
Value S(std::string v) { return Value::MakeString(std::move(v)); }

// args goes to the native unchanged and may hold fewer values than it declares or values of
// another kind, as some rows do on purpose.
struct Case {
    const char* name;
    std::vector<Value> args;
    Value expected;
};

TEST(VerseStandardLibrary, NativesFollowTheirTable) {
    NativeRegistry r;
    RegisterStandardLibrary(r, {});
    // Pins the table's size and its first and last entries, so a native added to the library
    // changes both counts in this test.
    ASSERT_EQ(r.Count(), 24u);
    EXPECT_EQ(r.entries.front().name, "Abs");
    EXPECT_EQ(r.entries.back().name, "Print");
    // Registering again into a filled registry must not add duplicates.
    RegisterStandardLibrary(r, {});
    EXPECT_EQ(r.Count(), 24u);

    constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
    constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
    const double nan = std::nan("");
    // Rows worth knowing before a change: Clamp with crossed bounds gives the low one (7 in 10..3
    // is 10), Round takes halves away from zero, and float-to-int results saturate at kMin and
    // kMax while NaN gives 0. In both NaN rows MinF and MaxF return their second argument. Strings
    // are handled as bytes, so a two-byte character has Len 2 and passes through ToUpper
    // unchanged.
    const Case cases[] = {
        {"Abs", {I(-4)}, I(4)},
        {"Abs", {I(kMin)}, I(kMin)},  // no positive counterpart: wraps to itself, never traps
        {"Min", {I(3), I(-2)}, I(-2)},
        {"Max", {I(3), I(-2)}, I(3)},
        {"Clamp", {I(5), I(1), I(10)}, I(5)},
        {"Clamp", {I(-3), I(1), I(10)}, I(1)},
        {"Clamp", {I(42), I(1), I(10)}, I(10)},
        {"Clamp", {I(7), I(10), I(3)}, I(10)},
        {"Sqrt", {F(-4.0)}, F(0.0)},
        {"Sqrt", {I(9)}, F(3.0)},  // an int where a float is declared
        {"Floor", {F(-1.5)}, I(-2)},
        {"Ceil", {F(-1.5)}, I(-1)},
        {"Round", {F(-1.5)}, I(-2)},
        {"Round", {F(0.5)}, I(1)},
        {"Round", {F(2.5)}, I(3)},
        {"Floor", {F(nan)}, I(0)},
        {"Ceil", {F(1e300)}, I(kMax)},
        {"Round", {F(-std::numeric_limits<double>::infinity())}, I(kMin)},
        {"MinF", {F(nan), F(2.0)}, F(2.0)},
        {"MaxF", {F(1.0), F(nan)}, F(nan)},
        {"Len", {S("\xC3\xA9")}, I(2)},
        {"IntToStr", {I(-7)}, S("-7")},
        {"FloatToStr", {F(2.0)}, S("2.000000")},
        {"FloatToStr", {F(nan)}, S("nan")},
        {"ToUpper", {S("ab\xC3\xA9z")}, S("AB\xC3\xA9Z")},
        {"ToLower", {S("AbC")}, S("abc")},
        {"Substring", {S("engine"), I(2), I(100)}, S("gine")},
        {"Substring", {S("engine"), I(-5), I(2)}, S("en")},
        {"Substring", {S("engine"), I(9), I(1)}, S("")},
        {"CharAt", {S("abc"), I(3)}, S("")},
        {"CharAt", {S("abc"), I(-1)}, S("")},
        {"CharAt", {S("abc"), I(1)}, S("b")},
        {"Contains", {S("abc"), S("")}, Value::MakeLogic(true)},
        {"IndexOf", {S("banana"), S("na")}, I(2)},
        {"IndexOf", {S("banana"), S("x")}, I(-1)},
        {"IndexOf", {S("banana"), S("")}, I(0)},
        {"StartsWith", {S("ab"), S("abc")}, Value::MakeLogic(false)},
        {"Replace", {S("aaa"), S("a"), S("aa")}, S("aaaaaa")},
        {"Replace", {S("abc"), S(""), S("x")}, S("abc")},
        // Matches do not overlap and a replacement is never searched again.
        {"Replace", {S("aaaa"), S("aa"), S("a")}, S("aa")},
        {"Replace", {S("aaa"), S("aa"), S("aab")}, S("aaba")},
        {"Replace", {S("xabx"), S("ab"), S("")}, S("xx")},
        {"Replace", {S("ab"), S("abc"), S("x")}, S("ab")},
        {"Replace", {S("aabaabaab"), S("aab"), S("c")}, S("ccc")},
        // A failed partial match must not skip the start of the real one.
        {"IndexOf", {S("aaab"), S("aab")}, I(1)},
        {"IndexOf", {S("abababc"), S("ababc")}, I(2)},
        {"IndexOf", {S("ab"), S("abc")}, I(-1)},
        {"Contains", {S("xyzxyy"), S("xyy")}, Value::MakeLogic(true)},
        {"Contains", {S("xyzxy"), S("xyy")}, Value::MakeLogic(false)},
        {"Trim", {S("  \t hello world \n")}, S("hello world")},
        {"Trim", {S("   ")}, S("")},
        {"Len", {}, I(0)},  // missing arguments read as empty
    };
    for (const Case& c : cases) {
        const NativeFunction* fn = r.Find(c.name);
        // Ends the test on a misspelt name, since the next line dereferences fn.
        ASSERT_NE(fn, nullptr) << c.name;
        const Value got = fn->fn(c.args);
        EXPECT_EQ(got.kind, c.expected.kind) << c.name;
        // NaN does not compare equal to itself, so these rows are checked with isnan instead.
        if (c.expected.kind == ValueKind::Float && std::isnan(c.expected.floatValue)) {
            EXPECT_TRUE(std::isnan(got.floatValue)) << c.name;
        } else {
            EXPECT_TRUE(got.Equals(c.expected)) << c.name << " gave " << DescribeValue(got);
        }
    }
    // -0.0 == 0.0 holds, so only the sign bit shows the difference; an AbsF written as v < 0 ? -v
    // : v would fail here.
    EXPECT_TRUE(std::signbit(r.Find("AbsF")->fn({F(-0.0)}).floatValue) == false);
}

TEST(VerseStandardLibrary, PrintHandsTextToTheSink) {
    std::vector<std::string> lines;
    NativeRegistry r;
    // The sink refers to lines, which is declared before the registry and so outlives it.
    RegisterStandardLibrary(r, [&](const std::string& s) { lines.push_back(s); });
    EXPECT_EQ(r.Find("Print")->fn({S("one")}).kind, ValueKind::Void);
    r.Find("Print")->fn({I(3)});
    // The Int 3 reaches the sink as empty text, not as "3": Print does not convert its argument,
    // though the sink is still called.
    EXPECT_EQ(lines, (std::vector<std::string>{"one", ""}));
    NativeRegistry silent;
    RegisterStandardLibrary(silent, {});
    // With no sink given, Print must still return Void.
    EXPECT_EQ(silent.Find("Print")->fn({S("x")}).kind, ValueKind::Void);
}

}  // namespace
}  // namespace zorv::verse
