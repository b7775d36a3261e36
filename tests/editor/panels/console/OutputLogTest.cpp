/*
 * Drives the log model directly, with no window. A line enters through Append or from the logger
 * once SetProcessOutputLog has published a model, and carries a channel and a time stamp from then
 * on. It waits in the pending list until Drain moves it to the shown list, so the tests read
 * PendingLines before a drain and ShownLines after one. The time stamp formatter is also checked
 * by itself, with fixed tick counts.
 */
#include "editor/panels/console/OutputLog.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <ctime>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "core/Log.h"
#include "tests/core/CapturedLog.h"

namespace {

using zorv::app::OutputLog;

TEST(OutputLog, ChannelsComeFromTheBracketedPrefix) {
    // A name counts only as a complete, case-sensitive bracket at the very start: [editor], an
    // unclosed [Editor and a bracket further on all give 0, as does an unknown name. Nothing has
    // to follow the bracket, so [Net] alone gives 7.
    const std::vector<std::pair<std::string, uint8_t>> cases = {
        {"[Editor] x", 1},   {"[Rendering] x", 2}, {"[RHI] x", 2},     {"[Render] x", 2},    {"[Shader] x", 2},
        {"[Physics] x", 3},  {"[Audio] x", 4},     {"[Scripting] x", 5}, {"[Lua] x", 5},     {"[Python] x", 5},
        {"[AI] x", 6},       {"[Network] x", 7},   {"[Net] x", 7},     {"[Networking] x", 7},
        {"[Foo] x", 0},      {"no prefix", 0},     {"[]", 0},          {"[editor] x", 0},    {"[Editor", 0},
        {"x [Editor] y", 0}, {"[Net]", 7},
    };
    for (const auto& [text, channel] : cases) EXPECT_EQ(OutputLog::ClassifyChannel(text), channel) << text;
}

TEST(OutputLog, AppendKeepsAnExplicitChannelAndStampsTheTime) {
    OutputLog log;
    // The 5 passed here wins over the [Editor] prefix, which would give 1; the 0 on the next line
    // lets the prefix decide, so [Audio] becomes 4.
    log.Append(2, "[Editor] hello", 5);
    log.Append(4, "[Audio] derived", 0);
    const std::vector<zorv::app::OutputLogLine> lines = log.PendingLines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].channel, 5);
    EXPECT_EQ(lines[1].channel, 4);
    EXPECT_EQ(lines[1].level, 4);
    EXPECT_TRUE(std::regex_match(lines[0].stamp, std::regex(R"(\d{2}:\d{2}:\d{2}\.\d{3})"))) << lines[0].stamp;
}

// The local time of day of `seconds`, as the stamp must show it before the milliseconds.
std::string LocalClock(int64_t seconds) {
    // Converts through the machine's own time zone, so the expected text holds wherever the test
    // runs.
    const time_t when = static_cast<time_t>(seconds);
    std::tm local{};
    EXPECT_NE(localtime_r(&when, &local), nullptr);
    char text[16];
    std::snprintf(text, sizeof(text), "%02d:%02d:%02d.", local.tm_hour, local.tm_min, local.tm_sec);
    return text;
}

TEST(OutputLog, TimeStampsCutTheMillisecondsAndAlwaysHaveTwelveCharacters) {
    constexpr int64_t kSecond = 10000000;  // 100-nanosecond ticks
    const int64_t base = 1700000000;
    struct Case {
        const char* what;
        int64_t ticks;
        int64_t seconds;
        const char* millis;
    };
    // The last case needs rounding down: tick -1 lies in second -1 at 999 ms, while plain integer
    // division would put it in second 0.
    const Case cases[] = {
        {"on the second", base * kSecond, base, "000"},
        {"42 ms in", base * kSecond + 420000, base, "042"},
        {"999.9999 ms in is cut, never 1000", base * kSecond + kSecond - 1, base, "999"},
        {"the next second", (base + 1) * kSecond, base + 1, "000"},
        {"one tick before 1970 is the last millisecond of 1969", -1, -1, "999"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string stamp = zorv::app::FormatLocalTimeStamp(c.ticks);
        EXPECT_EQ(stamp, LocalClock(c.seconds) + c.millis);
        EXPECT_EQ(stamp.size(), 12u);
    }
    // A day of hours: each shows 00 to 23.
    for (int64_t hour = 0; hour < 24; ++hour) {
        const std::string stamp = zorv::app::FormatLocalTimeStamp((base + hour * 3600) * kSecond);
        ASSERT_TRUE(std::regex_match(stamp, std::regex(R"(([01]\d|2[0-3]):[0-5]\d:[0-5]\d\.000)"))) << stamp;
    }
}

TEST(OutputLog, BothListsKeepTheNewest2048Lines) {
    OutputLog log;
    for (int i = 0; i < 2049; ++i) log.Append(2, "line " + std::to_string(i), 0);
    std::vector<zorv::app::OutputLogLine> pending = log.PendingLines();
    ASSERT_EQ(pending.size(), 2048u);
    EXPECT_EQ(pending.front().text, "line 1");

    // Reset first, so that a true value afterwards can only come from Drain.
    log.scrollRequest = false;
    log.Drain();
    EXPECT_TRUE(log.PendingLines().empty());
    EXPECT_EQ(log.ShownLines().size(), 2048u);
    EXPECT_TRUE(log.scrollRequest);
    log.Append(2, "one more", 0);
    log.Drain();
    ASSERT_EQ(log.ShownLines().size(), 2048u);
    EXPECT_EQ(log.ShownLines().front().text, "line 2");
    EXPECT_EQ(log.ShownLines().back().text, "one more");

    log.scrollRequest = false;
    log.Drain();  // nothing taken: no scroll request
    EXPECT_FALSE(log.scrollRequest);
    log.Clear();
    EXPECT_TRUE(log.ShownLines().empty());
}

TEST(OutputLog, AppendFromManyThreadsLosesNothingBelowTheBound) {
    OutputLog log;
    std::vector<std::thread> threads;
    // Four threads of 200 lines make 800, well under 2048, so a missing line would be a lost
    // append and not trimming.
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&log, t] {
            for (int i = 0; i < 200; ++i) log.Append(2, "[Net] " + std::to_string(t), 0);
        });
    }
    for (std::thread& th : threads) th.join();
    EXPECT_EQ(log.PendingLines().size(), 800u);
}

TEST(OutputLog, TheLogHookFeedsThePublishedModelUntilItIsRemoved) {
    zorv::test::CapturedLog capture;  // starts the logger
    OutputLog log;
    zorv::app::SetProcessOutputLog(&log);
    EXPECT_EQ(zorv::app::GetProcessOutputLog(), &log);
    zorv::core::Log<"Rendering">(zorv::core::LogLevel::Warning, "through the hook {}", 1);
    // The model is a local, so it is unpublished before it goes out of scope; the line logged next
    // must not reach it.
    zorv::app::SetProcessOutputLog(nullptr);
    zorv::core::Log<"Rendering">(zorv::core::LogLevel::Info, "after removal");
    const std::vector<zorv::app::OutputLogLine> lines = log.PendingLines();
    ASSERT_EQ(lines.size(), 1u);
    // The category arrives as a bracketed prefix, and channel 2 follows from it.
    EXPECT_EQ(lines[0].text, "[Rendering] through the hook 1");
    EXPECT_EQ(lines[0].level, 3);
    EXPECT_EQ(lines[0].channel, 2);
}

}  // namespace
