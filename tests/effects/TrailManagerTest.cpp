// Ribbon trails: point order and expiry, the ribbon's vertices (u along
// the trail, width and alpha fading with age), degenerate segments, and
// trail indices after a removal.

#include <gtest/gtest.h>

#include "effects/TrailManager.h"

namespace {

using namespace zorv::rhi;

struct Ribbon {
    std::vector<glm::vec3> positions;
    std::vector<glm::vec2> uvs;
    std::vector<glm::vec4> colors;
};

Ribbon Build(const Trail& t, const glm::vec3& camera) {
    Ribbon r;
    t.BuildRibbon(camera, r.positions, r.uvs, r.colors);
    return r;
}

TEST(TrailManager, PointsAreNewestFirstAndExpireAtTheirLifetime) {
    Trail t;
    t.AddPoint({0, 0, 0}, {0, 1, 0}, 1.0f, glm::vec4(1.0f), 1.0f);
    t.AddPoint({1, 0, 0}, {0, 1, 0}, 1.0f, glm::vec4(1.0f), 0.0f);
    t.AddPoint({2, 0, 0}, {0, 1, 0}, 1.0f, glm::vec4(1.0f), 2.0f);
    ASSERT_EQ(t.points.size(), 3u);
    EXPECT_EQ(t.points[0].position.x, 2.0f);
    EXPECT_EQ(t.points[2].extraVector, glm::vec3(0, 1, 0));
    EXPECT_EQ(t.lastPosition, glm::vec3(2, 0, 0));
    // Lifetime 0 goes with the first update, however small.
    t.Update(0.0f);
    ASSERT_EQ(t.points.size(), 2u);
    EXPECT_EQ(t.points[1].position.x, 0.0f);
    // An age reaching the lifetime exactly is expired.
    t.Update(1.0f);
    ASSERT_EQ(t.points.size(), 1u);
    EXPECT_EQ(t.points[0].position.x, 2.0f);
    EXPECT_EQ(t.points[0].age, 1.0f);
}

TEST(TrailManager, ARibbonHasSixVerticesPerSegmentFadingWithAge) {
    Trail t;
    const glm::vec4 red(1.0f, 0.2f, 0.1f, 0.8f);
    t.AddPoint({4, 0, 0}, {}, 0.5f, red, 4.0f);
    t.Update(2.0f);  // oldest point: half its life gone
    t.AddPoint({2, 0, 0}, {}, 0.5f, red, 4.0f);
    t.AddPoint({0, 0, 0}, {}, 0.5f, red, 4.0f);
    const Ribbon r = Build(t, {0, 10, 0});
    ASSERT_EQ(r.positions.size(), 12u);
    ASSERT_EQ(r.uvs.size(), 12u);
    ASSERT_EQ(r.colors.size(), 12u);
    const float u[12] = {0, 0, 0.5f, 0, 0.5f, 0.5f, 0.5f, 0.5f, 1, 0.5f, 1, 1};
    const float v[12] = {0, 1, 0, 1, 1, 0, 0, 1, 0, 1, 1, 0};
    for (int i = 0; i < 12; ++i) {
        EXPECT_FLOAT_EQ(r.uvs[i].x, u[i]) << i;
        EXPECT_FLOAT_EQ(r.uvs[i].y, v[i]) << i;
    }
    // Seen from above, a trail along +x is widened along z: d x c = (1,0,0) x (0,1,0) = +z.
    EXPECT_NEAR(r.positions[0].z, 0.5f, 1e-6f);
    EXPECT_NEAR(r.positions[1].z, -0.5f, 1e-6f);
    // The oldest point (index 2) at half life: half the width and half the alpha, colour kept.
    EXPECT_NEAR(r.positions[8].z, 0.25f, 1e-6f);
    EXPECT_NEAR(r.positions[10].z, -0.25f, 1e-6f);
    EXPECT_FLOAT_EQ(r.positions[8].x, 4.0f);
    EXPECT_FLOAT_EQ(r.colors[8].a, 0.4f);
    EXPECT_FLOAT_EQ(r.colors[8].r, 1.0f);
    EXPECT_FLOAT_EQ(r.colors[0].a, 0.8f);
    // Appends without clearing.
    Ribbon more = r;
    t.BuildRibbon({0, 10, 0}, more.positions, more.uvs, more.colors);
    EXPECT_EQ(more.positions.size(), 24u);
}

TEST(TrailManager, ShortTrailsAndDegenerateSegmentsGiveNoVertices) {
    struct Case {
        const char* what;
        std::vector<glm::vec3> points;
        glm::vec3 camera;
        size_t vertices;
    };
    const Case cases[] = {
        {"no point", {}, {0, 5, 0}, 0},
        {"one point", {{1, 2, 3}}, {0, 5, 0}, 0},
        {"two points at one place", {{1, 0, 0}, {1, 0, 0}}, {0, 5, 0}, 0},
        {"the camera on a point", {{0, 5, 0}, {1, 5, 0}}, {0, 5, 0}, 0},
        {"looking along the trail", {{0, 0, 0}, {0, 0, 1}}, {0, 0, -5}, 0},
        {"a repeated point among good ones", {{0, 0, 0}, {1, 0, 0}, {1, 0, 0}, {2, 0, 0}}, {0, 5, 0}, 12},
    };
    for (const Case& c : cases) {
        Trail t;
        for (const glm::vec3& p : c.points) t.AddPoint(p, {}, 1.0f, glm::vec4(1.0f), 1.0f);
        const Ribbon r = Build(t, c.camera);
        EXPECT_EQ(r.positions.size(), c.vertices) << c.what;
        for (const glm::vec3& p : r.positions) EXPECT_TRUE(std::isfinite(p.x + p.y + p.z)) << c.what;
    }
}

TEST(TrailManager, TrailIndicesMoveDownWhenAnEarlierOneIsRemoved) {
    TrailManager m;
    EXPECT_EQ(m.CreateTrail(), 0u);
    EXPECT_EQ(m.CreateTrail(), 1u);
    EXPECT_EQ(m.CreateTrail(), 2u);
    m.GetTrail(1)->AddPoint({1, 0, 0}, {}, 1, glm::vec4(1), 1);
    m.GetTrail(2)->AddPoint({2, 0, 0}, {}, 1, glm::vec4(1), 3);
    m.GetTrail(2)->AddPoint({3, 0, 0}, {}, 1, glm::vec4(1), 3);
    EXPECT_EQ(m.TotalPointCount(), 3u);
    m.RemoveTrail(0);
    m.RemoveTrail(7);
    ASSERT_NE(m.GetTrail(1), nullptr);
    EXPECT_EQ(m.GetTrail(1)->lastPosition, glm::vec3(3, 0, 0));
    EXPECT_EQ(m.GetTrail(2), nullptr);
    m.Update(2.0f);
    EXPECT_EQ(m.TotalPointCount(), 2u);
    EXPECT_EQ(m.TrailCount(), 2u);
}

}  // namespace
