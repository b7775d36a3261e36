// The Radiant surface-cache cards on the CPU: the atlas layout, the texel
// centres' local coordinates and their inverse, and which card and (u, v) a
// surface point with a local normal reads; the gather shader does the same.

#include <gtest/gtest.h>

#include "rhi/private/renderer/RadiantSurfaceCache.h"
#include "tests/rhi/RadiantCardMath.h"

namespace zorv::rhi::radiant {
namespace {

TEST(RadiantSurfaceCard, AtlasLayoutAndTexelCentres) {
    EXPECT_EQ(kCardLayers, 54u);
    EXPECT_EQ(kSurfaceCacheBytes, 1769472u);
    EXPECT_EQ(CardLayer(0, 0), 0u);
    EXPECT_EQ(CardLayer(2, 3), 15u);
    EXPECT_EQ(CardLayer(8, 5), 53u);
    struct Case {
        uint32_t texel;
        float local;
    };
    // c = ((i + 0.5) / 64 x 2 - 1) x 1.5
    const Case cases[] = {{0, -1.4765625f}, {31, -0.0234375f}, {32, 0.0234375f}, {63, 1.4765625f}, {16, -0.7265625f}};
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(CardTexelCoordinate(c.texel), c.local) << c.texel;
        // Back to the texel's centre in card coordinates.
        EXPECT_FLOAT_EQ(CardCoordinate(c.local), (float(c.texel) + 0.5f) / 64.0f) << c.texel;
    }
    EXPECT_FLOAT_EQ(CardCoordinate(-1.5f), 0.0f);
    EXPECT_FLOAT_EQ(CardCoordinate(1.5f), 1.0f);
}

TEST(RadiantSurfaceCard, FaceAndCoordinatesOfASurfacePoint) {
    struct Case {
        glm::vec3 normal;
        glm::vec3 point;
        uint32_t face;
        glm::vec2 uv;
    };
    const float a = CardCoordinate(0.3f), b = CardCoordinate(-0.2f), z = CardCoordinate(0.0f);
    const Case cases[] = {
        {{1, 0, 0}, {0.5f, -0.2f, 0.3f}, 0, {a, b}},     // (z, y)
        {{-1, 0.2f, 0}, {-0.5f, -0.2f, 0.3f}, 1, {a, b}},
        {{0, 1, 0}, {0.3f, 0.5f, -0.2f}, 2, {a, b}},     // (x, z)
        {{0.1f, -1, 0.1f}, {0.3f, -0.5f, -0.2f}, 3, {a, b}},
        {{0, 0, 1}, {0.3f, -0.2f, 0.5f}, 4, {a, b}},     // (x, y)
        {{0, 0.4f, -0.9f}, {0.3f, -0.2f, -0.5f}, 5, {a, b}},
        // A tie between axes goes to the earlier axis, as in the shader.
        {{0.7f, 0.7f, 0}, {0, 0, 0}, 0, {z, z}},
    };
    for (const Case& c : cases) {
        const uint32_t face = CardFace(c.normal);
        EXPECT_EQ(face, c.face) << c.normal.x << " " << c.normal.y << " " << c.normal.z;
        const glm::vec2 uv = CardUV(face, c.point);
        EXPECT_FLOAT_EQ(uv.x, c.uv.x) << face;
        EXPECT_FLOAT_EQ(uv.y, c.uv.y) << face;
    }
}

}  // namespace
}  // namespace zorv::rhi::radiant
