/*
 * Adds up time, calls and bytes per zone in one global table and prints it as a report. A
 * NetProfileScope samples the enabled flag when it opens and adds its elapsed time when it closes,
 * so a scope already open when profiling starts adds nothing. A zone's time includes that of the
 * zones nested in it, so the rows must not be summed. The table has no lock.
 */
#include "net/NetProfiler.h"

#include <array>
#include <chrono>
#include <cstdio>

namespace zorv::net {

namespace detail {
bool g_netProfileEnabled = false;

// A steady clock, so a change to the system time cannot make an interval negative.
std::uint64_t NetProfileNowNs() {
    return static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch()).count());
}
}  // namespace detail

namespace {

constexpr std::size_t kZoneCount = static_cast<std::size_t>(NetProfileZone::Count);
std::array<NetProfileZoneStats, kZoneCount> g_zones{};
bool g_started = false;
std::uint64_t g_startNs = 0;

// Must follow the order of NetProfileZone. The leading spaces are part of the name and draw the
// nesting in the report.
constexpr const char* kZoneNames[kZoneCount] = {
    "Tick",          "Serialize",   "Broadcast",       "  ChannelSend", "  Flush",    "    BuildPacket", "    SendData",
    "      Seal",    "      sendto", "Poll",           "  recvfrom",    "  Open",     "  ChannelRecv"};

}  // namespace

// Indexes without a range check, so the zone must be below Count.
void detail::AddNetProfileTime(NetProfileZone zone, std::uint64_t ns) {
    NetProfileZoneStats& stats = g_zones[static_cast<std::size_t>(zone)];
    stats.totalNs += ns;
    stats.calls += 1;
}

void StartNetProfiler() {
    ResetNetProfile();
    g_startNs = detail::NetProfileNowNs();
    g_started = true;
    detail::g_netProfileEnabled = true;
}

// Clears the counters but not the start time; elapsed seconds keep counting from StartNetProfiler.
void ResetNetProfile() { g_zones.fill(NetProfileZoneStats{}); }

bool IsNetProfilerEnabled() { return detail::g_netProfileEnabled; }

double NetProfileElapsedSeconds() {
    if (!g_started) return 0.0;
    return static_cast<double>(detail::NetProfileNowNs() - g_startNs) / 1e9;
}

const char* NetProfileZoneName(std::uint32_t zone) { return zone < kZoneCount ? kZoneNames[zone] : "?"; }

// Returns a reference into the live table, so its values change as scopes close. A zone out of
// range gets a shared all-zero entry.
const NetProfileZoneStats& GetNetProfileZone(NetProfileZone zone) {
    static const NetProfileZoneStats kEmpty{};
    const auto index = static_cast<std::size_t>(zone);
    return index < kZoneCount ? g_zones[index] : kEmpty;
}

// Does not count as a call: a zone given bytes but never timed stays out of the report.
void AddNetProfileBytes(NetProfileZone zone, std::uint64_t bytes) {
    if (!detail::g_netProfileEnabled) return;
    const auto index = static_cast<std::size_t>(zone);
    if (index < kZoneCount) g_zones[index].bytes += bytes;
}

std::string FormatNetProfileReport(double seconds) {
    if (seconds < 0.0) seconds = NetProfileElapsedSeconds();
    std::string report;
    char line[256];
    std::snprintf(line, sizeof line, "Network CPU profile (zones nest as indented; %% is of one core over %.1f s)\n",
                  seconds);
    report += line;
    std::snprintf(line, sizeof line, "  %-18s %10s %10s %10s %7s %12s\n", "zone", "total ms", "calls", "avg us",
                  "% core", "MB");
    report += line;
    for (std::size_t i = 0; i < kZoneCount; ++i) {
        const NetProfileZoneStats& z = g_zones[i];
        // Also keeps the average below from dividing by zero.
        if (z.calls == 0) continue;
        const double totalMs = static_cast<double>(z.totalNs) / 1e6;
        const double avgUs = static_cast<double>(z.totalNs) / 1000.0 / static_cast<double>(z.calls);
        // 500 ms of zone time over 10 s is 5.0% of one core; with 1000 calls the average is 500
        // us. A span of zero seconds prints 0%.
        const double core = seconds > 0.0 ? totalMs / 1000.0 / seconds * 100.0 : 0.0;
        const double mb = static_cast<double>(z.bytes) / 1048576.0;
        std::snprintf(line, sizeof line, "  %-18s %10.1f %10llu %10.2f %6.1f%% %12.1f\n", kZoneNames[i], totalMs,
                      static_cast<unsigned long long>(z.calls), avgUs, core, mb);
        report += line;
    }
    return report;
}

}  // namespace zorv::net
