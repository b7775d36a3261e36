// The probe volume's grid, atlas and direction maths, which its shaders repeat.

#include <gtest/gtest.h>

#include <set>
#include <tuple>

#include <glm/glm.hpp>

#include "rhi/private/renderer/DDGIMath.h"

namespace zorv::rhi::ddgi {
namespace {

// Compares axis by axis, so the tolerance bounds each component and not the distance between the
// points.
void ExpectNear(const glm::vec3& a, const glm::vec3& b, float tol, const char* what) {
    EXPECT_NEAR(a.x, b.x, tol) << what;
    EXPECT_NEAR(a.y, b.y, tol) << what;
    EXPECT_NEAR(a.z, b.z, tol) << what;
}

// Every index is below the probe count, and the set of seen indices is as large as that count.
// Together they prove that no two cells share an index and none is left out.
TEST(DDGIMathTest, ProbeIndexAndCellAreInversesAndPositionsSpanTheDefaultGrid) {
    std::set<uint32_t> seen;
    for (uint32_t z = 0; z < kGridZ; ++z) {
        for (uint32_t y = 0; y < kGridY; ++y) {
            for (uint32_t x = 0; x < kGridX; ++x) {
                const uint32_t index = ProbeIndex({x, y, z});
                ASSERT_LT(index, kProbeCount);
                EXPECT_EQ(ProbeCellOf(index), (ProbeCell{x, y, z}));
                seen.insert(index);
            }
        }
    }
    EXPECT_EQ(seen.size(), kProbeCount);
    // x runs fastest, then y, then z: 1 + 16 + 96 = 113 in a grid of 8 by 4 by 8.
    EXPECT_EQ(ProbeIndex({1, 2, 3}), 1u + 8u * 2u + 32u * 3u);

    // Seven steps of 18/7 cover 18 units in x and z, and three steps of 4/3 cover 4 in y, so the
    // far corner lies at (9, 4.5, 9).
    const glm::vec3 origin(-9.0f, 0.5f, -9.0f), spacing(2.5714285f, 1.3333333f, 2.5714285f);
    ExpectNear(ProbePosition(origin, spacing, {0, 0, 0}, glm::vec3(0.0f)), origin, 1e-5f, "corner probe");
    ExpectNear(ProbePosition(origin, spacing, {7, 3, 7}, glm::vec3(0.0f)), glm::vec3(9.0f, 4.5f, 9.0f), 1e-4f,
               "far corner");
    // The relocation offset adds on top of the cell position.
    ExpectNear(ProbePosition(origin, spacing, {1, 0, 0}, glm::vec3(0.1f, -0.2f, 0.3f)),
               glm::vec3(-9.0f + 2.5714285f + 0.1f, 0.3f, -8.7f), 1e-4f, "offset probe");
}

TEST(DDGIMathTest, OctahedralMappingRoundTripsAcrossBothHemispheresAndTheAxes) {
    // The axes have zero components, where a sign function that returned 0 would collapse the fold
    // of the octahedral map. The rows with negative z test the other hemisphere.
    const glm::vec3 directions[] = {
        {0, 0, 1},  {0, 0, -1}, {1, 0, 0},   {-1, 0, 0},    {0, 1, 0},       {0, -1, 0},
        {1, 1, 1},  {-1, 2, -3}, {0.3f, -0.2f, -0.9f}, {-0.7f, -0.7f, 0.1f}, {0, 0.6f, -0.8f}, {-0.6f, 0, -0.8f},
    };
    for (glm::vec3 d : directions) {
        d = glm::normalize(d);
        const glm::vec2 uv = OctEncode(d);
        EXPECT_GE(uv.x, 0.0f);
        EXPECT_LE(uv.x, 1.0f);
        EXPECT_GE(uv.y, 0.0f);
        EXPECT_LE(uv.y, 1.0f);
        ExpectNear(OctDecode(uv), d, 1e-5f, "decode(encode(d))");
    }
    // Every interior texel centre of a tile is a distinct unit direction that encodes back to its centre.
    for (uint32_t res : {kIrradianceRes, kDistanceRes}) {
        // Texels 0 and res + 1 are the border, so the interior runs from 1 to res.
        for (uint32_t y = 1; y <= res; ++y) {
            for (uint32_t x = 1; x <= res; ++x) {
                const glm::vec3 d = TexelDirection({x, y}, res);
                EXPECT_NEAR(glm::length(d), 1.0f, 1e-5f);
                // The + 1 steps over the border. The first interior texel has its centre at uv 0.5
                // / res, which gives 0.5 + 1 = 1.5.
                const glm::vec2 back = OctEncode(d) * float(res) + 1.0f;
                EXPECT_NEAR(back.x, float(x) + 0.5f, 1e-3f) << res << " " << x << "," << y;
                EXPECT_NEAR(back.y, float(y) + 0.5f, 1e-3f) << res << " " << x << "," << y;
            }
        }
    }
}

TEST(DDGIMathTest, AtlasTilesHoldOneProbeEachInsideAOneTexelBorder) {
    // A tile is res + 2 texels wide, and 32 by 8 tiles hold the 256 probes: 32 * 10 = 320 by 80
    // here, and 32 * 18 = 576 by 144 for the distance atlas.
    EXPECT_EQ(AtlasExtent(kIrradianceRes), glm::uvec2(320, 80));
    EXPECT_EQ(AtlasExtent(kDistanceRes), glm::uvec2(576, 144));
    // One group covers 8 by 8 texels, so 320 by 80 needs 40 by 10 groups.
    EXPECT_EQ(AtlasGroups(kIrradianceRes), glm::uvec2(40, 10));
    EXPECT_EQ(AtlasGroups(kDistanceRes), glm::uvec2(72, 18));

    struct Case {
        glm::uvec2 texel;
        uint32_t res;
        uint32_t probe;
        glm::uvec2 local;
        bool border;
    };
    const Case cases[] = {
        {{0, 0}, 8, 0, {0, 0}, true},
        {{1, 1}, 8, 0, {1, 1}, false},
        {{8, 8}, 8, 0, {8, 8}, false},
        {{9, 4}, 8, 0, {9, 4}, true},
        {{10, 0}, 8, 1, {0, 0}, true},
        {{85, 15}, 8, 40, {5, 5}, false},   // tile (8, 1): px 0, py 1, pz 1
        {{319, 79}, 8, 255, {9, 9}, true},  // last tile: probe (7, 3, 7)
        {{18, 18}, 16, 1 + 32, {0, 0}, true},
        {{575, 143}, 16, 255, {17, 17}, true},
    };
    // Tiles are numbered row by row. Texel (85, 15) with 10-texel tiles is tile (8, 1) at local
    // (5, 5), so its probe is 8 + 32 * 1 = 40.
    for (const Case& c : cases) {
        const AtlasTexel t = ClassifyTexel(c.texel, c.res);
        EXPECT_EQ(t.probe, c.probe) << c.texel.x << "," << c.texel.y;
        EXPECT_EQ(t.local, c.local) << c.texel.x << "," << c.texel.y;
        EXPECT_EQ(t.border, c.border) << c.texel.x << "," << c.texel.y;
        // The tile origin plus the local texel must lead back to the texel it came from.
        EXPECT_EQ(TileOrigin(t.probe, c.res) + t.local, c.texel);
    }
    // One texel past either edge gives kProbeCount, which is no valid index, so a caller can tell
    // it from a real probe.
    EXPECT_EQ(ClassifyTexel({320, 0}, 8).probe, kProbeCount);
    EXPECT_EQ(ClassifyTexel({0, 80}, 8).probe, kProbeCount);

    // Borders repeat the interior mirrored along the edge; corners take the opposite corner.
    const std::tuple<glm::uvec2, glm::uvec2> sources[] = {
        {{0, 0}, {8, 8}}, {{9, 0}, {1, 8}}, {{0, 9}, {8, 1}}, {{9, 9}, {1, 1}},
        {{0, 3}, {1, 6}}, {{9, 3}, {8, 6}}, {{3, 0}, {6, 1}}, {{3, 9}, {6, 8}},
    };
    // Left border texel (0, 3) takes x from the nearest interior column, 1, and mirrors y to 9 - 3
    // = 6. Opposite halves of a tile edge meet on the octahedron, so filtering across the border
    // then blends neighbouring directions of the same probe.
    for (const auto& [border, source] : sources) EXPECT_EQ(BorderSource(border, 8), source);
    // Every border texel of both tile sizes copies an interior texel.
    for (uint32_t res : {kIrradianceRes, kDistanceRes}) {
        for (uint32_t y = 0; y < res + 2; ++y) {
            for (uint32_t x = 0; x < res + 2; ++x) {
                // A source that was itself a border texel would make the result depend on the
                // order in which the border is filled.
                const glm::uvec2 s = BorderSource({x, y}, res);
                EXPECT_TRUE(s.x >= 1 && s.x <= res && s.y >= 1 && s.y <= res) << res << " " << x << "," << y;
            }
        }
    }

    // A direction's atlas coordinate lands inside its own probe's interior.
    const ProbeCell cells[] = {{0, 0, 0}, {3, 2, 5}, {7, 3, 7}};
    for (const ProbeCell& cell : cells) {
        for (uint32_t res : {kIrradianceRes, kDistanceRes}) {
            // ProbeUV is relative to the whole atlas, so multiplying by the extent gives texels,
            // and the conversion to integers below picks the one that holds the point.
            const glm::vec2 texel = ProbeUV(cell, glm::normalize(glm::vec3(0.2f, -0.5f, -0.8f)), res) *
                                    glm::vec2(AtlasExtent(res));
            const AtlasTexel t = ClassifyTexel(glm::uvec2(texel), res);
            EXPECT_EQ(t.probe, ProbeIndex(cell));
            EXPECT_FALSE(t.border);
        }
    }
}

TEST(DDGIMathTest, RaySetIsAUniformSphereTurnedByAFrameOnlyRotation) {
    glm::vec3 mean(0.0f);
    for (uint32_t i = 0; i < kRaysPerProbe; ++i) {
        const glm::vec3 d = SphericalFibonacci(i, kRaysPerProbe);
        EXPECT_NEAR(glm::length(d), 1.0f, 1e-5f);
        mean += d;
    }
    // The z values start and end 1/64 short of the poles, half of the even 2/64 step between
    // neighbouring rays.
    EXPECT_NEAR(SphericalFibonacci(0, kRaysPerProbe).z, 1.0f - 1.0f / 64.0f, 1e-6f);
    EXPECT_NEAR(SphericalFibonacci(63, kRaysPerProbe).z, -1.0f + 1.0f / 64.0f, 1e-6f);
    // A mean near zero shows that the rays favour no side.
    EXPECT_LT(glm::length(mean / float(kRaysPerProbe)), 0.02f);

    EXPECT_EQ(Hash32(0), 0u);
    // Pins an exact hash value, because a shader copy that differs in one bit would turn its rays
    // another way.
    EXPECT_EQ(Hash32(1), 0x688990c0u);
    // The last frame number is above the signed 32-bit range.
    for (uint32_t frame : {0u, 1u, 77u, 4000000000u}) {
        // Two calls with one frame number must agree exactly, so the rotation can hold no state
        // between calls.
        const glm::mat4 a = RayRotation(frame), b = RayRotation(frame);
        EXPECT_EQ(a, b) << "frame " << frame;
        const glm::mat3 m(a);
        const glm::mat3 identity = glm::transpose(m) * m;
        for (int c = 0; c < 3; ++c) {
            for (int r = 0; r < 3; ++r) EXPECT_NEAR(identity[c][r], c == r ? 1.0f : 0.0f, 1e-5f);
        }
        // The product with the transpose shows that lengths and angles are kept; a determinant of
        // +1 also rules out a mirror image.
        EXPECT_NEAR(glm::determinant(m), 1.0f, 1e-5f);
        // glm stores columns, so a[3] is the translation, which must be zero.
        EXPECT_EQ(a[3], glm::vec4(0, 0, 0, 1));
    }
    EXPECT_NE(RayRotation(0), RayRotation(1));
}

}  // namespace
}  // namespace zorv::rhi::ddgi
