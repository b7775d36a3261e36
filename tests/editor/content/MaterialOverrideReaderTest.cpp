// The material-instance editor's reader of a two-number override.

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

}  // namespace
}  // namespace zorv
