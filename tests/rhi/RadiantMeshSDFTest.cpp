/*
 * Bakes the distance field of each primitive kind and compares the stored half floats with
 * hand-worked distances and with PrimitiveSDF itself. The grid has 32 samples per axis across a
 * local cube from -1.5 to 1.5. The tests fix the addressing first, since Sample finds its values
 * through the same RadiantMeshSDFTexel mapping.
 */
#include "rhi/private/renderer/RadiantMeshSDF.h"

#include <cmath>
#include <cstdint>

#include <glm/gtc/packing.hpp>
#include <gtest/gtest.h>

#include "rhi/private/renderer/PrimitiveShapes.h"

namespace zorv::rhi {
namespace {

float Sample(const std::vector<uint16_t>& field, uint32_t i, uint32_t j, uint32_t k) {
    return glm::unpackHalf1x16(field[RadiantMeshSDFTexel(i, j, k)]);
}

TEST(RadiantMeshSDFTest, GridCoversTheLocalCubeAtSampleCentres) {
    // The cube's side of 3 over 32 samples gives 0.09375. Samples sit half a step inside the
    // faces: index 0 is 0.5 x 0.09375 - 1.5 = -1.453125, and index 16 is 16.5 x 0.09375 - 1.5 =
    // 0.046875.
    EXPECT_FLOAT_EQ(kRadiantMeshSDFSpacing, 0.09375f);
    const glm::vec3 first = RadiantMeshSDFSamplePosition(0, 0, 0);
    const glm::vec3 last = RadiantMeshSDFSamplePosition(31, 31, 31);
    EXPECT_FLOAT_EQ(first.x, -1.453125f);
    EXPECT_FLOAT_EQ(last.z, 1.453125f);
    const glm::vec3 mixed = RadiantMeshSDFSamplePosition(16, 0, 31);
    EXPECT_FLOAT_EQ(mixed.x, 0.046875f);
    EXPECT_FLOAT_EQ(mixed.y, -1.453125f);
    EXPECT_FLOAT_EQ(mixed.z, 1.453125f);
    // The x index runs fastest, then y, then z: texel = i + 32 j + 1024 k.
    EXPECT_EQ(RadiantMeshSDFTexel(1, 0, 0), 1u);
    EXPECT_EQ(RadiantMeshSDFTexel(0, 1, 0), 32u);
    EXPECT_EQ(RadiantMeshSDFTexel(0, 0, 1), 1024u);
    EXPECT_EQ(RadiantMeshSDFTexel(31, 31, 31), kRadiantMeshSDFTexels - 1);
}

TEST(RadiantMeshSDFTest, BakedDistancesAtChosenSamples) {
    struct Case {
        const char* what;
        int32_t kind;
        uint32_t i, j, k;
        float expected;
    };
    const float c = 0.046875f;   // the sample nearest the centre on each axis
    const float e = 1.453125f;   // the outermost sample
    // Index 26 lies at 26.5 x 0.09375 - 1.5 = 0.984375, so it is 0.484375 away from a face at 0.5.
    // Negative expectations are samples inside the shape.
    const Case cases[] = {
        {"cube near centre", 0, 16, 16, 16, c - 0.5f},
        {"cube far corner", 0, 0, 0, 0, std::sqrt(3.0f) * (e - 0.5f)},
        {"cube beside +x face", 0, 26, 16, 16, 0.984375f - 0.5f},
        {"sphere beside +x", 2, 26, 16, 16, std::sqrt(0.984375f * 0.984375f + 2.0f * c * c) - 0.5f},
        {"sphere near centre", 2, 16, 16, 16, std::sqrt(3.0f) * c - 0.5f},
        {"plane below, along y", 1, 16, 0, 16, e - 0.01f},
        {"plane beside, along x", 1, 0, 16, 16, std::sqrt((e - 0.5f) * (e - 0.5f) + (c - 0.01f) * (c - 0.01f))},
        {"cylinder above the cap", 3, 16, 31, 16, e - 0.5f},
        {"cylinder inside near centre", 3, 16, 16, 16, std::sqrt(2.0f) * c - 0.5f},
    };
    for (const Case& t : cases) {
        const std::vector<uint16_t> field = BakeRadiantMeshSDF(t.kind);
        ASSERT_EQ(field.size(), kRadiantMeshSDFTexels);
        // Half floats keep 10 mantissa bits: within 1/1024 relative.
        EXPECT_NEAR(Sample(field, t.i, t.j, t.k), t.expected, std::fabs(t.expected) / 1024.0f + 1e-6f) << t.what;
    }
}

TEST(RadiantMeshSDFTest, EverySampleHasTheShapesSignAndIsTruncatedTowardZero) {
    for (int32_t kind = 0; kind < 4; ++kind) {
        const std::vector<uint16_t> field = BakeRadiantMeshSDF(kind);
        uint32_t inside = 0;
        for (uint32_t k = 0; k < kRadiantMeshSDFSize; ++k) {
            for (uint32_t j = 0; j < kRadiantMeshSDFSize; ++j) {
                for (uint32_t i = 0; i < kRadiantMeshSDFSize; ++i) {
                    const float exact = PrimitiveSDF(kind, RadiantMeshSDFSamplePosition(i, j, k));
                    const float stored = Sample(field, i, j, k);
                    // Compares sign bits, not values, so a small negative distance that truncates
                    // to -0 still counts as inside.
                    ASSERT_EQ(std::signbit(stored), std::signbit(exact)) << kind << " at " << i << "," << j << "," << k;
                    // Truncation may only shrink a distance, so rounding alone never makes a march
                    // that steps by the stored value go too far.
                    ASSERT_LE(std::fabs(stored), std::fabs(exact)) << kind << " at " << i << "," << j << "," << k;
                    // The strict comparison also fails for an exact distance of 0, so no sample
                    // may lie right on a surface.
                    ASSERT_GT(std::fabs(stored), std::fabs(exact) * (1.0f - 1.0f / 512.0f));
                    inside += exact < 0.0f ? 1u : 0u;
                }
            }
        }
        // The plane is thinner than the grid spacing, so no sample lies inside it.
        if (kind == 1) {
            // The sample rows nearest the plane are at y = -0.046875 and 0.046875, beyond its half
            // thickness of 0.01.
            EXPECT_EQ(inside, 0u);
        } else {
            EXPECT_GT(inside, 0u) << kind;
        }
    }
}

TEST(RadiantMeshSDFTest, MeshesWithoutAShapeBakeToZero) {
    for (int32_t kind : {4, 8, 568, -1}) {
        const std::vector<uint16_t> field = BakeRadiantMeshSDF(kind);
        ASSERT_EQ(field.size(), kRadiantMeshSDFTexels);
        // Compares the raw bits, so a negative zero would fail as well.
        for (uint16_t v : field) ASSERT_EQ(v, 0u) << kind;
    }
}

}  // namespace
}  // namespace zorv::rhi
