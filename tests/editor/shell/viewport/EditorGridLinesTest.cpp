// The viewport's ground grid: its spacing and reach by the camera's height, every tenth line
// brighter, and the lines an axis stands in for.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "editor/shell/viewport/EditorGridLines.h"

namespace zorv::editor {
namespace {

struct Reach {
    float minX = 1e9f, maxX = -1e9f;
    size_t major = 0, minor = 0, other = 0;
};

Reach Measure(const std::vector<DebugLine>& lines) {
    Reach r;
    for (const DebugLine& line : lines) {
        r.minX = std::min({r.minX, line.from.x, line.to.x});
        r.maxX = std::max({r.maxX, line.from.x, line.to.x});
        if (line.color == kGridMajorColour) ++r.major;
        else if (line.color == kGridMinorColour) ++r.minor;
        else ++r.other;
    }
    return r;
}

TEST(EditorGridLines, SpacingAndReachFollowTheCameraHeight) {
    struct Case {
        glm::vec3 camera;
        float reach;    // each way from the centre line
        size_t lines;   // both directions
        size_t major;   // every tenth line
    };
    const std::vector<Case> cases = {
        {{0.0f, 5.0f, 0.0f}, 70.0f, 2 * 141, 2 * 15},    // 1 m apart, 70 m each way
        {{0.0f, 100.0f, 0.0f}, 450.0f, 2 * 91, 2 * 9},   // 10 m apart, 450 m each way
        {{0.0f, -3.0f, 0.0f}, 60.0f, 2 * 121, 2 * 13},   // below ground as far as above, never under 60 m
        {{3.6f, 1.0f, -2.2f}, 60.0f, 2 * 121, 2 * 12},   // centred on the metre below the camera
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.camera.y);
        std::vector<DebugLine> lines;
        CollectEditorGridLines({c.camera, true, false}, lines);
        const Reach r = Measure(lines);
        EXPECT_EQ(lines.size(), c.lines);
        EXPECT_EQ(r.major, c.major);
        EXPECT_EQ(r.other, 0u);
        const float centre = std::floor(c.camera.x);
        EXPECT_FLOAT_EQ(r.minX, centre - c.reach);
        EXPECT_FLOAT_EQ(r.maxX, centre + c.reach);
        for (const DebugLine& line : lines) {
            EXPECT_FLOAT_EQ(line.from.y, 0.005f);
            EXPECT_FLOAT_EQ(line.to.y, 0.005f);
        }
    }
}

// With the axes shown, the grid's lines along them give way to the three axis lines; unticked, nothing.
TEST(EditorGridLines, TheAxesReplaceTheGridLinesOnThemAndTheBoxesHideBoth) {
    std::vector<DebugLine> grid, both, none, axes;
    CollectEditorGridLines({{0.0f, 5.0f, 0.0f}, true, false}, grid);
    CollectEditorGridLines({{0.0f, 5.0f, 0.0f}, true, true}, both);
    CollectEditorGridLines({{0.0f, 5.0f, 0.0f}, false, false}, none);
    CollectEditorGridLines({{0.0f, 5.0f, 0.0f}, false, true}, axes);
    EXPECT_TRUE(none.empty());
    ASSERT_EQ(axes.size(), 3u);
    EXPECT_EQ(axes[0].color, glm::vec4(0.9f, 0.25f, 0.25f, 0.8f));
    EXPECT_EQ(axes[2].to, glm::vec3(0.0f, 3.0f, 0.0f));
    EXPECT_EQ(both.size(), grid.size() - 2 + 3);
    for (size_t i = 0; i + 3 < both.size(); ++i) {
        const DebugLine& line = both[i];
        const bool onX = line.from.z == 0.0f && line.to.z == 0.0f, onZ = line.from.x == 0.0f && line.to.x == 0.0f;
        EXPECT_FALSE(onX || onZ) << "a grid line on an axis";
    }
}

}  // namespace
}  // namespace zorv::editor
