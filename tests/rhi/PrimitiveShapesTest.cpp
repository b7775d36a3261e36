/*
 * Checks the signed distance functions of the box, the capped cylinder and the built-in mesh kinds
 * against values worked out by hand. Distances are negative inside, zero on the surface and
 * positive outside. Each test runs a table of points through one function, and the last one
 * reaches the shapes through their kind number.
 */
#include "rhi/private/renderer/PrimitiveShapes.h"

#include <cmath>

#include <gtest/gtest.h>

namespace zorv::rhi {
namespace {

// The text in what is printed when a check fails, to tell the rows of a table apart.
struct ShapeCase {
    const char* what;
    glm::vec3 p;
    float expected;
};

TEST(PrimitiveShapesTest, BoxDistanceIsSignedAndExactOutside) {
    const glm::vec3 half(0.5f);
    const ShapeCase cases[] = {
        {"centre", {0.0f, 0.0f, 0.0f}, -0.5f},
        {"off-centre inside, nearest face x", {0.4f, 0.1f, -0.2f}, -0.1f},
        {"on the face", {0.5f, 0.2f, 0.0f}, 0.0f},
        {"out of one face", {1.0f, 0.0f, 0.0f}, 0.5f},
        {"out of the -z face", {0.0f, 0.0f, -2.0f}, 1.5f},
        {"past an edge", {1.0f, 1.0f, 0.0f}, std::sqrt(0.5f)},
        {"past a corner", {1.5f, 1.5f, 1.5f}, std::sqrt(3.0f)},
    };
    for (const ShapeCase& c : cases) EXPECT_NEAR(BoxSDF(c.p, half), c.expected, 1e-5f) << c.what;
    // Non-cubic extents: the nearest face decides inside.
    EXPECT_NEAR(BoxSDF({0.0f, 0.0f, 0.0f}, {2.0f, 0.25f, 1.0f}), -0.25f, 1e-6f);
    EXPECT_NEAR(BoxSDF({0.0f, 3.0f, 0.0f}, {2.0f, 0.25f, 1.0f}), 2.75f, 1e-6f);
}

// The axis runs along y, and the arguments are radius, then half height. The point (0.6, 0, 0.8)
// is 1 from the axis and so 0.5 from the side.
TEST(PrimitiveShapesTest, CappedCylinderDistanceCoversSideCapsAndRim) {
    const ShapeCase cases[] = {
        {"centre", {0.0f, 0.0f, 0.0f}, -0.5f},
        {"above the cap", {0.0f, 1.0f, 0.0f}, 0.5f},
        {"below the cap", {0.0f, -0.75f, 0.0f}, 0.25f},
        {"beside the side along x", {1.0f, 0.0f, 0.0f}, 0.5f},
        {"beside the side diagonally", {0.6f, 0.0f, 0.8f}, 0.5f},
        {"inside nearer the side", {0.4f, 0.0f, 0.0f}, -0.1f},
        {"inside nearer the cap", {0.0f, 0.45f, 0.0f}, -0.05f},
        {"past the rim", {1.5f, 1.5f, 0.0f}, std::sqrt(2.0f)},
    };
    for (const ShapeCase& c : cases) EXPECT_NEAR(CappedCylinderSDF(c.p, 0.5f, 0.5f), c.expected, 1e-5f) << c.what;
    // A tall thin cylinder: radius and half height are not interchangeable.
    EXPECT_NEAR(CappedCylinderSDF({0.0f, 1.5f, 0.0f}, 0.1f, 2.0f), -0.1f, 1e-6f);
    // Swapped arguments would give 2.5 - 0.1 = 2.4 here.
    EXPECT_NEAR(CappedCylinderSDF({0.0f, 2.5f, 0.0f}, 0.1f, 2.0f), 0.5f, 1e-6f);
}

// Kind 1 is a box with a half height of only 0.01, hence the 1.49 in its far distance. Kind 2 is a
// sphere of radius 0.5. Unknown kinds return 0 at every tested point, the same value as a point on
// a surface.
TEST(PrimitiveShapesTest, BuiltInKindsUseTheirShapesAndUnknownKindsAreEmpty) {
    struct KindCase {
        int32_t kind;
        float centre, midFace, far;
    };
    // Centre, (1, 0, 0) and (1.5, 1.5, 1.5) of each built-in mesh.
    const KindCase cases[] = {
        {0, -0.5f, 0.5f, std::sqrt(3.0f)},
        {1, -0.01f, 0.5f, std::sqrt(1.0f + 1.49f * 1.49f + 1.0f)},
        {2, -0.5f, 0.5f, std::sqrt(3.0f * 2.25f) - 0.5f},
        {3, -0.5f, 0.5f, std::sqrt((std::sqrt(4.5f) - 0.5f) * (std::sqrt(4.5f) - 0.5f) + 1.0f)},
        {4, 0.0f, 0.0f, 0.0f},
        {-1, 0.0f, 0.0f, 0.0f},
        {568, 0.0f, 0.0f, 0.0f},
    };
    for (const KindCase& c : cases) {
        EXPECT_NEAR(PrimitiveSDF(c.kind, {0.0f, 0.0f, 0.0f}), c.centre, 1e-5f) << c.kind;
        EXPECT_NEAR(PrimitiveSDF(c.kind, {1.0f, 0.0f, 0.0f}), c.midFace, 1e-5f) << c.kind;
        EXPECT_NEAR(PrimitiveSDF(c.kind, {1.5f, 1.5f, 1.5f}), c.far, 1e-4f) << c.kind;
    }
    // The hand values of the start-up log lines.
    EXPECT_NEAR(PrimitiveSDF(1, glm::vec3(1.5f)), 2.054f, 5e-4f);
    EXPECT_NEAR(PrimitiveSDF(2, glm::vec3(1.5f)), 2.098f, 5e-4f);
    EXPECT_NEAR(PrimitiveSDF(3, glm::vec3(1.5f)), 1.905f, 5e-4f);
}

}  // namespace
}  // namespace zorv::rhi
