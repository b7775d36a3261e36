// Frustum planes of a view-projection and the box and sphere tests the renderer culls with.

#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "world/Frustum.h"

using namespace zorv::rhi;

// Extracts frustum planes from known matrices and checks the culling answers for points, spheres
// and boxes whose position is easy to work out by hand. A point is inside when its signed distance
// to every plane is at least zero, so one lying on a plane, such as (1, 1, 1) here, still counts.
// The later tests cover the helpers around this: scaling a plane to unit length and moving a box
// through a matrix.
TEST(FrustumTest, IdentityMatrixGivesTheClipBox) {
    const Frustum f = Frustum::FromMatrix(glm::mat4(1.0f));
    struct Case {
        glm::vec3 point;
        bool inside;
    };
    const Case cases[] = {
        {{0.0f, 0.0f, 0.5f}, true},   {{0.0f, 0.0f, -0.1f}, false}, {{0.0f, 0.0f, 1.1f}, false},
        {{1.1f, 0.0f, 0.5f}, false},  {{-1.1f, 0.0f, 0.5f}, false}, {{0.0f, 1.1f, 0.5f}, false},
        {{0.0f, -1.1f, 0.5f}, false}, {{1.0f, 1.0f, 1.0f}, true},
    };
    for (const Case& c : cases) {
        bool inside = true;
        for (const glm::vec4& p : f.planes) inside = inside && PlaneDistance(p, c.point) >= 0.0f;
        EXPECT_EQ(inside, c.inside) << c.point.x << "," << c.point.y << "," << c.point.z;
        // A sphere of radius 0 is a point and must give the same answer as the plane loop.
        EXPECT_EQ(f.IntersectsSphere(c.point, 0.0f), c.inside);
    }
}

TEST(FrustumTest, BoxesInsideCrossingAndOutside) {
    const glm::mat4 proj = glm::perspectiveLH_ZO(glm::radians(60.0f), 1.0f, 0.1f, 100.0f);
    const glm::mat4 view = glm::lookAtLH(glm::vec3(0.0f), glm::vec3(0.0f, 0.0f, 1.0f), glm::vec3(0.0f, 1.0f, 0.0f));
    const Frustum f = Frustum::FromMatrix(proj * view);
    struct Case {
        Bounds box;
        bool visible;
    };
    // The half width of the view at depth z is z * tan(30°): about 5.8 at depth 10, and 2.9 at
    // depth 5, which leaves (5, 5, 5) outside.
    const Case cases[] = {
        {{{-1.0f, -1.0f, 9.0f}, {1.0f, 1.0f, 11.0f}}, true},        // ahead
        {{{-1.0f, -1.0f, -11.0f}, {1.0f, 1.0f, -9.0f}}, false},     // behind
        {{{-1.0f, -1.0f, 99.0f}, {1.0f, 1.0f, 101.0f}}, true},      // straddles the far plane
        {{{50.0f, -1.0f, 9.0f}, {52.0f, 1.0f, 11.0f}}, false},      // far to the side
        {{{-1.0f, -1.0f, 150.0f}, {1.0f, 1.0f, 160.0f}}, false},    // beyond the far plane
        {{{5.0f, 5.0f, 5.0f}, {5.0f, 5.0f, 5.0f}}, false},          // a point outside the 30 degree half angle
    };
    for (const Case& c : cases) {
        EXPECT_EQ(f.IntersectsBox(c.box), c.visible) << c.box.min.x << "," << c.box.min.z;
    }
    // The centre is outside, 3 * cos(30°) - 2 * sin(30°) = 1.6 from the side plane, but the radius
    // 2 reaches in.
    EXPECT_TRUE(f.IntersectsSphere({3.0f, 0.0f, 2.0f}, 2.0f));
    EXPECT_FALSE(f.IntersectsSphere({0.0f, 0.0f, -5.0f}, 1.0f));
}

TEST(FrustumTest, PlaneNormalisationLeavesTinyNormalsAlone) {
    glm::vec4 plane(0.0f, 3.0f, 4.0f, 10.0f);
    NormalizePlane(plane);
    EXPECT_FLOAT_EQ(plane.y, 0.6f);
    // The normal has length 5, and w is divided by it too (10 / 5), or distances would be wrong.
    EXPECT_FLOAT_EQ(plane.w, 2.0f);
    glm::vec4 tiny(1e-5f, 0.0f, 0.0f, 1.0f);
    NormalizePlane(tiny);
    EXPECT_EQ(tiny, glm::vec4(1e-5f, 0.0f, 0.0f, 1.0f));
}

TEST(FrustumTest, TransformedBoundsHoldEveryCorner) {
    const Bounds unit{{-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}};
    glm::mat4 m = glm::translate(glm::mat4(1.0f), glm::vec3(10.0f, 0.0f, 0.0f));
    m = glm::rotate(m, glm::radians(45.0f), glm::vec3(0.0f, 1.0f, 0.0f));
    m = glm::scale(m, glm::vec3(2.0f));
    const Bounds b = TransformBounds(unit, m);
    // Scaling makes the half extent 1, and the 45 degree turn about y widens it to cos + sin =
    // sqrt(2) in x.
    EXPECT_NEAR(b.min.x, 10.0f - std::sqrt(2.0f), 1e-5f);
    EXPECT_NEAR(b.max.x, 10.0f + std::sqrt(2.0f), 1e-5f);
    EXPECT_NEAR(b.max.y, 1.0f, 1e-6f);
    // A point box stays a point.
    const Bounds point = TransformBounds({{1.0f, 2.0f, 3.0f}, {1.0f, 2.0f, 3.0f}}, glm::mat4(1.0f));
    EXPECT_EQ(point.min, point.max);
    EXPECT_EQ(point.min, glm::vec3(1.0f, 2.0f, 3.0f));
}
