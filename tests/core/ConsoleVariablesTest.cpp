/*
 * Checks how console variables turn text into values, print them, run change callbacks, honour the
 * read-only flag and take values from the command line. A variable enters the process-wide
 * CVarRegistry when constructed and leaves it when destroyed, so the tests can look up plain
 * locals by name. Text reaches a variable through its own SetFromString, through the registry's
 * SetFromString, or through ApplyCommandLine. Because the registry is shared, names carry a
 * "test." prefix and a later variable takes over a name that is already in use.
 */
#include "core/ConsoleVariables.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "core/CommandLine.h"
#include "tests/core/CapturedLog.h"

using namespace zorv::core;

namespace {

TEST(ConsoleVariableInt, TakesOnlyAWholeDecimalInRange) {
    struct Case {
        const char* text;
        bool ok;
        int32_t value;  // the value afterwards; 7 means unchanged
    };
    // For "007" the parsed value equals the starting 7, so only the ok flag shows that leading
    // zeros are accepted. The range rows sit one step either side of the int32_t limits:
    // 2147483647 is taken and 2147483648 refused. The last row is too large even for 64 bits, so a
    // parser that reads into a wider integer first still has to notice the overflow.
    const std::vector<Case> cases = {
        {"42", true, 42},
        {"-0", true, 0},
        {"12abc", false, 7},
        {"1e3", false, 7},
        {"5 ", false, 7},
        {"007", true, 7},
        {"abc", false, 7},
        {"", false, 7},
        {"-", false, 7},
        {"+5", false, 7},
        {" 5", false, 7},
        {"2147483647", true, std::numeric_limits<int32_t>::max()},
        {"-2147483648", true, std::numeric_limits<int32_t>::min()},
        {"2147483648", false, 7},
        {"-2147483649", false, 7},
        {"21474836470", false, 7},
        {"99999999999999999999", false, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // A fresh variable for each row keeps an accepted value from showing up as the "unchanged"
        // value of the next row.
        ConsoleVariableInt v("test.int", 7, "an int");
        EXPECT_EQ(v.SetFromString(c.text), c.ok);
        EXPECT_EQ(v.Get(), c.value);
    }
    ConsoleVariableInt v("test.int", -12, "an int");
    EXPECT_EQ(v.ToString(), "-12");
}

TEST(ConsoleVariableFloat, TakesOnlyAWholeFiniteNumber) {
    struct Case {
        const char* text;
        bool ok;
        float value;  // 3 means unchanged
    };
    // 1e39 fits a double but not a float, whose largest value is about 3.4e38, while 1e999
    // overflows both; each must be refused rather than stored as infinity. "0x10" must be neither
    // 16 nor a 0 with leftovers.
    const std::vector<Case> cases = {
        {"0.5", true, 0.5f},  {"-45", true, -45.0f}, {"1e3", true, 1000.0f}, {".25", true, 0.25f},
        {" 2", false, 3.0f},  {"1.5x", false, 3.0f}, {"0x10", false, 3.0f},  {"1e999", false, 3.0f},
        {"1e39", false, 3.0f}, {"-inf", false, 3.0f}, {"inf", false, 3.0f},  {"nan", false, 3.0f},
        {"x1", false, 3.0f},  {"", false, 3.0f},     {".", false, 3.0f},     {"+1", false, 3.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ConsoleVariableFloat v("test.float", 3.0f, "a float");
        EXPECT_EQ(v.SetFromString(c.text), c.ok);
        // Exact comparison works here because every accepted value, such as 0.5 or 0.25, has an
        // exact binary form.
        EXPECT_EQ(v.Get(), c.value);
    }
}

TEST(ConsoleVariableFloat, PrintsWithSixSignificantDigits) {
    // 1234567 has seven digits, so it is rounded to six and switches to an exponent, while 100000
    // has exactly six and stays plain. Infinity can be given to the constructor and prints as
    // "inf", yet SetFromString refuses that same text, so printed text does not always read back.
    const std::vector<std::pair<float, const char*>> cases = {
        {0.5f, "0.5"},     {1.0f, "1"},        {-45.0f, "-45"},          {1234567.0f, "1.23457e+06"},
        {0.00001f, "1e-05"}, {0.1f, "0.1"},    {100000.0f, "100000"},    {std::numeric_limits<float>::infinity(), "inf"},
    };
    for (const auto& [value, text] : cases) {
        ConsoleVariableFloat v("test.float", value, "a float");
        EXPECT_EQ(v.ToString(), text);
    }
}

TEST(ConsoleVariableBool, AcceptsOnlyTheSixLowerCaseWords) {
    struct Case {
        const char* text;
        bool ok;
        bool value;
    };
    // The variable starts out true, so refused rows expect true, and accepted "false" words show
    // as a real change.
    const std::vector<Case> cases = {
        {"true", true, true},  {"1", true, true},   {"yes", true, true},  {"false", true, false},
        {"0", true, false},    {"no", true, false}, {"True", false, true}, {"on", false, true},
        {"off", false, true},  {"true ", false, true}, {"", false, true},  {"2", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ConsoleVariableBool v("test.bool", true, "a bool");
        if (c.ok && c.value) v.Set(false);  // make an accepted "true" visible
        EXPECT_EQ(v.SetFromString(c.text), c.ok);
        EXPECT_EQ(v.Get(), c.value);
        EXPECT_EQ(v.ToString(), c.value ? "true" : "false");
    }
}

TEST(ConsoleVariableString, StoresAnyTextExactly) {
    for (const char* text : {"", "  padded  ", "a\nb", "x=y;z"}) {
        // The non-empty default makes storing "" visible: an empty text is a value here, not a
        // refusal.
        ConsoleVariableString v("test.string", "default", "a string");
        EXPECT_TRUE(v.SetFromString(text));
        EXPECT_EQ(v.Get(), text);
        EXPECT_EQ(v.ToString(), text);
    }
}

TEST(ConsoleVariable, CallbacksRunInOrderOnEveryAcceptedChangeEvenWhenEqual) {
    ConsoleVariableInt v("test.callbacks", 5, "callbacks");
    std::vector<std::string> calls;
    // A callback receives the value before and after the change, and v.Set(5) on a variable
    // holding 5 still reports 5->5. Code that reacts to changes has to compare the two itself if
    // equal values should be ignored.
    v.AddChangeCallback([&](const int32_t& oldValue, const int32_t& newValue) {
        calls.push_back("a " + std::to_string(oldValue) + "->" + std::to_string(newValue));
    });
    v.AddChangeCallback(nullptr);  // never appended
    v.AddChangeCallback([&](const int32_t& oldValue, const int32_t& newValue) {
        calls.push_back("b " + std::to_string(oldValue) + "->" + std::to_string(newValue));
    });

    v.Set(5);
    // The exact two-entry list also covers the null callback added between the two: it is neither
    // run nor does it disturb their order.
    EXPECT_THAT(calls, ::testing::ElementsAre("a 5->5", "b 5->5"));
    calls.clear();
    EXPECT_TRUE(v.SetFromString("9"));
    EXPECT_THAT(calls, ::testing::ElementsAre("a 5->9", "b 5->9"));
    calls.clear();
    // Refused text is not a change, so the callbacks stay silent as well as the value staying put.
    EXPECT_FALSE(v.SetFromString("nine"));
    EXPECT_TRUE(calls.empty());
}

TEST(ConsoleVariable, ReadOnlyRefusesEveryChangeAndSaysSo) {
    ConsoleVariableInt i("test.ro.int", 1, "", CVarFlag_ReadOnly);
    ConsoleVariableFloat f("test.ro.float", 1.0f, "", CVarFlag_ReadOnly | CVarFlag_Saved);
    ConsoleVariableString s("test.ro.string", "keep", "", CVarFlag_ReadOnly);
    ConsoleVariableBool b("test.ro.bool", false, "", CVarFlag_ReadOnly);
    int callbacks = 0;
    i.AddChangeCallback([&](const int32_t&, const int32_t&) { ++callbacks; });

    // The base-class pointer lets one loop drive all four types. validText would parse for its
    // type, so a refusal can only come from the flag and not from bad text.
    struct Case {
        ConsoleVariable* variable;
        const char* validText;
        const char* kept;
    };
    for (const Case& c : std::vector<Case>{{&i, "5", "1"}, {&f, "0.5", "1"}, {&s, "new", "keep"}, {&b, "true", "false"}}) {
        SCOPED_TRACE(std::string(c.variable->GetName()));
        EXPECT_FALSE(c.variable->SetFromString(c.validText));
        // The registry route must meet the same refusal as the direct call, otherwise looking a
        // variable up by name would get round the flag.
        EXPECT_FALSE(CVarRegistry::Instance().SetFromString(c.variable->GetName(), c.validText));
        EXPECT_EQ(c.variable->ToString(), c.kept);
    }
    // The typed setter is refused as well, and the callback count stays 0 over all the attempts on
    // this variable.
    i.Set(9);
    EXPECT_EQ(i.Get(), 1);
    EXPECT_EQ(callbacks, 0);
    EXPECT_TRUE(f.IsSaved());  // other bits are carried along
    EXPECT_EQ(f.GetFlags(), CVarFlag_ReadOnly | CVarFlag_Saved);
}

TEST(CVarRegistry, FindsByExactNameAndTheLastRegistrationWins) {
    CVarRegistry& registry = CVarRegistry::Instance();
    ConsoleVariableInt lower("test.case", 1, "");
    ConsoleVariableInt upper("test.Case", 2, "");
    EXPECT_EQ(registry.Find("test.case"), &lower);
    EXPECT_EQ(registry.Find("test.Case"), &upper);
    EXPECT_EQ(registry.Find("TEST.CASE"), nullptr);
    EXPECT_EQ(registry.Find("test.cas"), nullptr);
    EXPECT_FALSE(registry.SetFromString("test.missing", "1"));

    // Held by pointer so that the older variable can be destroyed while the newer one is still
    // alive, the reverse of what scopes would do.
    auto first = std::make_unique<ConsoleVariableInt>("test.dup", 1, "first");
    {
        ConsoleVariableInt second("test.dup", 2, "second");
        EXPECT_EQ(registry.Find("test.dup"), &second);
        // The replaced variable going away leaves its successor registered.
        first.reset();
        // Removal has to check which variable holds the name. If the older one's destructor erased
        // "test.dup" by name alone, this lookup would return null.
        EXPECT_EQ(registry.Find("test.dup"), &second);
        EXPECT_TRUE(registry.SetFromString("test.dup", "5"));
        EXPECT_EQ(second.Get(), 5);
    }
    // A destroyed variable is never left behind in the registry.
    EXPECT_EQ(registry.Find("test.dup"), nullptr);

    ConsoleVariableInt manual("test.manual", 1, "");
    // Registration can also be undone and redone by hand on a living variable; the variable itself
    // goes on existing while it cannot be found.
    registry.Unregister(&manual);
    EXPECT_EQ(registry.Find("test.manual"), nullptr);
    registry.Register(&manual);
    EXPECT_EQ(registry.Find("test.manual"), &manual);
}

TEST(CVarRegistry, ApplyCommandLineSetsMatchingVariablesAndReportsRefusals) {
    // Has to exist before ApplyCommandLine runs, since the messages checked at the end are read
    // back from it.
    zorv::test::CapturedLog log;
    ConsoleVariableInt number("test.cl.number", 3, "");
    ConsoleVariableInt bad("test.cl.bad", 4, "");
    ConsoleVariableBool locked("test.cl.locked", false, "", CVarFlag_ReadOnly);
    ConsoleVariableString text("test.cl.text", "", "");
    ConsoleVariableInt untouched("test.cl.untouched", 6, "");

    // The first entry is the program name. test.cl.number is given twice and the later 12 wins.
    // test.cl.untouched appears once without a value and once with a single dash, and neither form
    // may change it.
    std::vector<const char*> args = {"ZorvEngine",           "--test.cl.number=1", "--test.cl.number=12",
                                     "--test.cl.bad=3abc",   "--test.cl.locked=true", "--test.cl.text=a b",
                                     "--test.cl.unknown=1",  "--test.cl.untouched", "-test.cl.untouched=9"};
    CommandLine commandLine;
    commandLine.Parse(static_cast<int>(args.size()), args.data());
    CVarRegistry::Instance().ApplyCommandLine(commandLine);

    EXPECT_EQ(number.Get(), 12);
    EXPECT_EQ(bad.Get(), 4);
    EXPECT_FALSE(locked.Get());
    EXPECT_EQ(text.Get(), "a b");
    EXPECT_EQ(untouched.Get(), 6);  // flags are not values

    // Lines from other categories are dropped so that unrelated logging cannot break the check.
    // The level goes in front of the text: 2 for a value that was set, 3 for one that was refused.
    std::vector<std::string> lines;
    for (const auto& line : log.Lines()) {
        if (line.category == "Config") lines.push_back(std::to_string(line.level) + " " + line.message);
    }
    // The list must match completely, though in any order. So the overridden "1" leaves no line of
    // its own, and neither do the unknown name or the options without a usable value.
    EXPECT_THAT(lines, ::testing::UnorderedElementsAre(
                           "2 CVar 'test.cl.number' set to '12' from command line",
                           "2 CVar 'test.cl.text' set to 'a b' from command line",
                           "3 Failed to parse command line value for CVar 'test.cl.bad'",
                           "3 CVar 'test.cl.locked' is read-only: command line value 'true' ignored"));
}

}  // namespace
