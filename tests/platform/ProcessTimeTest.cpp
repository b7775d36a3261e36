/*
 * Compares the clock, sleep, thread name and process functions with what the system reports
 * through std::time, pthread, getpid and sysconf. Results that depend on timing or on the machine
 * are held between bounds instead of being compared with exact values.
 */
#include "platform/ProcessInfo.h"
#include "platform/Thread.h"
#include "platform/Time.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <ctime>
#include <limits>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include <pthread.h>
#include <unistd.h>

using namespace zorv::platform;

TEST(Clock, MonotonicAndConsistentWithCounter) {
    // One tick is a nanosecond, which is why the counter values below are divided by 1e9.
    EXPECT_EQ(GetPerformanceFrequency(), 1000000000);
    double previous = GetTimeSeconds();
    for (int i = 0; i < 10000; ++i) {
        double now = GetTimeSeconds();
        // Equal readings are allowed, since two calls may fall within the clock's resolution.
        ASSERT_GE(now, previous);
        previous = now;
    }
    // Reading the counter on both sides of the seconds clock shows that the two share one origin
    // and one scale: the middle value must lie between its neighbours.
    std::int64_t before = GetPerformanceCounter();
    double seconds = GetTimeSeconds();
    std::int64_t after = GetPerformanceCounter();
    EXPECT_GE(seconds, static_cast<double>(before) / 1e9);
    EXPECT_LE(seconds, static_cast<double>(after) / 1e9);
}

TEST(Sleep, NeverReturnsBeforeTheDeadline) {
    // Only the lower bound is a contract; how late a wake-up comes depends on
    // the machine and is measured in benchmarks, not here.
    for (double seconds : {0.0004, 0.002, 0.0105}) {
        double start = GetTimeSeconds();
        PreciseSleep(seconds);
        EXPECT_GE(GetTimeSeconds() - start, seconds) << seconds;
    }
    double start = GetTimeSeconds();
    SleepMilliseconds(2);
    EXPECT_GE(GetTimeSeconds() - start, 0.002);
}

TEST(Sleep, NonPositiveAndNanReturnAtOnce) {
    // These would hang (or sleep for ages) if mistaken for long waits; the
    // bound is far above any scheduling delay and far below such a wait.
    const double start = GetTimeSeconds();
    PreciseSleep(0.0);
    PreciseSleep(-5.0);
    // NaN compares false with every number, so a guard written as "seconds <= 0" would let it
    // through to the wait.
    PreciseSleep(std::numeric_limits<double>::quiet_NaN());
    PreciseSleep(-std::numeric_limits<double>::infinity());
    SleepMilliseconds(0);
    SleepMilliseconds(-100);
    EXPECT_LT(GetTimeSeconds() - start, 2.0);
}

TEST(LocalTimeTexts, FormatsMatchAndAgreeWithTheClock) {
    // The stamp is taken between two clock reads, so it must fall within them, give or take the
    // second of slack allowed below.
    time_t before = std::time(nullptr);
    std::string stamp = GetFileTimestamp();
    time_t after = std::time(nullptr);
    std::smatch m;
    ASSERT_TRUE(std::regex_match(stamp, m, std::regex(R"((\d{4})-(\d{2})-(\d{2})_(\d{2})-(\d{2})-(\d{2}))")))
        << stamp;
    std::tm parsed{};
    // std::tm counts years from 1900 and months from 0.
    parsed.tm_year = std::stoi(m[1]) - 1900;
    parsed.tm_mon = std::stoi(m[2]) - 1;
    parsed.tm_mday = std::stoi(m[3]);
    parsed.tm_hour = std::stoi(m[4]);
    parsed.tm_min = std::stoi(m[5]);
    parsed.tm_sec = std::stoi(m[6]);
    // A negative value lets mktime work out whether daylight saving applies; a fixed 0 or 1 could
    // shift the result by an hour.
    parsed.tm_isdst = -1;
    time_t stampTime = std::mktime(&parsed);
    EXPECT_GE(stampTime, before - 1);
    EXPECT_LE(stampTime, after + 1);

    // The pattern also admits 60 as the seconds, which a leap second can produce.
    std::string clock = GetClockTimeText();
    EXPECT_TRUE(std::regex_match(clock, std::regex(R"(([01]\d|2[0-3]):[0-5]\d:[0-6]\d\.\d{3})"))) << clock;
}

namespace {

// Runs on a new thread so that the name of the test's own thread stays as it is. Returns the name
// the system reports afterwards, or "<unchanged>" if an empty name was passed and the reported
// name did not change.
std::string NameSetOnFreshThread(const std::string& name) {
    std::string seen;
    // The lambda captures locals by reference, which works because join() finishes the thread
    // before the function returns.
    std::thread([&] {
        // Linux limits a thread name to 15 bytes and a terminating NUL, hence 16.
        char initial[16] = {};
        pthread_getname_np(pthread_self(), initial, sizeof initial);
        SetCurrentThreadName(name);
        char buffer[16] = {};
        pthread_getname_np(pthread_self(), buffer, sizeof buffer);
        seen = std::strcmp(initial, buffer) == 0 && name.empty() ? "<unchanged>" : buffer;
    }).join();
    return seen;
}

}  // namespace

TEST(ThreadName, SetWithinTheFifteenByteLimit) {
    // The long name is cut after 15 bytes, so its trailing space stays. Eight two-byte letters
    // make 16 bytes; a cut at 15 would halve the last one, so the whole letter goes and seven
    // letters, 14 bytes, remain.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"Worker 1", "Worker 1"},
        {"MainThread", "MainThread"},
        {"exactly15bytes!", "exactly15bytes!"},
        {"a name that is far too long", "a name that is "},
        // 7 two-byte letters plus 'x' is 15 bytes; one more letter must not be split.
        {"\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4",
         "\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4"},
        {"", "<unchanged>"},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(NameSetOnFreshThread(in), out) << in;
}

TEST(ProcessFacts, IdThreadsAndWorkingSet) {
    EXPECT_EQ(GetProcessId(), static_cast<std::uint32_t>(::getpid()));
    std::uint32_t threads = GetHardwareThreadCount();
    EXPECT_GE(threads, 1u);
    // The bound uses configured processors, which include those currently offline, so the reported
    // count may be lower.
    EXPECT_LE(threads, static_cast<std::uint32_t>(sysconf(_SC_NPROCESSORS_CONF)));

    std::uint64_t before = GetWorkingSetBytes();
    EXPECT_GT(before, 0u);
    // 64 MiB is large enough to stand out from other changes in the process's memory.
    constexpr std::size_t kTouched = 64u << 20;
    std::vector<char> block(kTouched, 1);  // value-initialised: every page touched
    std::uint64_t after = GetWorkingSetBytes();
    // Only half of the block, 32 MiB, has to show up, because other pages of the process may leave
    // memory between the two readings.
    EXPECT_GE(after, before + kTouched / 2);
    EXPECT_EQ(block[kTouched - 1], 1);
}
