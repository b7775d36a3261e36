// The material-instance editor's readers of a scalar and a two-number override.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "editor/content/MaterialOverrideReader.h"

namespace zorv {
namespace {

using nlohmann::json;

TEST(OverridePairTest, ReadsTheSwitchAndTwoNumbers) {
    struct Case {
        const char* doc;
        bool flag;
        float a, b;
    };
    const Case cases[] = {
        {R"({"overrides": {"tiling": {"override": true, "value": [2, 3]}}})", true, 2, 3},
        {R"({"overrides": {"tiling": {"value": [4, 5]}}})", false, 4, 5},
        {R"({"overrides": {"tiling": {"override": true, "value": [1, 2, 3]}}})", true, 9, 9},
        {R"({"overrides": {"tiling": {"override": true, "value": 4}}})", true, 9, 9},
        {R"({"overrides": {"tiling": {"override": true, "value": ["a", 1]}}})", true, 9, 9},
        {R"({"overrides": {"other": {"override": true, "value": [1, 1]}}})", true, 9, 9},  // untouched
        {R"({"nothing": 1})", true, 9, 9},
        {R"({"overrides": {"tiling": 5}})", true, 9, 9},
        // A number past a float's range clamps to the largest float of its sign.
        {R"({"overrides": {"tiling": {"override": true, "value": [1e300, -1e300]}}})", true, 3.4028235e38f, -3.4028235e38f},
    };
    for (const Case& c : cases) {
        bool flag = true;
        float v[2] = {9, 9};
        editor::ReadOverridePair(json::parse(c.doc), "tiling", &flag, v);
        EXPECT_EQ(flag, c.flag) << c.doc;
        EXPECT_EQ(v[0], c.a) << c.doc;
        EXPECT_EQ(v[1], c.b) << c.doc;
    }
}

// One scalar entry, as the reader takes "ior", "clearcoat" and their siblings: the
// switch is false unless "override" is true, and the value changes only for a number.
TEST(ScalarOverrideTest, ReadsTheSwitchAndANumberAndLeavesTheRest) {
    struct Case {
        const char* doc;
        bool flag;
        float value;
    };
    const Case cases[] = {
        {R"({"overrides": {"ior": {"override": true, "value": 1.5}}})", true, 1.5f},
        {R"({"overrides": {"ior": {"value": 0.5}}})", false, 0.5f},
        {R"({"overrides": {"ior": {"override": true, "value": "x"}}})", true, 9.0f},
        {R"({"overrides": {"ior": {"override": 1, "value": 2}}})", false, 2.0f},
        {R"({"overrides": {"ior": {"override": true, "value": 1e300}}})", true, 3.4028235e38f},
        {R"({"overrides": {"clearcoat": {"override": false, "value": 1}}})", true, 9.0f},  // untouched
        {R"({"overrides": {"ior": 2}})", true, 9.0f},
        {R"({"overrides": []})", true, 9.0f},
        {R"([1, 2])", true, 9.0f},
    };
    for (const Case& c : cases) {
        bool flag = true;
        float value = 9.0f;
        editor::ReadScalarOverride(json::parse(c.doc), "ior", flag, value);
        EXPECT_EQ(flag, c.flag) << c.doc;
        EXPECT_EQ(value, c.value) << c.doc;
    }
}

}  // namespace
}  // namespace zorv
