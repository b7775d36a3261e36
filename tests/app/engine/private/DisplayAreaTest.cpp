/*
 * Checks that ClampToDisplayArea limits width and height separately, and reports whether it
 * changed either.
 */
#include "app/engine/private/DisplayArea.h"

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

namespace {

using zorv::app::ClampToDisplayArea;
using zorv::app::DisplayArea;

TEST(DisplayArea, SizesBeyondTheAreaShrinkToIt) {
    // width, height, area width, area height, expected width, height, clamped
    const std::vector<std::tuple<int, int, int, int, int, int, bool>> cases = {
        {20000, 20000, 1280, 720, 1280, 720, true},
        {800, 20000, 1280, 720, 800, 720, true},
        {640, 480, 1280, 720, 640, 480, false},
        {1280, 720, 1280, 720, 1280, 720, false},
        {20000, 20000, 0, 720, 20000, 20000, false},  // no believable area: left alone
    };
    for (const auto& [w, h, aw, ah, ew, eh, clamped] : cases) {
        // The function writes its result back into these variables, so each case needs its own
        // copies. With an area of 1280 x 720, 800 x 20000 becomes 800 x 720 and the call returns
        // true.
        int32_t width = w, height = h;
        EXPECT_EQ(ClampToDisplayArea(width, height, DisplayArea{aw, ah}), clamped) << w << "x" << h;
        EXPECT_EQ(width, ew);
        EXPECT_EQ(height, eh);
    }
}

}  // namespace
