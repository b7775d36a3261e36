// The r.profilegpu rows: a ring of the last 60 samples per zone.

#include <gtest/gtest.h>

#include "rhi/private/renderer/GpuZoneStats.h"

namespace zorv::test {
namespace {

TEST(GpuZoneStatsTest, RowsCoverTheLastSixtySamples) {
    rhi::RendererCore::TimerRing ring;
    // The first sample is last, average, minimum and maximum at once.
    rhi::GpuPassResult row = rhi::AddZoneSample(ring, "Scene", 1, 2.5);
    EXPECT_EQ(row.name, "Scene");
    EXPECT_EQ(row.depth, 1u);
    EXPECT_DOUBLE_EQ(row.lastMs, 2.5);
    EXPECT_DOUBLE_EQ(row.avgMs, 2.5);
    EXPECT_DOUBLE_EQ(row.minMs, 2.5);
    EXPECT_DOUBLE_EQ(row.maxMs, 2.5);

    struct Step {
        int samples;  // added before checking, each of value `ms`
        double ms;
        double avg, min, max;
        uint32_t count;
    };
    // Samples 2..60 are 1.0: the ring is full with one 2.5 in it. The 61st
    // replaces the 2.5, and from then on the average is over 60 samples.
    const Step steps[] = {
        {59, 1.0, (2.5 + 59.0) / 60.0, 1.0, 2.5, 60},
        {1, 1.0, 1.0, 1.0, 1.0, 60},
        {1, 7.0, (59.0 + 7.0) / 60.0, 1.0, 7.0, 60},
        {59, 0.5, (0.5 * 59 + 7.0) / 60.0, 0.5, 7.0, 60},
        {1, 0.5, 0.5, 0.5, 0.5, 60},
    };
    for (const Step& s : steps) {
        for (int i = 0; i < s.samples; ++i) row = rhi::AddZoneSample(ring, "Scene", 1, s.ms);
        SCOPED_TRACE("after samples of " + std::to_string(s.ms));
        EXPECT_DOUBLE_EQ(row.lastMs, s.ms);
        EXPECT_NEAR(row.avgMs, s.avg, 1e-12);
        EXPECT_DOUBLE_EQ(row.minMs, s.min);
        EXPECT_DOUBLE_EQ(row.maxMs, s.max);
        EXPECT_EQ(ring.count, s.count);
    }
}

TEST(GpuZoneStatsTest, ReportStatesWhyItIsEmptyOrAlignsNestedRows) {
    const std::vector<rhi::GpuPassResult> rows = {
        {"Frame", 4.0, 3.5, 3.0, 4.25, 0},
        {"Scene", 2.0, 1.5, 1.0, 2.0, 1},
        {"StaticDraws", 0.125, 0.25, 0.0625, 0.5, 2},
    };
    EXPECT_EQ(rhi::FormatGpuProfileReport(false, rows), "GPU timestamps unavailable on this device");
    EXPECT_EQ(rhi::FormatGpuProfileReport(true, {}), "no GPU timings yet (render a frame first)");
    // Every line is 62 characters: the indent eats into the name column.
    EXPECT_EQ(rhi::FormatGpuProfileReport(true, rows),
              "pass (ms)                      last      avg      min      max\n"
              "Frame                         4.000    3.500    3.000    4.250\n"
              "  Scene                       2.000    1.500    1.000    2.000\n"
              "    StaticDraws               0.125    0.250    0.062    0.500");
    // A nesting deeper than the name column still keeps a line of its own.
    const std::string deep = rhi::FormatGpuProfileReport(true, {{"X", 1.0, 1.0, 1.0, 1.0, 40}});
    EXPECT_NE(deep.find("\n" + std::string(26, ' ') + "X    1.000"), std::string::npos) << deep;
}

TEST(GpuZoneStatsTest, AutoReportFramesAreAWholeNumberWithAFloorOfOne) {
    const struct {
        std::vector<std::string> args;
        int32_t frames;
    } cases[] = {
        {{}, 60}, {{"5"}, 5}, {{"0"}, 1}, {{"-5"}, 1}, {{"abc"}, 1}, {{"12abc"}, 1}, {{"1e3"}, 1}, {{"3", "9"}, 3},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(rhi::ProfileAutoFrames(c.args), c.frames) << (c.args.empty() ? "<none>" : c.args[0]);
    }
}

}  // namespace
}  // namespace zorv::test
