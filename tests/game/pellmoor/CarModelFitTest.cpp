// Fitting an imported car to the procedural car, and the part colours and
// texture lookup imported models use.

#include <string>

#include <gtest/gtest.h>

#include "game/pellmoor/CarModelFit.h"
#include "game/pellmoor/PropTextures.h"

namespace zorv::game::test {
namespace {

// The eight corners of a box, with bits 0, 1 and 2 of i choosing the high side in x, y and z: i =
// 5 gives (hi.x, lo.y, hi.z). Vertices 0, 1 and 2 carry the X, Y and Z axes as normals, so the
// test can later see where the fit sent each axis.
rhi::MeshData Corners(const glm::vec3& lo, const glm::vec3& hi) {
    rhi::MeshData m;
    for (int i = 0; i < 8; ++i) {
        rhi::Vertex v;
        v.position = {i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z};
        v.normal = i < 3 ? glm::vec3(i == 0, i == 1, i == 2) : glm::vec3(0, 1, 0);
        m.vertices.push_back(v);
    }
    return m;
}

TEST(CarModelFit, TheLongestSideRunsForwardTheShortestUpWithoutMirroring) {
    struct Case {
        const char* name;
        glm::vec3 lo, hi;
        int lenAxis, minAxis, midAxis;
        float scale;
        glm::vec3 size;
    };
    // The axis numbers name source axes. In the first case the sides are 8, 2 and 1, so X becomes
    // the length, Z the height and Y the width; 4 / 8 gives the scale 0.5 and the size (1, 0.5,
    // 4). Equal sides resolve to 0, 1, 2 for longest, shortest and middle. A point has no length
    // to divide by and keeps scale 1.
    const Case cases[] = {
        // Long along X, flat in Z: (1, 2, 0) has two inversions, no mirror.
        {"long in x", {0, 0, 0}, {8, 2, 1}, 0, 2, 1, 0.5f, {1.0f, 0.5f, 4.0f}},
        {"already a car", {-1, -0.5f, -2}, {1, 0.5f, 2}, 2, 1, 0, 1.0f, {2.0f, 1.0f, 4.0f}},
        // All sides equal: (2, 1, 0) has three inversions, so X is mirrored.
        {"cube", {0, 0, 0}, {2, 2, 2}, 0, 1, 2, 2.0f, {4.0f, 4.0f, 4.0f}},
        {"a point", {3, 3, 3}, {3, 3, 3}, 0, 1, 2, 1.0f, {0.0f, 0.0f, 0.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rhi::MeshData m = Corners(c.lo, c.hi);
        // The fit rewrites the vertices in place and also returns what it chose, so both are
        // checked.
        const CarModelFit fit = FitCarModel(m);
        EXPECT_EQ(fit.lenAxis, c.lenAxis);
        EXPECT_EQ(fit.minAxis, c.minAxis);
        EXPECT_EQ(fit.midAxis, c.midAxis);
        EXPECT_FLOAT_EQ(fit.scale, c.scale);
        for (int a = 0; a < 3; ++a) EXPECT_NEAR(fit.size[a], c.size[a], 1e-5f);
        glm::vec3 lo(1e9f), hi(-1e9f);
        for (const rhi::Vertex& v : m.vertices) {
            lo = glm::min(lo, v.position);
            hi = glm::max(hi, v.position);
        }
        for (int a = 0; a < 3; ++a) {
            EXPECT_NEAR(lo[a], -c.size[a] * 0.5f, 1e-5f);  // centred
            EXPECT_NEAR(hi[a], c.size[a] * 0.5f, 1e-5f);
        }
        // Handedness kept: the three axis normals still form a right-handed frame.
        EXPECT_NEAR(glm::dot(glm::cross(m.vertices[0].normal, m.vertices[1].normal), m.vertices[2].normal), 1.0f, 1e-6f);
    }
}

TEST(PropTextures, PartColoursFollowTheFirstMatchingKeywordGroup) {
    struct Case {
        const char* name;
        glm::vec4 color;
    };
    // Matching ignores case, and the order of the groups decides names with two keywords:
    // wheel_glass gets the wheel colour, and light_tail the red of a tail light, not the head
    // light's. A name without a keyword, such as Body, stays white.
    const Case cases[] = {
        {"Front_Wheel.L", {0.05f, 0.05f, 0.06f, 1}}, {"TYRE", {0.05f, 0.05f, 0.06f, 1}},
        {"Windscreen", {0.16f, 0.2f, 0.28f, 1}},     {"wheel_glass", {0.05f, 0.05f, 0.06f, 1}},
        {"TailLight", {0.7f, 0.05f, 0.05f, 1}},      {"light_tail", {0.7f, 0.05f, 0.05f, 1}},
        {"HeadLight", {1.0f, 0.95f, 0.7f, 1}},       {"roof_lamp", {1.0f, 0.95f, 0.7f, 1}},
        {"Body", {1, 1, 1, 1}},                      {"", {1, 1, 1, 1}},
    };
    for (const Case& c : cases) EXPECT_EQ(PartColorFromName(c.name), c.color) << c.name;
}

TEST(PropTextures, TexturesNotHeldAnywhereResolveToNothing) {
    // A missing file, a path with Windows separators and one that ends in a slash all give nothing
    // back.
    for (const char* path : {"", "/nowhere/zorv_no_such_texture.png", "C:\\foreign\\zorv_no_such_texture.png", "dir/"})
        EXPECT_EQ(ResolvePropTexture(path), "") << path;
}

}  // namespace
}  // namespace zorv::game::test
