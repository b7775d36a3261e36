#include "platform/Time.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <ctime>

#include <sched.h>

namespace zorv::platform {

namespace {

constexpr std::int64_t kNanosPerSecond = 1000000000;
// The last stretch before a PreciseSleep deadline is spent yielding. Linux's
// high-resolution timers wake within the thread's timer slack (50 us by
// default) plus the scheduler's latency, so 100 us is enough to land on the
// deadline; a wider window only burns the core (half a millisecond per frame
// is an eighth of a core at 240 Hz).
constexpr double kYieldWindowSeconds = 0.0001;

timespec ToTimespec(std::int64_t nanos) {
    timespec ts;
    ts.tv_sec = static_cast<time_t>(nanos / kNanosPerSecond);
    ts.tv_nsec = static_cast<long>(nanos % kNanosPerSecond);
    return ts;
}

// Sleeps until an absolute monotonic time; an absolute deadline survives EINTR.
void SleepUntil(std::int64_t deadlineNanos) {
    timespec ts = ToTimespec(deadlineNanos);
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr) == EINTR) {
    }
}

std::tm LocalNow(long* milliseconds) {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    std::tm local{};
    time_t seconds = now.tv_sec;
    localtime_r(&seconds, &local);
    if (milliseconds) *milliseconds = now.tv_nsec / 1000000;
    return local;
}

}  // namespace

std::int64_t GetPerformanceCounter() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<std::int64_t>(ts.tv_sec) * kNanosPerSecond + ts.tv_nsec;
}

std::int64_t GetPerformanceFrequency() { return kNanosPerSecond; }

double GetTimeSeconds() {
    return static_cast<double>(GetPerformanceCounter()) / static_cast<double>(kNanosPerSecond);
}

std::string GetFileTimestamp() {
    std::tm t = LocalNow(nullptr);
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d_%02d-%02d-%02d", t.tm_year + 1900, t.tm_mon + 1,
                  t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec);
    return buffer;
}

std::string GetClockTimeText() {
    long ms = 0;
    std::tm t = LocalNow(&ms);
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%02d:%02d:%02d.%03ld", t.tm_hour, t.tm_min, t.tm_sec, ms);
    return buffer;
}

std::int64_t GetWallClockTicks() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 10000000 + now.tv_nsec / 100;
}

bool GetLocalTimeOfDay(std::int64_t secondsSince1970, int& hour, int& minute, int& second) {
    const time_t when = static_cast<time_t>(secondsSince1970);
    std::tm local{};
    if (!localtime_r(&when, &local)) return false;
    hour = local.tm_hour;
    minute = local.tm_min;
    second = local.tm_sec;
    return true;
}

std::string GetLocalMinuteText(std::int64_t secondsSince1970) {
    const time_t when = static_cast<time_t>(secondsSince1970);
    std::tm local{};
    if (!localtime_r(&when, &local)) return {};
    char buffer[32];
    return std::strftime(buffer, sizeof buffer, "%Y-%m-%d %H:%M", &local) ? std::string(buffer) : std::string();
}

void SleepMilliseconds(std::int32_t milliseconds) {
    if (milliseconds < 0) return;
    if (milliseconds == 0) {
        sched_yield();
        return;
    }
    SleepUntil(GetPerformanceCounter() + static_cast<std::int64_t>(milliseconds) * 1000000);
}

void PreciseSleep(double seconds) {
    if (!(seconds > 0.0)) return;
    const std::int64_t start = GetPerformanceCounter();
    const double deadline = static_cast<double>(start) / kNanosPerSecond + seconds;
    // Capped so the nanosecond deadline cannot overflow (about 31 years).
    const double coarse = std::min(seconds - kYieldWindowSeconds, 1e9);
    if (coarse > 0.0) SleepUntil(start + static_cast<std::int64_t>(coarse * kNanosPerSecond));
    while (GetTimeSeconds() < deadline) sched_yield();
}

}  // namespace zorv::platform
