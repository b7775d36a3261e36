/*
 * Tests the network profiler: when scopes and byte counts are recorded, and how the totals are
 * laid out in the report. The totals are shared by the whole process, so tests that compare a full
 * report depend on ResetNetProfile or on a fresh process.
 */
#include "net/NetProfiler.h"

#include <gtest/gtest.h>

namespace zorv::net {
namespace {

const std::string kHead0 = "Network CPU profile (zones nest as indented; % is of one core over 0.0 s)\n";
const std::string kColumns = "  zone                 total ms      calls     avg us  % core           MB\n";

TEST(NetProfilerTest, ScopesCountNothingUntilStarted) {
    // Each ctest case runs in its own process, where nothing has started the profiler.
    if (IsNetProfilerEnabled()) GTEST_SKIP() << "profiler already started in this process";
    {
        // Opened while the profiler is off, so it must add no call when it closes, even though the
        // profiler is on by then.
        NetProfileScope early(NetProfileZone::Poll);
        AddNetProfileBytes(NetProfileZone::Poll, 100);
        StartNetProfiler();  // switched on while the scope is open
    }
    EXPECT_EQ(GetNetProfileZone(NetProfileZone::Poll).calls, 0u);
    EXPECT_EQ(GetNetProfileZone(NetProfileZone::Poll).bytes, 0u);
    {
        NetProfileScope scope(NetProfileZone::Poll);
        AddNetProfileBytes(NetProfileZone::Poll, 100);
    }
    EXPECT_EQ(GetNetProfileZone(NetProfileZone::Poll).calls, 1u);
    EXPECT_EQ(GetNetProfileZone(NetProfileZone::Poll).bytes, 100u);
    EXPECT_GE(NetProfileElapsedSeconds(), 0.0);
}

TEST(NetProfilerTest, ReportWithoutCallsHasOnlyItsHead) {
    ResetNetProfile();
    EXPECT_EQ(FormatNetProfileReport(0.0), kHead0 + kColumns);
}

TEST(NetProfilerTest, ReportLines) {
    StartNetProfiler();
    // Times are in nanoseconds: 1.5e9 is 1500 ms, over two calls 750000 us on average, and 1.5 s
    // of 10 s is 15%. The 2000 ns of recvfrom average 2.00 us but round to 0.0 ms.
    detail::AddNetProfileTime(NetProfileZone::Tick, 1'500'000'000);
    detail::AddNetProfileTime(NetProfileZone::Tick, 0);
    detail::AddNetProfileTime(NetProfileZone::Recvfrom, 2'000);
    AddNetProfileBytes(NetProfileZone::Recvfrom, 3 * 1048576);
    const std::string report = FormatNetProfileReport(10.0);
    // Zones without calls are skipped; later zones still get their lines.
    const std::string expected =
        "Network CPU profile (zones nest as indented; % is of one core over 10.0 s)\n" + kColumns +
        "  Tick                   1500.0          2  750000.00   15.0%          0.0\n"
        "    recvfrom                0.0          1       2.00    0.0%          3.0\n";
    EXPECT_EQ(report, expected);
    // With zero elapsed seconds the share is printed as 0.0%, not as the result of a division by
    // zero.
    EXPECT_NE(FormatNetProfileReport(0.0).find("   0.0%"), std::string::npos);
    ResetNetProfile();
}

TEST(NetProfilerTest, ZoneNames) {
    EXPECT_STREQ(NetProfileZoneName(0), "Tick");
    EXPECT_STREQ(NetProfileZoneName(5), "    BuildPacket");
    // The leading spaces are part of the name and give the report its nesting.
    EXPECT_STREQ(NetProfileZoneName(8), "      sendto");
    EXPECT_STREQ(NetProfileZoneName(12), "  ChannelRecv");
    EXPECT_STREQ(NetProfileZoneName(13), "?");
    EXPECT_STREQ(NetProfileZoneName(200), "?");
}

}  // namespace
}  // namespace zorv::net
