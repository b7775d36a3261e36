#include "core/JsonWrite.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "tests/core/TempFolder.h"

namespace {

using nlohmann::json;
using namespace zorv::core;

std::string Format(const json& document, std::string_view previous = {}) { return FormatJsonDocument(document, previous); }

// A float field's value reads as its author typed it; a true double keeps its own digits.
TEST(JsonWrite, NumbersAreTheShortestTextThatReadsBack) {
    struct Case {
        json value;
        const char* text;
    };
    const std::vector<Case> cases = {
        {json(static_cast<double>(0.3f)), "0.3"},
        {json(static_cast<double>(0.1f)), "0.1"},
        {json(static_cast<double>(-9.81f)), "-9.81"},
        {json(static_cast<double>(0.9848f)), "0.9848"},
        {json(1.0), "1.0"},
        {json(20.0), "20.0"},
        {json(-0.0), "-0.0"},
        {json(100000.0), "100000.0"},
        {json(static_cast<double>(0.0001f)), "0.0001"},
        {json(static_cast<double>(1e-5f)), "1e-05"},
        {json(static_cast<double>(3.5e-12f)), "3.5e-12"},
        {json(1e20), "1e+20"},
        {json(static_cast<double>(3.4028235e38f)), "3.4028235e+38"},
        {json(0.1), "0.1"},
        {json(1.0 / 3.0), "0.3333333333333333"},
        {json(std::nan("")), "null"},
        {json(7), "7"},
        {json(-7), "-7"},
        {json(18446744073709551615ull), "18446744073709551615"},
        {json(true), "true"},
        {json("t\xC3\xA9xt \"q\"\n"), "\"t\xC3\xA9xt \\\"q\\\"\\n\""},
        {json("bad \xFF byte"), "\"bad \xEF\xBF\xBD byte\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Format(c.value), c.text);
    }
}

// Every float, whatever its bits, reads back as itself as a float, and as a number with a point.
TEST(JsonWrite, EveryFloatReadsBackAsItself) {
    uint32_t bits = 0x9E3779B9u;
    for (int i = 0; i < 200000; ++i) {
        bits = bits * 1664525u + 1013904223u;
        const float f = std::bit_cast<float>(bits);
        if (!std::isfinite(f)) continue;
        const std::string text = Format(json(static_cast<double>(f)));
        const json back = json::parse(text);
        ASSERT_TRUE(back.is_number_float()) << text;
        ASSERT_EQ(static_cast<float>(back.get<double>()), f) << text;
    }
}

TEST(JsonWrite, ArraysOfNumbersStayOnOneLine) {
    json wide = json::array();
    for (int i = 0; i < 20; ++i) wide.push_back(i);
    const json document = {{"position", {0.0, 0.01f, -12.0}},
                           {"empty", json::array()},
                           {"names", {"a", "b"}},
                           {"wide", wide},
                           {"mixed", {1, "x"}},
                           {"object", json::object()}};
    EXPECT_EQ(Format(document), R"({
  "empty": [],
  "mixed": [
    1,
    "x"
  ],
  "names": [
    "a",
    "b"
  ],
  "object": {},
  "position": [0.0, 0.01, -12.0],
  "wide": [
    0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15,
    16, 17, 18, 19
  ]
})");
}

// The file's own key order holds at every level; a key it did not have goes before the first of its
// keys that sorts after it (so a sorted file stays sorted), and an element past the old array's end
// takes its order from the old last element.
TEST(JsonWrite, KeysKeepTheOrderThePreviousTextGave) {
    const std::string previous = R"({"version": 2, "entities": [
  {"Name": "A", "Transform": {"scale": [1, 1, 1], "position": [0, 0, 0]}, "id": 0}], "zeta": 1})";
    const json document = json::parse(R"({"entities": [
  {"id": 0, "Name": "A", "Transform": {"position": [1, 0, 0], "scale": [1, 1, 1]}, "Script": {}, "parent": 1},
  {"id": 1, "Transform": {"position": [2, 0, 0], "scale": [1, 1, 1], "rotation": [1, 0, 0, 0]}, "Name": "B"}],
  "version": 2, "added": true, "zz": 0})");
    EXPECT_EQ(Format(document, previous), R"({
  "added": true,
  "version": 2,
  "entities": [
    {
      "Name": "A",
      "Script": {},
      "Transform": {
        "scale": [1, 1, 1],
        "position": [1, 0, 0]
      },
      "id": 0,
      "parent": 1
    },
    {
      "Name": "B",
      "Transform": {
        "rotation": [1, 0, 0, 0],
        "scale": [1, 1, 1],
        "position": [2, 0, 0]
      },
      "id": 1
    }
  ],
  "zz": 0
})");
    const json sorted = {{"b", 1}, {"d", 2}};
    EXPECT_EQ(Format(json{{"a", 0}, {"b", 1}, {"c", 0}, {"d", 2}, {"e", 0}}, Format(sorted)),
              "{\n  \"a\": 0,\n  \"b\": 1,\n  \"c\": 0,\n  \"d\": 2,\n  \"e\": 0\n}");
    // Text that is not JSON gives no order.
    EXPECT_EQ(Format(json{{"b", 1}, {"a", 2}}, "{\"b\": "), "{\n  \"a\": 2,\n  \"b\": 1\n}");
}

// A document written, read and written again is the same text: a file saved unchanged is the same bytes.
TEST(JsonWrite, WrittenAgainUnchangedItIsTheSameFile) {
    zorv::test::TempFolder folder("jsonwrite");
    const std::string path = folder / "Level.json";
    const std::string authored = "{\n  \"name\": \"Level\",\n  \"gravity\": [0.0, -9.81, 0.0],\n  \"a\": {}\n}";
    std::ofstream(path, std::ios::binary) << authored;
    json read = json::parse(authored);
    read["gravity"][1] = static_cast<double>(-9.81f);  // as a float field widens it
    ASSERT_TRUE(WriteJsonDocumentFile(path, read));
    std::ifstream in(path, std::ios::binary);
    const std::string written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(written, authored) << "no line break is added to a file that had none";
    // A file's last line break is kept; a new file has one when its writer asks.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << authored << "\n";
    EXPECT_EQ(FormatJsonDocumentOver(path, read), authored + "\n");
    EXPECT_EQ(FormatJsonDocumentOver(folder / "New.json", read), FormatJsonDocument(read));
    EXPECT_EQ(FormatJsonDocumentOver(folder / "New.json", read, DocumentBounds{}.maxBytes, 2, true),
              FormatJsonDocument(read) + "\n");
}

// A link where the document goes (a project from a download may hold one) gives no order: the file it
// leads to is neither read for its keys nor written, and the document is written in its own order.
TEST(JsonWrite, ALinkInTheDocumentsPlaceIsNotFollowed) {
    zorv::test::TempFolder folder("jsonwrite");
    const std::string outside = folder / "outside.json";
    const std::string path = folder / "Level.json";
    const std::string authored = "{\n  \"z\": 1,\n  \"a\": 2\n}\n";
    std::ofstream(outside, std::ios::binary) << authored;
    std::filesystem::create_symlink(outside, path);
    const json read = json::parse(authored);
    EXPECT_EQ(FormatJsonDocumentOver(path, read), FormatJsonDocument(read));
    ASSERT_TRUE(WriteJsonDocumentFile(path, read));
    std::ifstream in(outside, std::ios::binary);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()), authored);
}

}  // namespace
