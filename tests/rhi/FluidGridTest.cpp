// The grid fluid solver on small grids: the boundary rules, what a step
// leaves alone, diffusion spreading and keeping the dye, advection carrying
// it downstream, projection removing divergence, and oversized grids.

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "rhi/FluidGrid.h"

namespace {

using namespace zorv::rhi;

// x runs fastest, then y, then z. The 64-bit casts come before the products, so large sizes do not
// wrap at 32 bits.
uint64_t At(uint32_t n, uint32_t x, uint32_t y, uint32_t z) { return x + uint64_t(n) * (y + uint64_t(n) * z); }

// Random values differ from cell to cell, so a copy from the wrong neighbour shows up, which a
// constant field would hide. The seed makes a failure repeatable.
std::vector<float> RandomField(uint32_t n, uint32_t seed) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> d(-1.0f, 1.0f);
    std::vector<float> f(uint64_t(n) * n * n);
    for (float& v : f) v = d(rng);
    return f;
}

TEST(FluidGrid, BoundaryFacesFlipOnlyTheirOwnComponentAndEdgesAndCornersAverage) {
    constexpr uint32_t n = 5;
    for (uint32_t mode = 0; mode < 4; ++mode) {
        SCOPED_TRACE(mode);
        std::vector<float> f = RandomField(n, 7 + mode);
        FluidSetBoundary(n, n, n, mode, f);
        // Modes 1, 2 and 3 stand for the x, y and z velocity, and 0 for a plain quantity such as
        // dye. Only the component that points into a wall changes sign there.
        const float sx = mode == 1 ? -1.0f : 1.0f, sy = mode == 2 ? -1.0f : 1.0f, sz = mode == 3 ? -1.0f : 1.0f;
        for (uint32_t a = 1; a < n - 1; ++a) {
            for (uint32_t b = 1; b < n - 1; ++b) {
                // With the sign flipped, the wall cell and its neighbour average to zero, so
                // nothing flows through the face between them.
                EXPECT_FLOAT_EQ(f[At(n, 0, a, b)], sx * f[At(n, 1, a, b)]);
                EXPECT_FLOAT_EQ(f[At(n, n - 1, a, b)], sx * f[At(n, n - 2, a, b)]);
                EXPECT_FLOAT_EQ(f[At(n, a, 0, b)], sy * f[At(n, a, 1, b)]);
                EXPECT_FLOAT_EQ(f[At(n, a, n - 1, b)], sy * f[At(n, a, n - 2, b)]);
                EXPECT_FLOAT_EQ(f[At(n, a, b, 0)], sz * f[At(n, a, b, 1)]);
                EXPECT_FLOAT_EQ(f[At(n, a, b, n - 1)], sz * f[At(n, a, b, n - 2)]);
            }
            // Two of the twelve edges, one per end.
            EXPECT_FLOAT_EQ(f[At(n, 0, 0, a)], 0.5f * (f[At(n, 1, 0, a)] + f[At(n, 0, 1, a)]));
            // An edge cell is the mean of the two face cells beside it, so the faces must be
            // filled first.
            EXPECT_FLOAT_EQ(f[At(n, n - 1, a, n - 1)], 0.5f * (f[At(n, n - 2, a, n - 1)] + f[At(n, n - 1, a, n - 2)]));
        }
        // A corner is the mean of the three edge cells next to it, so corners come last, after the
        // edges.
        EXPECT_FLOAT_EQ(f[At(n, 0, 0, 0)], (f[At(n, 1, 0, 0)] + f[At(n, 0, 1, 0)] + f[At(n, 0, 0, 1)]) / 3.0f);
        EXPECT_FLOAT_EQ(f[At(n, 4, 4, 4)], (f[At(n, 3, 4, 4)] + f[At(n, 4, 3, 4)] + f[At(n, 4, 4, 3)]) / 3.0f);
    }
}

TEST(FluidGrid, TheSmallestGridStepsAndItsBoundaryFollowsTheOneInteriorCell) {
    FluidGrid g(3, 3, 3, 1.0f);
    g.AddDensity(1, 1, 1, 2.0f);
    g.AddVelocity(1, 1, 1, 0.3f, 0.0f, 0.0f);
    g.Step(0.1f, 0.0f, 0.0f, 4);
    // A 3 x 3 x 3 grid has one interior cell, (1, 1, 1), and the other 27 - 1 = 26 are boundary.
    const float centre = g.GetDensity(1, 1, 1);
    EXPECT_TRUE(std::isfinite(centre));
    // Faces copy the interior cell, edges and corners average faces: all equal for a scalar.
    for (uint32_t z = 0; z < 3; ++z)
        for (uint32_t y = 0; y < 3; ++y)
            for (uint32_t x = 0; x < 3; ++x) EXPECT_FLOAT_EQ(g.GetDensity(x, y, z), centre) << x << y << z;
    // The x velocity flips sign on the x faces.
    EXPECT_FLOAT_EQ(g.GetVelocityX(0, 1, 1), -g.GetVelocityX(1, 1, 1));
    // On a y face the x velocity runs along the wall, so it is copied without a change of sign.
    EXPECT_FLOAT_EQ(g.GetVelocityX(1, 0, 1), g.GetVelocityX(1, 1, 1));
}

TEST(FluidGrid, OutOfRangePointsAndNonPositiveStepsChangeNothing) {
    FluidGrid g(6, 6, 6, 0.5f);
    // 6 is the first index past the end. Without a range check on each axis, (6, 0, 0) would land
    // in cell (0, 1, 0) of the flat array.
    g.AddDensity(6, 0, 0, 5.0f);
    g.AddDensity(0, 6, 0, 5.0f);
    g.AddVelocity(0, 0, 6, 1.0f, 1.0f, 1.0f);
    EXPECT_EQ(g.TotalDensity(), 0.0f);
    EXPECT_EQ(g.GetDensity(6, 0, 0), 0.0f);
    EXPECT_EQ(g.GetVelocityZ(0, 0, 6), 0.0f);
    g.AddDensity(2, 3, 2, 1.0f);
    g.AddVelocity(2, 3, 2, 0.5f, -0.25f, 0.125f);
    // NaN fails every ordered comparison, so a test for dt <= 0 would let it through; the step has
    // to be accepted only when dt > 0.
    for (float dt : {0.0f, -0.1f, NAN}) {
        g.Step(dt, 0.1f, 0.1f, 10);
        // Exact comparison is right here: a refused step must not even rewrite the values.
        EXPECT_EQ(g.GetDensity(2, 3, 2), 1.0f);
        EXPECT_EQ(g.GetVelocityX(2, 3, 2), 0.5f);
        EXPECT_EQ(g.GetVelocityY(2, 3, 2), -0.25f);
        EXPECT_EQ(g.GetVelocityZ(2, 3, 2), 0.125f);
        EXPECT_EQ(g.TotalDensity(), 1.0f);
    }
}

TEST(FluidGrid, AStillFluidWithoutDiffusionKeepsItsDye) {
    FluidGrid g(8, 8, 8, 1.0f);
    g.AddDensity(3, 4, 3, 2.5f);
    g.Step(0.05f, 0.0f, 0.0f, 10);
    // With no velocity, advection traces each cell back to itself, so the dye stays where it is.
    EXPECT_FLOAT_EQ(g.GetDensity(3, 4, 3), 2.5f);
    EXPECT_FLOAT_EQ(g.TotalDensity(), 2.5f);
    EXPECT_EQ(g.GetDensity(4, 4, 3), 0.0f);
}

TEST(FluidGrid, DiffusionSpreadsAPeakAndKeepsNearlyAllOfIt) {
    FluidGrid g(12, 12, 12, 1.0f);
    g.AddDensity(6, 6, 6, 10.0f);
    for (int i = 0; i < 5; ++i) g.Step(0.01f, 0.001f, 0.0f, 20);
    EXPECT_LT(g.GetDensity(6, 6, 6), 10.0f);
    EXPECT_GT(g.GetDensity(7, 6, 6), 0.0f);
    // Symmetric about the source.
    EXPECT_NEAR(g.GetDensity(5, 6, 6), g.GetDensity(7, 6, 6), 1e-3f);
    // Compares a y neighbour with a z neighbour on the other side, so a solver that treats the
    // axes differently would fail.
    EXPECT_NEAR(g.GetDensity(6, 5, 6), g.GetDensity(6, 6, 7), 1e-3f);
    // Implicit relaxation is not exactly conservative, but close.
    EXPECT_NEAR(g.TotalDensity(), 10.0f, 0.3f);
}

TEST(FluidGrid, AdvectionCarriesDyeDownstream) {
    struct Case {
        float u, v, w;
    };
    // One flow for each axis, with a negative one for y, so both directions are covered.
    for (const Case c : {Case{0.5f, 0.0f, 0.0f}, Case{0.0f, -0.5f, 0.0f}, Case{0.0f, 0.0f, 0.5f}}) {
        constexpr uint32_t n = 18;
        FluidGrid g(n, n, n, 1.0f);
        for (uint32_t z = 1; z < n - 1; ++z)
            for (uint32_t y = 1; y < n - 1; ++y)
                for (uint32_t x = 1; x < n - 1; ++x) g.AddVelocity(x, y, z, c.u, c.v, c.w);
        g.AddDensity(9, 9, 9, 1.0f);
        g.Step(0.1f, 0.0f, 0.0f, 20);
        // Centroid of the dye.
        double sx = 0, sy = 0, sz = 0, total = 0;
        for (uint32_t z = 0; z < n; ++z)
            for (uint32_t y = 0; y < n; ++y)
                for (uint32_t x = 0; x < n; ++x) {
                    // Weights each position by its dye; the centroid still shows the shift when
                    // the dye has spread over several cells.
                    const double d = g.GetDensity(x, y, z);
                    sx += d * x;
                    sy += d * y;
                    sz += d * z;
                    total += d;
                }
        // Also keeps the divisions below away from a total of zero.
        ASSERT_GT(total, 0.5);
        // dt * (n - 2) * 0.5 = 0.8 cells along the flow, nothing across it.
        EXPECT_NEAR(sx / total - 9.0, c.u * 1.6, 0.25) << c.u;
        // 1.6 is dt * (n - 2) = 0.1 * 16, so a speed of 0.5 moves the dye 0.8 cells, and an axis
        // without flow must stay near 9.
        EXPECT_NEAR(sy / total - 9.0, c.v * 1.6, 0.25) << c.v;
        EXPECT_NEAR(sz / total - 9.0, c.w * 1.6, 0.25) << c.w;
    }
}

TEST(FluidGrid, ProjectionRemovesMostOfTheDivergence) {
    constexpr uint32_t n = 12;
    FluidGrid g(n, n, n, 1.0f);
    // A smooth source in the middle of the box: everything flows outward.
    const float c = 0.5f * float(n - 1);
    for (uint32_t z = 1; z < n - 1; ++z)
        for (uint32_t y = 1; y < n - 1; ++y)
            for (uint32_t x = 1; x < n - 1; ++x) {
                const float dx = float(x) - c, dy = float(y) - c, dz = float(z) - c;
                // The Gaussian makes the flow fade towards the walls, so most of the divergence
                // lies in the interior.
                const float fall = std::exp(-(dx * dx + dy * dy + dz * dz) / 8.0f);
                g.AddVelocity(x, y, z, 0.1f * dx * fall, 0.1f * dy * fall, 0.1f * dz * fall);
            }
    const float before = g.DivergenceSum();
    // Makes sure there is enough divergence to remove; otherwise the ratio below would mean
    // little.
    ASSERT_GT(before, 1.0f);
    // The very short time step moves the velocity hardly at all, so the drop in divergence comes
    // from the projection.
    g.Step(0.001f, 0.0f, 0.0f, 40);
    const float after = g.DivergenceSum();
    EXPECT_LT(after, 0.2f * before) << before << " -> " << after;
    // Below five points along an axis nothing is summed.
    FluidGrid small(4, 4, 4, 1.0f);
    // The velocities are not zero, so a sum of 0 comes from the size rule and not from an empty
    // field.
    small.AddVelocity(1, 1, 1, 1.0f, 2.0f, 3.0f);
    small.AddVelocity(2, 2, 2, -1.0f, 2.0f, -3.0f);
    EXPECT_EQ(small.DivergenceSum(), 0.0f);
}

TEST(FluidGrid, PointCountsAreSixtyFourBitAndBounded) {
    struct Case {
        uint32_t nx, ny, nz;
        uint64_t points;
    };
    // The bound itself, 2^22 = 4194304 points, is still allowed. The row with all sizes at
    // 0xFFFFFFFF overflows even 64 bits when fully multiplied, so the bound must be checked before
    // the last product.
    const Case cases[] = {
        {3, 3, 3, 27},
        {64, 64, 64, 262144},
        {128, 128, 256, uint64_t(1) << 22},
        {128, 128, 257, 0},  // one layer past the bound
        {65536, 65536, 1, 0},  // wraps to 0 in 32 bits
        {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0},
        {0, 10, 10, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(FluidGridPointCount(c.nx, c.ny, c.nz), c.points) << c.nx << "x" << c.ny << "x" << c.nz;
    // A grid past the bound holds nothing and steps without touching memory.
    FluidGrid huge(65536, 65536, 16, 1.0f);
    // Cell (1, 1, 1) lies inside the stated size but has no storage, so a check against the size
    // alone would write out of bounds.
    huge.AddDensity(1, 1, 1, 1.0f);
    huge.Step(0.1f, 0.1f, 0.1f, 4);
    EXPECT_EQ(huge.GetDensity(1, 1, 1), 0.0f);
    EXPECT_TRUE(huge.Density().empty());
    // Kernels refuse spans shorter than the grid.
    std::vector<float> shortField(26, 1.0f);
    // The grid needs 27 values and the field has 26, so the call must return before it writes any
    // of them.
    FluidSetBoundary(3, 3, 3, 0, shortField);
    EXPECT_EQ(shortField, std::vector<float>(26, 1.0f));
}

}  // namespace
