// The Radiant probes' CPU maths: the probe grid, the random numbers and the
// cosine-weighted ray set the gather rotates per probe, the upsample's
// separable bilinear taps, and the entity records the volume rebuild reads.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "rhi/FrameView.h"
#include "rhi/private/renderer/RadiantMath.h"

namespace zorv::rhi::radiant {
namespace {

TEST(RadiantMath, ProbeGridRoundsPartialTilesUp) {
    struct Case {
        uint32_t w, h;
        glm::uvec2 grid;
    };
    const Case cases[] = {{1920, 1080, {120, 68}}, {320, 180, {20, 12}}, {16, 16, {1, 1}},
                          {17, 1, {2, 1}},         {0, 720, {0, 45}}};
    for (const Case& c : cases) EXPECT_EQ(ProbeGrid(c.w, c.h), c.grid) << c.w << "x" << c.h;
}

TEST(RadiantMath, HashAndRandomNumbersFollowTheShadersSequence) {
    EXPECT_EQ(Hash(0u), 0u);
    EXPECT_EQ(Hash(1u), 1753845952u);
    uint32_t state = 2747636419u;
    const float first = Rand01(state);
    EXPECT_EQ(state, 1146530302u);
    EXPECT_FLOAT_EQ(first, 0.26694733f);
    // Always below 1, also for the largest hashes (a float of hash * 2^-32 rounds those up to 1).
    state = 0xFFFFFFFFu;
    for (int i = 0; i < 1000; ++i) {
        const float r = Rand01(state);
        ASSERT_GE(r, 0.0f);
        ASSERT_LT(r, 1.0f);
    }
}

TEST(RadiantMath, CosineHemisphereHandValues) {
    struct Case {
        float u, v;
        glm::vec3 dir;
    };
    const Case cases[] = {{0.0f, 0.3f, {0.0f, 0.0f, 1.0f}},           // the pole
                          {0.25f, 0.25f, {0.0f, 0.5f, 0.8660254f}},    // a quarter turn
                          {1.0f, 0.5f, {-1.0f, 0.0f, 0.0f}},           // the horizon, half a turn
                          {0.5f, 0.0f, {0.70710677f, 0.0f, 0.70710677f}}};
    for (const Case& c : cases) {
        const glm::vec3 d = CosineHemisphere(c.u, c.v);
        EXPECT_NEAR(d.x, c.dir.x, 1e-6f) << c.u << " " << c.v;
        EXPECT_NEAR(d.y, c.dir.y, 1e-6f) << c.u << " " << c.v;
        EXPECT_NEAR(d.z, c.dir.z, 1e-6f) << c.u << " " << c.v;
        EXPECT_NEAR(glm::length(d), 1.0f, 1e-6f);
    }
}

TEST(RadiantMath, FrameRaysAreUnitUpperHemisphereStratifiedAndChangePerFrame) {
    const auto a = FrameRays(0), again = FrameRays(0), b = FrameRays(1);
    float meanCos = 0.0f;
    for (uint32_t i = 0; i < kRaysPerProbe; ++i) {
        EXPECT_EQ(a[i], again[i]) << "the set is a function of the frame alone";
        EXPECT_NEAR(glm::length(a[i]), 1.0f, 1e-5f);
        EXPECT_GE(a[i].z, 0.0f);
        // Ray i draws u from stratum [i/8, (i+1)/8): its height is sqrt(1 - u).
        const float u = 1.0f - a[i].z * a[i].z;
        EXPECT_GE(u, static_cast<float>(i) / 8.0f - 1e-5f) << i;
        EXPECT_LE(u, static_cast<float>(i + 1) / 8.0f + 1e-5f) << i;
        meanCos += a[i].z / kRaysPerProbe;
    }
    EXPECT_NE(a[0], b[0]);
    // A cosine-weighted set has mean cos(theta) of 2/3.
    EXPECT_NEAR(meanCos, 2.0f / 3.0f, 0.05f);
}

TEST(RadiantMath, UpsampleAxisBlendsTheTwoNearestProbeCentresAndClampsAtTheEdges) {
    struct Case {
        uint32_t pixel, probes;
        UpsampleTap tap;
    };
    const Case cases[] = {
        {0, 20, {0, 0, 0.53125f}},      // before the first centre: both taps on probe 0
        {7, 20, {0, 0, 0.96875f}},
        {8, 20, {0, 1, 0.03125f}},      // just past probe 0's centre
        {23, 20, {0, 1, 0.96875f}},
        {24, 20, {1, 2, 0.03125f}},
        {319, 20, {19, 19, 0.46875f}},  // past the last centre: clamped to probe 19
        {179, 12, {10, 11, 0.71875f}},  // 180 rows: the twelfth probe covers a partial tile
        {5, 0, {0, 0, 0.0f}},           // no probes: nothing to blend
    };
    for (const Case& c : cases) {
        const UpsampleTap t = UpsampleAxis(c.pixel, c.probes);
        EXPECT_EQ(t.i0, c.tap.i0) << c.pixel;
        EXPECT_EQ(t.i1, c.tap.i1) << c.pixel;
        EXPECT_FLOAT_EQ(t.f, c.tap.f) << c.pixel;
    }
    // The shader's table: fraction of position x within its tile, the same in every tile.
    const auto fractions = UpsampleFractions();
    for (uint32_t x = 0; x < 64; ++x) EXPECT_FLOAT_EQ(fractions[x % kProbeTile], UpsampleAxis(x, 100).f) << x;
    EXPECT_FLOAT_EQ(fractions[0], 0.53125f);
    EXPECT_FLOAT_EQ(fractions[8], 0.03125f);
}

class RadiantGatherTest : public ::testing::Test {
protected:
    FrameInstance& Add(uint32_t meshID, const glm::mat4& world, uint32_t material = kNoFrameMaterial) {
        FrameInstance inst;
        inst.meshID = meshID;
        inst.world = world;
        inst.materialIndex = material;
        view.instances.push_back(inst);
        return view.instances.back();
    }
    FrameView view;
    std::vector<EntityGpu> out = std::vector<EntityGpu>(kMaxEntities);
};

TEST_F(RadiantGatherTest, RecordsCarryInverseModelScaleAndBaseColour) {
    MaterialParamsComponent red;
    red.baseColor = glm::vec4(0.8f, 0.1f, 0.1f, 1.0f);
    view.materials.push_back(red);
    const glm::mat4 wall = glm::scale(
        glm::rotate(glm::translate(glm::mat4(1.0f), glm::vec3(0.0f, 1.5f, -9.0f)), 0.5f, glm::vec3(0, 1, 0)),
        glm::vec3(8.0f, 3.0f, 0.4f));
    Add(0, wall, 0);
    Add(2, glm::mat4(1.0f));
    ASSERT_EQ(GatherEntities(view, out.data(), kMaxEntities), 2u);
    const EntityGpu& e = out[0];
    EXPECT_EQ(e.meshID, glm::uvec4(0u, 0u, 0u, 0u));
    EXPECT_NEAR(e.scale.x, 8.0f, 1e-5f);
    EXPECT_NEAR(e.scale.y, 3.0f, 1e-5f);
    EXPECT_NEAR(e.scale.z, 0.4f, 1e-5f);
    EXPECT_EQ(glm::vec3(e.albedo), glm::vec3(0.8f, 0.1f, 0.1f));
    // The wall's front face centre lies at local z = -0.5 and, scaled, 0.2 m from the centre.
    const glm::vec3 front = glm::vec3(wall * glm::vec4(0.0f, 0.0f, -0.5f, 1.0f));
    const glm::vec3 local = glm::vec3(e.invModel * glm::vec4(front, 1.0f));
    EXPECT_NEAR(local.z, -0.5f, 1e-5f);
    EXPECT_NEAR(std::abs(local.z * e.scale.z), 0.2f, 1e-5f);
    // Without material parameters the surface is white.
    EXPECT_EQ(out[1].albedo, glm::vec4(1.0f));
    EXPECT_EQ(out[1].meshID.x, 2u);
}

TEST_F(RadiantGatherTest, SkipsMeshesOutsideTheTableAndDegenerateTransformsAndStopsAtCapacity) {
    Add(kMaxMeshId, glm::mat4(1.0f));                                  // not a mesh of the table
    Add(3, glm::scale(glm::mat4(1.0f), glm::vec3(1.0f, 0.0f, 1.0f)));  // flattened: no inverse
    Add(568, glm::mat4(1.0f));                                         // the last table entry counts
    for (int i = 0; i < 300; ++i) Add(7, glm::translate(glm::mat4(1.0f), glm::vec3(float(i), 0.0f, 0.0f)));
    ASSERT_EQ(GatherEntities(view, out.data(), kMaxEntities), kMaxEntities);
    EXPECT_EQ(out[0].meshID.x, 568u);
    EXPECT_EQ(out[1].meshID.x, 7u);
    // The first 255 of the 300 in order; the rest do not fit.
    EXPECT_FLOAT_EQ(out[kMaxEntities - 1].invModel[3][0], -254.0f);
    EXPECT_EQ(GatherEntities(view, out.data(), 0), 0u);
}

}  // namespace
}  // namespace zorv::rhi::radiant
