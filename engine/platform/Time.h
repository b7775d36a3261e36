#pragma once
// Monotonic clock, local-time texts and sleeps for frame pacing.

#include <cstdint>
#include <string>

namespace zorv::platform {

// Monotonic seconds from an arbitrary origin.
double GetTimeSeconds();
// Raw monotonic counter and its ticks per second.
std::int64_t GetPerformanceCounter();
std::int64_t GetPerformanceFrequency();

// Local date and time for file names: "YYYY-MM-DD_hh-mm-ss".
std::string GetFileTimestamp();
// Local time of day: "hh:mm:ss.mmm".
std::string GetClockTimeText();
// Local date and minute of a time in seconds since 1970-01-01 UTC:
// "YYYY-MM-DD hh:mm"; empty when the time cannot be converted.
std::string GetLocalMinuteText(std::int64_t secondsSince1970);

// The wall clock in 100-nanosecond ticks since 1970-01-01 00:00 UTC.
std::int64_t GetWallClockTicks();
// The local time of day of a time in seconds since 1970-01-01 UTC; false when
// it cannot be converted.
bool GetLocalTimeOfDay(std::int64_t secondsSince1970, int& hour, int& minute, int& second);

// Plain sleep; 0 yields, negative returns at once.
void SleepMilliseconds(std::int32_t milliseconds);
// Waits until `seconds` have passed: sleeps on the high-resolution timer to
// 100 microseconds before the deadline, then yields until it.
void PreciseSleep(double seconds);

}  // namespace zorv::platform
