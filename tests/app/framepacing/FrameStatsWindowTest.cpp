#include "app/framepacing/FrameStatsWindow.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using zorv::app::FrameStatsWindow;

TEST(FrameStatsWindow, FirstCallOpensThenOneSummaryPerInterval) {
    FrameStatsWindow stats;
    stats.SetInterval(1.0);
    EXPECT_FALSE(stats.Update(10.0, 0.016, 0.004, "Nominal", 0.0));  // opens, not sampled
    // Ten frames: nine of 10 ms, one of 40 ms (a hitch); busy 2 ms each, one of 8 ms.
    std::optional<std::string> line;
    for (int i = 1; i <= 10; ++i) {
        const double now = 10.0 + 0.1 * i;
        line = stats.Update(now, i == 10 ? 0.040 : 0.010, i == 5 ? 0.008 : 0.002, "Nominal", 60.0);
        if (i < 10) {
            EXPECT_FALSE(line) << i;
        }
    }
    ASSERT_TRUE(line);
    EXPECT_EQ(*line,
              "Frame stats (1.0 s): 10 frames, 10.0 fps | ms avg 13.00 p50 10.00 p95 40.00 p99 40.00 max 40.00 | "
              "hitches 1 | busy avg 2.60 max 8.00 | thermal Nominal | cap 60");
    // The closing frame opened the next window: the following frame is sampled into it.
    EXPECT_FALSE(stats.Update(11.1, 0.010, 0.001, "Nominal", 0.0));
    EXPECT_EQ(*stats.Update(12.1, 0.010, 0.001, "?", 0.0),
              "Frame stats (1.1 s): 2 frames, 1.8 fps | ms avg 10.00 p50 10.00 p95 10.00 p99 10.00 max 10.00 | "
              "hitches 0 | busy avg 1.00 max 1.00 | thermal ? | cap off");
}

TEST(FrameStatsWindow, NewIntervalStartsAFreshWindowAndCapTextIsWhole) {
    FrameStatsWindow stats;
    stats.SetInterval(0.5);
    EXPECT_FALSE(stats.Update(1.0, 0.01, 0.0, "Nominal", 0.0));
    stats.SetInterval(0.5);
    EXPECT_FALSE(stats.Update(5.0, 0.01, 0.0, "Nominal", 0.0)) << "the reset window reopens, nothing is summarised";
    EXPECT_EQ(zorv::app::FrameCapText(0.0), "off");
    EXPECT_EQ(zorv::app::FrameCapText(-3.0), "off");
    EXPECT_EQ(zorv::app::FrameCapText(59.9), "59");
}

}  // namespace
