/*
 * Checks the engine's build texts: version, compiler, date, platform, the one-line full version
 * and the framed banner. The date changes with each build, so its shape is tested once and the
 * longer texts are then compared with what the getters return.
 */
#include "core/BuildInfo.h"

#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace zorv::core;

TEST(BuildInfo, VersionBufferIsStableAndTextsHaveTheirShape) {
    EXPECT_STREQ(BuildInfo::GetVersion(), "1.7.0");
    // Compares the pointers, not the characters: two calls must hand out the same buffer.
    EXPECT_EQ(BuildInfo::GetVersion(), BuildInfo::GetVersion());
    EXPECT_EQ(BuildInfo::GetCompiler(), BuildInfo::GetCompiler());
    // The day may start with a blank instead of a zero, as in the compiler's own date macro.
    EXPECT_TRUE(std::regex_match(BuildInfo::GetBuildDate(),
                                 std::regex(R"([A-Z][a-z]{2} [ 0-9]\d \d{4} \d{2}:\d{2}:\d{2})")))
        << BuildInfo::GetBuildDate();
    EXPECT_EQ(BuildInfo::GetFullVersion(),
              std::string("ZorvEngine 1.7.0 (Development) [") + BuildInfo::GetBuildDate() + "]");
}

TEST(BuildInfo, BannerHasSevenFramedLines) {
    std::vector<std::string> lines;
    std::istringstream in(BuildInfo::GetBanner());
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines.front(), std::string(40, '='));
    EXPECT_EQ(lines.back(), std::string(40, '='));
    EXPECT_EQ(lines[1], "  ZorvEngine 1.7.0");
    EXPECT_EQ(lines[2], "  Build: Development");
    EXPECT_EQ(lines[3], std::string("  Platform: ") + BuildInfo::GetPlatform());
    EXPECT_EQ(lines[4], std::string("  Compiler: ") + BuildInfo::GetCompiler());
    EXPECT_EQ(lines[5], std::string("  Date: ") + BuildInfo::GetBuildDate());
    // getline gives the same seven lines with or without a final line feed, so its absence needs a
    // check of its own.
    EXPECT_NE(BuildInfo::GetBanner().back(), '\n');
}

}  // namespace

namespace {

TEST(BuildInfo, PlatformNamesTheBuildTarget) {
#if defined(__linux__) && defined(__x86_64__)
    EXPECT_STREQ(zorv::core::BuildInfo::GetPlatform(), "Linux x64");
#else
    // Other targets are only required not to fall back to the unknown name.
    EXPECT_STRNE(zorv::core::BuildInfo::GetPlatform(), "unknown platform");
#endif
}

}  // namespace
