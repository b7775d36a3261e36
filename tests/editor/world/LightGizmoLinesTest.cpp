// The light gizmos: segment counts, where the rings and cones sit, and which
// lights draw nothing.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "editor/world/LightGizmoLines.h"
#include "world/Components.h"
#include "world/Transform.h"
#include "world/World.h"

namespace zorv::editor {
namespace {

// Checks gizmo lines by count and position. The shape tests hand an empty list to one drawing
// function, and the collect tests fill a World and let a collector walk it. Lines are read back by
// index, so the order in which shapes are appended is part of what is tested. Mean averages the
// start points of a run of lines: the evenly spaced points of a closed ring average to its centre,
// whatever angle the ring starts at. The run must not be empty and must lie inside the list.
glm::vec3 Mean(const std::vector<DebugLine>& lines, size_t from, size_t count) {
    glm::vec3 sum(0.0f);
    for (size_t i = from; i < from + count; ++i) sum += lines[i].from;
    return sum / static_cast<float>(count);
}

bool Near(const glm::vec3& a, const glm::vec3& b, float eps = 1e-4f) { return glm::length(a - b) < eps; }

TEST(LightGizmoShapes, CircleClosesOnItsFirstPointAndHasAtLeastThreeSegments) {
    std::vector<DebugLine> lines;
    // One segment is asked for and three come back. The start is the centre plus the first axis
    // times the radius: 1 + 2 = 3 along x.
    AddGizmoCircle(lines, {1, 0, 0}, {1, 0, 0}, {0, 0, 1}, 2.0f, 1, glm::vec4(1.0f));
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_TRUE(Near(lines.front().from, {3, 0, 0}));
    EXPECT_TRUE(Near(lines.back().to, {3, 0, 0}));
    for (const DebugLine& l : lines) EXPECT_NEAR(glm::length(l.to - glm::vec3(1, 0, 0)), 2.0f, 1e-4f);
}

TEST(LightGizmoShapes, DownwardArrowPointsUpWithAHeadAcrossX) {
    std::vector<DebugLine> lines;
    // The light travels down, so the shaft runs against it, from the origin to (0, 2, 0).
    AddDirectionalLightArrow(lines, {0, 0, 0}, {0, -1, 0}, 2.0f, glm::vec4(1.0f));
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_TRUE(Near(lines[0].from, {0, 0, 0}));
    EXPECT_TRUE(Near(lines[0].to, {0, 2, 0}));
    // Head 0.5 long, its base at y 1.5, spread a quarter either side; the x axis stood in for up.
    for (size_t i = 1; i < 5; ++i) {
        EXPECT_TRUE(Near(lines[i].from, {0, 2, 0}));
        EXPECT_NEAR(lines[i].to.y, 1.5f, 1e-4f);
        EXPECT_NEAR(glm::length(lines[i].to - glm::vec3(0, 1.5f, 0)), 0.25f, 1e-4f);
    }
    EXPECT_NEAR(std::fabs(lines[1].to.z) + std::fabs(lines[3].to.x), 0.5f, 1e-4f);
}

TEST(LightGizmoShapes, SpotConeRingSitsAtItsRangeWithEightSpokes) {
    std::vector<DebugLine> lines;
    // The direction has length 2, yet the ring must sit at z 4 and not 8, so length must not scale
    // the range. The 45 degrees run from axis to edge: the radius is 4 * tan(45) = 4.
    AddSpotLightCone(lines, {0, 0, 0}, {0, 0, 2}, 4.0f, 45.0f, 16, 8, glm::vec4(1.0f));
    ASSERT_EQ(lines.size(), 16u + 8u);
    for (size_t i = 0; i < 16; ++i) {
        EXPECT_NEAR(lines[i].from.z, 4.0f, 1e-4f);
        EXPECT_NEAR(glm::length(glm::vec2(lines[i].from.x, lines[i].from.y)), 4.0f, 1e-3f);
    }
    for (size_t i = 16; i < lines.size(); ++i) EXPECT_TRUE(Near(lines[i].from, {0, 0, 0}));
}

TEST(LightGizmoShapes, StormVolumeInnerRingOnlyInsideTheOuter) {
    struct Case {
        float radius, minRadius;
        size_t lines;
    };
    // 48 segments are the outer ring, 32 the inner and 4 the uprights. An inner radius of 0 or
    // equal to the outer drops the inner ring; a zero radius leaves just the uprights.
    for (const Case& c : {Case{10, 4, 48 + 32 + 4}, Case{10, 10, 48 + 4}, Case{10, 0, 48 + 4}, Case{0, 0, 4}}) {
        std::vector<DebugLine> lines;
        AddStormVolumeRings(lines, {0, 0, 0}, c.radius, c.minRadius);
        EXPECT_EQ(lines.size(), c.lines) << c.radius << " " << c.minRadius;
        EXPECT_NEAR(lines.back().to.y - lines.back().from.y, 2.0f, 1e-5f);
    }
}

TEST(LightGizmoCollect, LightsOfTheWorldWithAndWithoutTransforms) {
    core::World world;
    const EntityID lamp = world.CreateEntity();
    world.AddComponent(lamp, Transform{{10, 0, 0}});
    PointLightComponent point;
    // An offset from the entity: (10, 0, 0) + (0, 3, 0) puts the rings about (10, 3, 0).
    point.position = {0, 3, 0};
    point.radius = 5.0f;
    world.AddComponent(lamp, point);
    const EntityID dark = world.CreateEntity();
    world.AddComponent(dark, Transform{});
    PointLightComponent zero;
    zero.radius = 0.0f;
    world.AddComponent(dark, zero);
    const EntityID sunless = world.CreateEntity();
    DirectionalLightComponent sun;
    // A zero direction cannot be normalised, so this light must add no line.
    sun.direction = {0, 0, 0};
    world.AddComponent(sunless, sun);
    // No Transform here, and the arrow is still expected, ending at (0, 2, 0).
    const EntityID loose = world.CreateEntity();
    DirectionalLightComponent down;
    down.direction = {0, -2, 0};
    world.AddComponent(loose, down);

    std::vector<DebugLine> lines;
    const LightGizmoSettings settings;
    CollectLightGizmoLines(world, settings, lines);
    // The headless arrow (one segment), then three 16-segment rings about (10, 3, 0).
    ASSERT_EQ(lines.size(), 1u + 48u);
    EXPECT_TRUE(Near(lines[0].to, {0, 2, 0}));
    EXPECT_EQ(lines[0].color, settings.directionalColor);
    EXPECT_TRUE(Near(Mean(lines, 1, 48), {10, 3, 0}, 1e-3f));
    EXPECT_EQ(lines[1].color, settings.pointColor);

    LightGizmoSettings pointsOff;
    pointsOff.showPoint = false;
    lines.clear();
    CollectLightGizmoLines(world, pointsOff, lines);
    EXPECT_EQ(lines.size(), 1u);
}

TEST(LightGizmoCollect, SpotFollowsItsEntitysRotationAndStormsNeedATransform) {
    core::World world;
    const EntityID spot = world.CreateEntity();
    Transform t;
    t.position = {0, 5, 0};
    // Turns down (0, -1, 0) into (0, 0, -1), so the ring's centre is expected at (0, 5, -4).
    t.rotation = glm::angleAxis(glm::radians(90.0f), glm::vec3(1, 0, 0));
    world.AddComponent(spot, t);
    SpotLightComponent light;
    light.direction = {0, -1, 0};
    light.range = 4.0f;
    light.outerConeAngle = 45.0f;
    world.AddComponent(spot, light);
    const EntityID storm = world.CreateEntity();
    world.AddComponent(storm, Transform{{1, 0, 1}});
    world.AddComponent(storm, StormVolumeComponent{});

    std::vector<DebugLine> lines;
    CollectLightGizmoLines(world, LightGizmoSettings{}, lines);
    // The storm in the same world adds nothing here; it has its own collector.
    ASSERT_EQ(lines.size(), 16u + 8u);
    const glm::vec3 along = t.rotation * glm::vec3(0, -1, 0);
    EXPECT_TRUE(Near(Mean(lines, 0, 16), glm::vec3(0, 5, 0) + along * 4.0f, 1e-3f));

    lines.clear();
    CollectStormVolumeGizmoLines(world, lines);
    EXPECT_EQ(lines.size(), 48u + 32u + 4u);
    EXPECT_TRUE(Near(Mean(lines, 0, 48), {1, 0, 1}, 1e-3f));
}

}  // namespace
}  // namespace zorv::editor
