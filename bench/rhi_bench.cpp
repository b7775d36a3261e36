// Grid fluid: one solver step of a 64^3 grid (diffusion, two projections and
// advection, 20 relaxation sweeps each) against the fixed step's 16.7 ms
// budget, next to the same kernels driven the textbook way, copying each
// field into its scratch instead of swapping storage. Also the CPU surface
// extraction of the stepped density.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <vector>

#include "rhi/FluidGrid.h"
#include "rhi/FluidSurfaceMesh.h"

using namespace zorv;

namespace {

// Cells per axis, so one field holds 64 * 64 * 64 = 262,144 floats, which is 1 MiB.
constexpr uint32_t kN = 64;
constexpr float kDt = 1.0f / 60.0f;
constexpr int32_t kIterations = 20;
constexpr double kBudgetSeconds = 1.0 / 60.0;

// Calls add once for each interior cell, 1 to 62 on each axis, and skips the outer layer. Passing
// the target in as a callback gives both solvers identical starting values.
template <typename Add>
void Seed(Add&& add) {
    const float c = 0.5f * float(kN - 1);
    for (uint32_t z = 1; z + 1 < kN; ++z)
        for (uint32_t y = 1; y + 1 < kN; ++y)
            for (uint32_t x = 1; x + 1 < kN; ++x) {
                const float dx = float(x) - c, dz = float(z) - c;
                const float d = std::sqrt(dx * dx + (float(y) - c) * (float(y) - c) + dz * dz);
                // Density is 1 inside a ball of radius 0.3 * 64 = 19.2 cells and 0 outside. The
                // velocity circles the vertical axis through the centre, growing with distance
                // from it, plus a constant 0.1 along y. At x = 41, z = 31 the offsets are 9.5 and
                // -0.5, giving about (0.0023, 0.1, 0.0445).
                add(x, y, z, d < 0.3f * kN ? 1.0f : 0.0f, -0.3f * dz / kN, 0.1f, 0.3f * dx / kN);
            }
}

// The baseline: the same kernels, each sub-step copying its source field.
struct CopyingFluid {
    std::vector<float> u, v, w, u0, v0, w0, d, d0;
    CopyingFluid() {
        for (auto* f : {&u, &v, &w, &u0, &v0, &w0, &d, &d0}) f->assign(uint64_t(kN) * kN * kN, 0.0f);
    }
    // Makes eight whole-field copies, 8 MiB in total. Source and target have equal sizes, so the
    // vector assignments reuse their storage and the cost is copying, not allocation.
    void Step() {
        u0 = u;
        v0 = v;
        w0 = w;
        rhi::FluidDiffuse(kN, kN, kN, 1, u, u0, 0.0001f, kDt, kIterations);
        rhi::FluidDiffuse(kN, kN, kN, 2, v, v0, 0.0001f, kDt, kIterations);
        rhi::FluidDiffuse(kN, kN, kN, 3, w, w0, 0.0001f, kDt, kIterations);
        rhi::FluidProject(kN, kN, kN, u, v, w, u0, v0, kIterations);
        // The projection changed the velocity and was handed u0 and v0 as work arrays, so all
        // three copies are taken again. Advection then reads this fixed snapshot while u, v and w
        // are overwritten one after another.
        u0 = u;
        v0 = v;
        w0 = w;
        rhi::FluidAdvect(kN, kN, kN, 1, u, u0, u0, v0, w0, kDt);
        rhi::FluidAdvect(kN, kN, kN, 2, v, v0, u0, v0, w0, kDt);
        rhi::FluidAdvect(kN, kN, kN, 3, w, w0, u0, v0, w0, kDt);
        rhi::FluidProject(kN, kN, kN, u, v, w, u0, v0, kIterations);
        d0 = d;
        rhi::FluidDiffuse(kN, kN, kN, 0, d, d0, 0.0001f, kDt, kIterations);
        d0 = d;
        // Density moves last, through the velocity left by the second projection.
        rhi::FluidAdvect(kN, kN, kN, 0, d, d0, u, v, w, kDt);
    }
};

void BM_FluidStep64(benchmark::State& state) {
    rhi::FluidGrid grid(kN, kN, kN, 0.05f);
    Seed([&](uint32_t x, uint32_t y, uint32_t z, float d, float du, float dv, float dw) {
        grid.AddDensity(x, y, z, d);
        grid.AddVelocity(x, y, z, du, dv, dw);
    });
    CopyingFluid plain;
    Seed([&](uint32_t x, uint32_t y, uint32_t z, float d, float du, float dv, float dw) {
        // x varies fastest, then y, then z: cell (1, 2, 3) is 1 + 64 * (2 + 64 * 3) = 12,417.
        const uint64_t i = x + uint64_t(kN) * (y + uint64_t(kN) * z);
        plain.d[i] += d;
        plain.u[i] += du;
        plain.v[i] += dv;
        plain.w[i] += dw;
    });
    double ours = 0.0, baseline = 0.0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        // The time step, both 0.0001 coefficients and the sweep count must match those in
        // CopyingFluid::Step, or the ratio compares different work.
        grid.Step(kDt, 0.0001f, 0.0001f, kIterations);
        const auto t1 = std::chrono::steady_clock::now();
        plain.Step();
        const auto t2 = std::chrono::steady_clock::now();
        ours += std::chrono::duration<double>(t1 - t0).count();
        baseline += std::chrono::duration<double>(t2 - t1).count();
        // Only the grid's step becomes the benchmark's reported time. The copying solver shows up
        // in the counters alone.
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    }
    benchmark::DoNotOptimize(grid.TotalDensity());
    const double n = double(state.iterations());
    state.counters["ours_ms"] = ours / n * 1e3;
    state.counters["copying_ms"] = baseline / n * 1e3;
    state.counters["ours_over_copying"] = baseline > 0.0 ? ours / baseline : 0.0;
    // Average step time over the budget: 8.35 ms gives about 0.5, and a value above 1 means the
    // step does not fit.
    state.counters["budget_share"] = ours / n / kBudgetSeconds;
    // The mesh of the stepped density, for scale.
    const auto m0 = std::chrono::steady_clock::now();
    // Extracted once after the loop, so this is a single sample and not an average.
    const rhi::FluidSurfaceMesh mesh = rhi::ExtractSurfaceMesh(grid, 0.5f);
    state.counters["cpu_surface_ms"] =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - m0).count() * 1e3;
    state.counters["surface_vertices"] = double(mesh.positions.size());
}
// The fixed count means the mesh is always taken after ten steps. UseManualTime makes the library
// use the value given to SetIterationTime.
BENCHMARK(BM_FluidStep64)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
