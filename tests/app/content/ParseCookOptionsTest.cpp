/*
 * Checks how command-line texts become the cook options: a format list turns into a bit mask and a
 * tier name into a number. ParseArgs takes the texts through the command-line parser into engine
 * options, and ParseCookOptions writes the result to the process-wide GetCookOptions(), which each
 * test sets first.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/main/EngineMain.h"
#include "core/CommandLine.h"
#include "tests/core/CapturedLog.h"

namespace {

using namespace zorv::app;

// Replaced as a whole by each ParseArgs call and read by the tests right after it.
EngineOptions parsed;

void ParseArgs(std::vector<std::string> args) {
    // The first argument is the program's name by convention. It is inserted before the pointers
    // are taken, because an insertion may move the strings.
    args.insert(args.begin(), "ZorvEngine");
    std::vector<const char*> argv;
    for (const std::string& a : args) argv.push_back(a.c_str());
    zorv::core::CommandLine commandLine;
    commandLine.Parse(static_cast<int>(argv.size()), argv.data());
    parsed = ReadEngineOptions(commandLine);
}

TEST(ParseCookOptions, TextureListsAndTiers) {
    struct Case {
        std::vector<std::string> args;
        bool ok;
        uint32_t mask;  // checked when ok
        int32_t tier;
    };
    constexpr uint32_t kAll = CookTexture_BC7 | CookTexture_ASTC | CookTexture_ETC2;
    // Format lists are lenient: empty items, spaces and case are ignored, and an empty list asks
    // for no format. Tier names are strict, so "High" and an empty tier are refused.
    const std::vector<Case> cases = {
        {{"--cook-textures="}, true, 0, 1},
        {{"--cook-textures=none"}, true, 0, 1},
        {{"--cook-textures=bc7,,astc"}, true, CookTexture_BC7 | CookTexture_ASTC, 1},
        {{"--cook-textures=bc7, ETC2"}, true, CookTexture_BC7 | CookTexture_ETC2, 1},
        {{"--cook-textures=all"}, true, kAll, 1},
        {{"--cook-textures=default,etc2"}, true, kAll, 1},
        {{"--cook-textures=bc7,png"}, false, 0, 1},
        {{"--cook-mobile-tier=low"}, true, CookTexture_BC7 | CookTexture_ASTC, 0},
        {{"--cook-mobile-tier=high"}, true, CookTexture_BC7 | CookTexture_ASTC, 2},
        {{"--cook-mobile-tier=High"}, false, 0, 1},
        {{"--cook-mobile-tier="}, false, 0, 1},
    };
    for (const Case& c : cases) {
        // An absent option keeps its stored value, so without this reset a tier row would see the
        // mask of the row before it.
        GetCookOptions() = CookOptions{};
        ParseArgs(c.args);
        EXPECT_EQ(ParseCookOptions(parsed), c.ok) << c.args[0];
        if (c.ok) {
            EXPECT_EQ(GetCookOptions().textureFormats, c.mask) << c.args[0];
            EXPECT_EQ(GetCookOptions().mobileTier, c.tier) << c.args[0];
        }
    }
}

TEST(ParseCookOptions, BadValuesLogOneErrorAndAbsentOptionsKeepTheStoredValues) {
    zorv::test::CapturedLog log;
    // Neither value is a default, so keeping them can be told from resetting them.
    GetCookOptions() = CookOptions{CookTexture_ETC2, 2};
    ParseArgs({"--cook=src"});
    EXPECT_TRUE(ParseCookOptions(parsed));
    EXPECT_EQ(GetCookOptions().textureFormats, CookTexture_ETC2);
    EXPECT_EQ(GetCookOptions().mobileTier, 2);

    log.Clear();
    ParseArgs({"--cook-textures=bc7,png"});
    EXPECT_FALSE(ParseCookOptions(parsed));
    auto lines = log.Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].level, 4);
    EXPECT_EQ(lines[0].category, "App");
    EXPECT_EQ(lines[0].message, "--cook-textures='bc7,png': expected a comma list of bc7/astc/etc2, or all/none/default");

    log.Clear();
    ParseArgs({"--cook-mobile-tier=ultra"});
    EXPECT_FALSE(ParseCookOptions(parsed));
    lines = log.Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].message, "--cook-mobile-tier='ultra': expected low, medium or high");
}

}  // namespace
