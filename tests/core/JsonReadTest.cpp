/*
 * Checks the JSON reading helpers two layers at a time: first the readers that pull typed members
 * out of a parsed value, then the parsers that turn text or a file into a document within byte,
 * depth and value bounds. The reader tests fill each output with a known start value, so a refused
 * read that still wrote to it shows up. Refusals carry their cause in an optional string, which
 * the tests compare by exact text or prefix, and which IsJsonTooDeep and IsJsonSyntaxError sort
 * into kinds. The tests share no state beyond the Nested helper, so they can run in any order.
 */
#include "core/JsonRead.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <limits>
#include <string>
#include <vector>

#include "tests/core/TempFolder.h"

namespace {

using nlohmann::json;
using namespace zorv::core;

TEST(JsonRead, MembersOfObjectsOnly) {
    const json object = json::parse(R"({"a": 1})");
    // Asserted rather than expected, because the next line dereferences the pointer.
    ASSERT_NE(JsonMember(object, "a"), nullptr);
    EXPECT_EQ(*JsonMember(object, "a"), 1);
    EXPECT_EQ(JsonMember(object, "b"), nullptr);
    // A value that is not an object has no members, so the lookup gives null instead of throwing,
    // even for a string equal to the key.
    EXPECT_EQ(JsonMember(json::array({1}), "a"), nullptr);
    EXPECT_EQ(JsonMember(json("a"), "a"), nullptr);
}

// Absent keeps the value and succeeds; the wrong type keeps it, fails and names the key.
TEST(JsonRead, StrictMembersKeepTheValueWhenAbsentOrRefused) {
    struct Case {
        const char* text;
        bool ok;
        const char* why;
    };
    const std::vector<Case> numbers = {
        {R"({})", true, ""},
        {R"({"v": 2.5})", true, ""},
        {R"({"v": "2.5"})", false, "\"v\" is not a number"},
        {R"({"v": true})", false, "\"v\" is not a number"},
        {R"({"v": null})", false, "\"v\" is not a number"},
    };
    for (const Case& c : numbers) {
        // -1 differs from the 2.5 in the cases, so a kept value can be told from a read one.
        float f = -1.0f;
        double d = -1.0;
        std::string why;
        EXPECT_EQ(ReadJsonNumber(json::parse(c.text), "v", f, &why), c.ok) << c.text;
        EXPECT_EQ(why, c.why) << c.text;
        // The same read without a place for the cause must give the same result.
        EXPECT_EQ(ReadJsonNumber(json::parse(c.text), "v", d), c.ok) << c.text;
        // Success alone does not mean a value was stored: {} succeeds and leaves -1, and only
        // {"v": 2.5} stores 2.5.
        const bool read = c.ok && std::string(c.text) != "{}";
        EXPECT_EQ(f, read ? 2.5f : -1.0f) << c.text;
        EXPECT_EQ(d, read ? 2.5 : -1.0) << c.text;
    }

    std::string s = "keep";
    std::string why;
    EXPECT_FALSE(ReadJsonString(json::parse(R"({"s": 5})"), "s", s, &why));
    EXPECT_EQ(s, "keep");
    EXPECT_EQ(why, "\"s\" is not a string");
    EXPECT_TRUE(ReadJsonString(json::parse(R"({"s": "x"})"), "s", s));
    EXPECT_EQ(s, "x");
    bool b = false;
    // The number 1 does not pass for true; only a JSON boolean does.
    EXPECT_FALSE(ReadJsonBool(json::parse(R"({"b": 1})"), "b", b, &why));
    EXPECT_EQ(why, "\"b\" is not a boolean");
    EXPECT_TRUE(ReadJsonBool(json::parse(R"({"b": true})"), "b", b));
    EXPECT_TRUE(b);
}

// Required members read as the optional ones, and absence is refused too.
TEST(JsonRead, RequiredMembersRefuseAbsenceAndTheWrongType) {
    const json object = json::parse(R"({"s": "x", "n": 2.5, "u": 7, "b": true, "wrong": [1]})");
    std::string s, why;
    double d = 0.0;
    float f = 0.0f;
    uint64_t u = 0;
    bool b = false;
    // The chain stops at the first read that fails, leaving later outputs at their start values,
    // so the checks below show how far it got. 2.5 is exact in both float and double, which makes
    // plain equality fine.
    EXPECT_TRUE(ReadJsonRequired(object, "s", s) && ReadJsonRequired(object, "n", d) &&
                ReadJsonRequired(object, "n", f) && ReadJsonRequired(object, "u", u) &&
                ReadJsonRequired(object, "b", b));
    EXPECT_EQ(s, "x");
    EXPECT_EQ(d, 2.5);
    EXPECT_EQ(f, 2.5f);
    EXPECT_EQ(u, 7u);
    EXPECT_TRUE(b);

    EXPECT_FALSE(ReadJsonRequired(object, "absent", s, &why));
    EXPECT_EQ(why, "\"absent\" is missing");
    EXPECT_FALSE(ReadJsonRequired(json::array(), "s", s, &why)) << "not an object: nothing is there";
    EXPECT_FALSE(ReadJsonRequired(object, "wrong", s, &why));
    EXPECT_EQ(why, "\"wrong\" is not a string");
    // 2.5 has a fraction, so it is refused for an integer rather than cut to 2, and u keeps its 7.
    EXPECT_FALSE(ReadJsonRequired(object, "n", u, &why));
    EXPECT_EQ(why, "\"n\" is not an integer");
    EXPECT_EQ(s, "x");
    EXPECT_EQ(u, 7u);
}

TEST(JsonRead, IntegersAreRangeChecked) {
    struct Case {
        const char* value;
        bool okSigned;
        bool okUnsigned;
        bool okWide;
    };
    // The values sit on both sides of each type's limits. 2147483648 is one past the largest
    // int32_t but fits uint32_t, and 4294967296 is one past the largest uint32_t and fits only
    // uint64_t. Negatives are refused by both unsigned types instead of wrapping.
    const std::vector<Case> cases = {
        {"0", true, true, true},
        {"-1", true, false, false},
        {"2147483647", true, true, true},
        {"2147483648", false, true, true},
        {"-2147483648", true, false, false},
        {"-2147483649", false, false, false},
        {"4294967295", false, true, true},
        {"4294967296", false, false, true},
        {"18446744073709551615", false, false, true},
        {"1.5", false, false, false},
        {"\"3\"", false, false, false},
    };
    for (const Case& c : cases) {
        // The value is spliced in as raw JSON text, so "3" with its quotes arrives as a string and
        // is refused although it looks like a number.
        const json object = json::parse(std::string(R"({"n": )") + c.value + "}");
        // 7 is none of the case values, so a refused read that stored something would be seen
        // below.
        int32_t i = 7;
        uint32_t u = 7;
        uint64_t w = 7;
        EXPECT_EQ(ReadJsonInteger(object, "n", i), c.okSigned) << c.value;
        EXPECT_EQ(ReadJsonInteger(object, "n", u), c.okUnsigned) << c.value;
        EXPECT_EQ(ReadJsonInteger(object, "n", w), c.okWide) << c.value;
        if (!c.okSigned) EXPECT_EQ(i, 7) << c.value;
        if (!c.okUnsigned) EXPECT_EQ(u, 7u) << c.value;
        if (!c.okWide) EXPECT_EQ(w, 7u) << c.value;
    }
}

// Parsed text never holds these; a document built in memory can.
TEST(JsonRead, NonFiniteNumbersAreRefused) {
    for (const double bad : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                             -std::numeric_limits<double>::infinity()}) {
        const json object = {{"v", bad}};
        float f = -1.0f;
        double d = -1.0;
        std::string why;
        EXPECT_FALSE(ReadJsonNumber(object, "v", f, &why)) << bad;
        EXPECT_EQ(why, "\"v\" is not a finite number");
        EXPECT_FALSE(ReadJsonNumber(object, "v", d)) << bad;
        // This form takes the value itself instead of looking up a member, and accepts a null
        // place for the cause.
        EXPECT_FALSE(ReadJsonNumberValue(object["v"], "value", f, nullptr)) << bad;
        // Covers both float reads above. A stored NaN would fail here too, since it equals
        // nothing.
        EXPECT_EQ(f, -1.0f);
        EXPECT_EQ(d, -1.0);
    }
}

// 1e300 is a finite double, so it is not refused as infinity would be, but it is far above the
// largest float. The read succeeds with the nearest end of the float range, keeping the sign.
TEST(JsonRead, FloatsBeyondTheirRangeAreClamped) {
    float f = 0.0f;
    ASSERT_TRUE(ReadJsonNumber(json::parse(R"({"f": 1e300})"), "f", f));
    EXPECT_EQ(f, std::numeric_limits<float>::max());
    ASSERT_TRUE(ReadJsonNumber(json::parse(R"({"f": -1e300})"), "f", f));
    EXPECT_EQ(f, -std::numeric_limits<float>::max());
}

}  // namespace

namespace {

// Nested(3) is [[[]]]: each level is one value and two bytes. The count must not be negative, as
// the cast would turn it into a huge size.
std::string Nested(int levels) { return std::string(size_t(levels), '[') + std::string(size_t(levels), ']'); }

// The limit counts levels of nesting; text that is not JSON and text too deep are both refused.
TEST(JsonRead, ParsingWithinADepthStopsAtTheLimitAndNowhereElse) {
    // Bytes and values are left roomy so that only the depth can refuse: Nested(9) is just 18
    // bytes and 9 values.
    const DocumentBounds bounds{.maxBytes = 1000, .maxDepth = 8, .maxValues = 1000};
    struct Case {
        std::string text;
        bool parsed, tooDeep;
    };
    const Case cases[] = {
        {Nested(8), true, false},
        {Nested(9), false, true},
        {R"({"a": {"b": [1, 2, {"c": []}]}})", true, false},
        {R"({"a": )", false, false},
        {"", false, false},
        {"5", true, false},
    };
    for (const Case& c : cases) {
        std::string why;
        EXPECT_EQ(ParseJsonDocument(c.text, bounds, &why).has_value(), c.parsed) << c.text;
        // For a parsed text the cause is still empty, which must not count as too deep either.
        EXPECT_EQ(IsJsonTooDeep(why), c.tooDeep) << c.text << ": " << why;
    }
    // value() throws if the parse was refused, so the test fails there instead of reading an empty
    // optional.
    EXPECT_EQ(ParseJsonDocument(R"({"a": {"b": [1, 2, {"c": []}]}})", bounds).value()["a"]["b"][1], 2);
}

// A wide document is read in one linear pass: hundreds of thousands of small
// objects in one array (what a hostile curve or blueprint file holds) come back whole.
TEST(JsonRead, AWideArrayOfSmallObjectsIsReadWhole) {
    std::string text = "[";
    constexpr size_t kCount = 300000;
    for (size_t i = 0; i < kCount; ++i) text += i ? ",{}" : "{}";
    text += "]";
    // The text is 900001 bytes (600000 of braces, 299999 commas, two brackets) and holds 300001
    // values, both under 1u << 20, so no bound may refuse it.
    const std::optional<json> document = ParseJsonDocument(text, {.maxBytes = 1u << 20, .maxDepth = 4, .maxValues = 1u << 20});
    ASSERT_TRUE(document && document->is_array());
    EXPECT_EQ(document->size(), kCount);
}

// Values are counted before the document is built; keys are not values, and
// objects and arrays are.
TEST(JsonRead, ValuesPastTheBoundAreRefusedBeforeTheDocumentIsBuilt) {
    struct Case {
        const char* text;
        size_t maxValues;
        bool tooMany;
    };
    const Case cases[] = {
        {R"([1, 2, 3])", 4, false},         // the array and its three numbers
        {R"([1, 2, 3])", 3, true},
        {R"({"a": 1, "b": "x"})", 3, false},  // the object and two values; keys are free
        {R"({"a": {"b": null}})", 2, true},
        {"not json", 100, false},
    };
    for (const Case& c : cases) {
        std::string why;
        const std::optional<json> document =
            ParseJsonDocument(c.text, {.maxBytes = 1000, .maxDepth = 8, .maxValues = c.maxValues}, &why);
        // Compared both ways: text that is not JSON is refused as well, but must not be blamed on
        // the value count.
        EXPECT_EQ(why == "more than " + std::to_string(c.maxValues) + " values", c.tooMany) << c.text << ": " << why;
        EXPECT_FALSE(IsJsonTooDeep(why)) << c.text;
        if (c.tooMany) EXPECT_FALSE(document) << c.text;
    }
}

// The one document parse: every bound is checked before anything is built,
// and the cause names the bound; a hundred thousand levels (a few hundred KB)
// are refused as readily as ten.
TEST(JsonRead, DocumentsPastTheirBoundsAreRefusedWithTheBoundBroken) {
    // The byte bound has to let Nested(100000) through, which is 200000 bytes, so that its refusal
    // comes from the depth. That text breaks the value bound as well, and the depth is the cause
    // expected.
    const DocumentBounds bounds{.maxBytes = 400000, .maxDepth = 8, .maxValues = 20};
    struct Case {
        std::string text;
        std::string why;  // empty: parsed
    };
    const Case cases[] = {
        {R"({"a": [1, 2, {"b": null}]})", ""},
        {Nested(8), ""},
        {Nested(9), "nested deeper than 8 levels"},
        {Nested(100000), "nested deeper than 8 levels"},
        {R"({"cells": [[[[[[[[[[1]]]]]]]]]]})", "nested deeper than 8 levels"},
        {"[0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0]", "more than 20 values"},  // the array and twenty numbers
        {std::string(400001, ' ') + "1", "larger than 400000 bytes"},
        {R"({"a": )", "[json.exception.parse_error.101] parse error at line 1, column 7"},
        {"{} {}", "[json.exception.parse_error.101]"},
        {"", "[json.exception.parse_error.101]"},
    };
    for (const Case& c : cases) {
        // No expected cause begins with this word, so a refusal that leaves the string alone fails
        // the prefix check.
        std::string why = "untouched";
        const std::optional<json> document = ParseJsonDocument(c.text, bounds, &why);
        EXPECT_EQ(document.has_value(), c.why.empty()) << c.text.substr(0, 40);
        if (c.why.empty()) continue;
        EXPECT_TRUE(why.starts_with(c.why)) << c.text.substr(0, 40) << ": " << why;
        // The expected causes that start with "[json" are the parser's own messages; a broken
        // bound must not be taken for a syntax error.
        EXPECT_EQ(IsJsonSyntaxError(why), c.why.starts_with("[json")) << why;
    }
    EXPECT_EQ(ParseJsonDocument(R"({"a": [1, 2]})", bounds).value()["a"][1], 2);
}

// Files whose readers take the first value leave what follows unread, within the same bounds.
TEST(JsonRead, TheFirstValueAloneIsReadWithinTheSameBounds) {
    const DocumentBounds bounds{.maxBytes = 1000, .maxDepth = 4, .maxValues = 100};
    // ParseJsonDocument refuses "{} {}" for what follows the first value; here the trailing text
    // is not even JSON and does no harm.
    EXPECT_EQ(ParseFirstJsonValue(R"({"type": "t"} trailing text)", bounds).value()["type"], "t");
    std::string why;
    EXPECT_FALSE(ParseFirstJsonValue(Nested(5) + " trailing", bounds, &why));
    EXPECT_EQ(why, "nested deeper than 4 levels");
    // Only text after the first value is forgiven: a first value that is itself cut short is still
    // a syntax error.
    EXPECT_FALSE(ParseFirstJsonValue("{\"type\": ", bounds, &why));
    EXPECT_TRUE(IsJsonSyntaxError(why)) << why;
}

// A document file is read only when it is a regular file within the byte bound.
TEST(JsonRead, DocumentFilesAreReadWithinTheirBounds) {
    zorv::test::TempFolder folder("json_doc");
    const DocumentBounds bounds{.maxBytes = 64, .maxDepth = 4, .maxValues = 100};
    zorv::test::WriteTextFile(folder / "ok.json", R"({"a": 1})");
    // One byte past the bound. Blanks alone are not JSON either, so the cause expected below shows
    // that the size is judged before the content.
    zorv::test::WriteTextFile(folder / "large.json", std::string(65, ' '));
    // A plain blocking open of a pipe for reading waits until a writer appears, and none does
    // here, so a reader that opened it that way would hang the test. Asserted because without the
    // pipe the check below would meet a missing file instead.
    ASSERT_EQ(::mkfifo((folder / "pipe.json").c_str(), 0600), 0);
    std::string why;
    EXPECT_EQ(ReadJsonDocumentFile(folder / "ok.json", bounds, &why).value()["a"], 1);
    EXPECT_FALSE(ReadJsonDocumentFile(folder / "large.json", bounds, &why));
    EXPECT_EQ(why, "larger than 64 bytes");
    EXPECT_FALSE(ReadJsonDocumentFile(folder / "pipe.json", bounds, &why));
    EXPECT_EQ(why, "not a regular file");
    EXPECT_FALSE(ReadJsonDocumentFile(folder / "missing.json", bounds, &why));
    EXPECT_EQ(why, "cannot be read");
}

}  // namespace
