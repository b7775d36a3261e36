// The stable-fluids solver: kernels over flat fields and the grid that runs them.

#include "rhi/FluidGrid.h"

#include <algorithm>
#include <utility>

#include "core/Log.h"

namespace zorv::rhi {

using core::LogLevel;

namespace {

// Point strides of a grid, in 64 bits.
struct Grid {
    uint32_t nx, ny, nz;
    uint64_t sy, sz;
    // x runs fastest, then y, then z. In a 4x5x6 grid sy is 4 and sz is 20, so point (1, 2, 3)
    // lies at 1 + 8 + 60 = 69.
    uint64_t At(uint32_t x, uint32_t y, uint32_t z) const { return x + sy * y + sz * z; }
};

// A grid the kernels can work on: every dimension at least 3, the point
// count within the bound and every span at least that long.
bool Usable(uint32_t nx, uint32_t ny, uint32_t nz, std::initializer_list<size_t> sizes, Grid& g) {
    // Three points are two walls and one inner point. The solver divides by nx - 2 and its like,
    // which this keeps at 1 or more.
    if (nx < 3 || ny < 3 || nz < 3) return false;
    const uint64_t count = FluidGridPointCount(nx, ny, nz);
    if (count == 0) return false;
    for (size_t s : sizes) {
        if (s < count) return false;
    }
    g = Grid{nx, ny, nz, nx, uint64_t(nx) * ny};
    return true;
}

}  // namespace

uint64_t FluidGridPointCount(uint32_t nx, uint32_t ny, uint32_t nz) {
    const uint64_t xy = uint64_t(nx) * ny;
    // Tested before the second multiply, because the product of two 32-bit sizes can already fill
    // most of the 64 bits. A result of 0 stands for both an empty grid and one above the bound.
    if (xy > kMaxFluidGridPoints) return 0;
    const uint64_t count = xy * nz;
    return count > kMaxFluidGridPoints ? 0 : count;
}

// Fills the wall points from the inner ones, in the order faces, edges, corners, because each step
// reads what the step before wrote. An unusable grid or a short span leaves the field untouched.
void FluidSetBoundary(uint32_t nx, uint32_t ny, uint32_t nz, uint32_t mode, std::span<float> f) {
    Grid g;
    if (!Usable(nx, ny, nz, {f.size()}, g)) return;
    // Only the velocity component that points into a wall changes sign there. An inner u of 2
    // gives a wall u of -2, so the value halfway between is 0 and nothing flows through; other
    // fields copy their inner neighbour.
    const float sx = mode == kFluidVelocityX ? -1.0f : 1.0f;
    const float sy = mode == kFluidVelocityY ? -1.0f : 1.0f;
    const float sz = mode == kFluidVelocityZ ? -1.0f : 1.0f;
    const uint32_t lx = nx - 1, ly = ny - 1, lz = nz - 1;
    // Faces.
    for (uint32_t z = 1; z < lz; ++z) {
        for (uint32_t y = 1; y < ly; ++y) {
            f[g.At(0, y, z)] = sx * f[g.At(1, y, z)];
            f[g.At(lx, y, z)] = sx * f[g.At(lx - 1, y, z)];
        }
    }
    for (uint32_t z = 1; z < lz; ++z) {
        for (uint32_t x = 1; x < lx; ++x) {
            f[g.At(x, 0, z)] = sy * f[g.At(x, 1, z)];
            f[g.At(x, ly, z)] = sy * f[g.At(x, ly - 1, z)];
        }
    }
    for (uint32_t y = 1; y < ly; ++y) {
        for (uint32_t x = 1; x < lx; ++x) {
            f[g.At(x, y, 0)] = sz * f[g.At(x, y, 1)];
            f[g.At(x, y, lz)] = sz * f[g.At(x, y, lz - 1)];
        }
    }
    // Edges: the mean of the two neighbours one step inward along the other two axes.
    for (uint32_t z = 1; z < lz; ++z) {
        for (uint32_t x : {0u, lx}) {
            const uint32_t xi = x == 0 ? 1 : lx - 1;
            for (uint32_t y : {0u, ly}) {
                const uint32_t yi = y == 0 ? 1 : ly - 1;
                // Both neighbours are face points, already written above. Face values 2 and 4 give
                // an edge of 3.
                f[g.At(x, y, z)] = 0.5f * (f[g.At(xi, y, z)] + f[g.At(x, yi, z)]);
            }
        }
    }
    for (uint32_t y = 1; y < ly; ++y) {
        for (uint32_t x : {0u, lx}) {
            const uint32_t xi = x == 0 ? 1 : lx - 1;
            for (uint32_t z : {0u, lz}) {
                const uint32_t zi = z == 0 ? 1 : lz - 1;
                f[g.At(x, y, z)] = 0.5f * (f[g.At(xi, y, z)] + f[g.At(x, y, zi)]);
            }
        }
    }
    for (uint32_t x = 1; x < lx; ++x) {
        for (uint32_t y : {0u, ly}) {
            const uint32_t yi = y == 0 ? 1 : ly - 1;
            for (uint32_t z : {0u, lz}) {
                const uint32_t zi = z == 0 ? 1 : lz - 1;
                f[g.At(x, y, z)] = 0.5f * (f[g.At(x, yi, z)] + f[g.At(x, y, zi)]);
            }
        }
    }
    // Corners: the mean of the three neighbours one step inward.
    for (uint32_t x : {0u, lx}) {
        const uint32_t xi = x == 0 ? 1 : lx - 1;
        for (uint32_t y : {0u, ly}) {
            const uint32_t yi = y == 0 ? 1 : ly - 1;
            for (uint32_t z : {0u, lz}) {
                const uint32_t zi = z == 0 ? 1 : lz - 1;
                // The three neighbours are edge points, so this has to follow all the edge loops.
                f[g.At(x, y, z)] = (f[g.At(xi, y, z)] + f[g.At(x, yi, z)] + f[g.At(x, y, zi)]) / 3.0f;
            }
        }
    }
}

// Implicit diffusion: x is solved so that spreading it backwards in time gives x0, which stays
// stable for large time steps. The contents of x on entry are the first guess, and x and x0 must
// be different arrays because x0 is read again in every sweep.
void FluidDiffuse(uint32_t nx, uint32_t ny, uint32_t nz, uint32_t mode, std::span<float> x, std::span<const float> x0,
                  float k, float dt, int32_t iterations) {
    Grid g;
    if (!Usable(nx, ny, nz, {x.size(), x0.size()}, g) || iterations <= 0) return;
    const float cells = float(uint64_t(nx - 2) * (ny - 2) * (nz - 2));
    const float a = dt * k * cells;
    // Dividing by 1 + 6a keeps a uniform field unchanged: with a = 0.5 and the value 2 everywhere,
    // (2 + 0.5 * 12) / 4 = 2. With k = 0 the inner points simply become x0.
    const float c = 1.0f + 6.0f * a;
    const uint64_t sy = g.sy, sz = g.sz;
    for (int32_t it = 0; it < iterations; ++it) {
        for (uint32_t kz = 1; kz + 1 < nz; ++kz) {
            for (uint32_t jy = 1; jy + 1 < ny; ++jy) {
                uint64_t i = g.At(1, jy, kz);
                // Gauss-Seidel: x[i - 1] is the value just written in this sweep.
                for (uint32_t ix = 1; ix + 1 < nx; ++ix, ++i) {
                    x[i] = (x0[i] + a * (x[i - 1] + x[i + 1] + x[i - sy] + x[i + sy] + x[i - sz] + x[i + sz])) / c;
                }
            }
        }
        // Renewed after each sweep, since the next one reads the wall points as neighbours.
        FluidSetBoundary(nx, ny, nz, mode, x);
    }
}

// Follows the flow backwards from each inner point and takes the value of d0 found there. The
// result is a weighted mean of eight old values, so it can't leave their range however large dt
// is. d must not share memory with d0 or the velocity spans, which are still read while d is
// written.
void FluidAdvect(uint32_t nx, uint32_t ny, uint32_t nz, uint32_t mode, std::span<float> d, std::span<const float> d0,
                 std::span<const float> u, std::span<const float> v, std::span<const float> w, float dt) {
    Grid g;
    if (!Usable(nx, ny, nz, {d.size(), d0.size(), u.size(), v.size(), w.size()}, g)) return;
    // Turns velocity into grid steps, with the inner width as the unit of length. For nx = 12 and
    // dt = 0.1, dx is 1, so u = 2 looks two points back.
    const float dx = dt * float(nx - 2), dy = dt * float(ny - 2), dz = dt * float(nz - 2);
    // Keeps both sample points of an axis in the grid. With nx = 8 the limit is 6.5, which gives
    // indices 6 and 7, the last; the lower limit 0.5 gives 0 and 1.
    const float maxX = float(nx) - 1.5f, maxY = float(ny) - 1.5f, maxZ = float(nz) - 1.5f;
    auto clampAxis = [](float value, float hi) {
        if (value > hi) return hi;
        if (value < 0.5f) return 0.5f;
        return value;
    };
    for (uint32_t k = 1; k + 1 < nz; ++k) {
        for (uint32_t j = 1; j + 1 < ny; ++j) {
            for (uint32_t i = 1; i + 1 < nx; ++i) {
                const uint64_t at = g.At(i, j, k);
                const float X = clampAxis(float(i) - dx * u[at], maxX);
                const float Y = clampAxis(float(j) - dy * v[at], maxY);
                const float Z = clampAxis(float(k) - dz * w[at], maxZ);
                const uint32_t i0 = uint32_t(X), j0 = uint32_t(Y), k0 = uint32_t(Z);
                const uint32_t i1 = i0 + 1, j1 = j0 + 1, k1 = k0 + 1;
                // The weights of a pair add up to 1: X = 2.25 takes 0.75 of point 2 and 0.25 of
                // point 3.
                const float s1 = X - float(i0), s0 = 1.0f - s1;
                const float t1 = Y - float(j0), t0 = 1.0f - t1;
                const float r1 = Z - float(k0), r0 = 1.0f - r1;
                d[at] = r0 * (s0 * (t0 * d0[g.At(i0, j0, k0)] + t1 * d0[g.At(i0, j1, k0)]) +
                              s1 * (t0 * d0[g.At(i1, j0, k0)] + t1 * d0[g.At(i1, j1, k0)])) +
                        r1 * (s0 * (t0 * d0[g.At(i0, j0, k1)] + t1 * d0[g.At(i0, j1, k1)]) +
                              s1 * (t0 * d0[g.At(i1, j0, k1)] + t1 * d0[g.At(i1, j1, k1)]));
            }
        }
    }
    FluidSetBoundary(nx, ny, nz, mode, d);
}

// Removes most of the divergence from the velocity: it solves for a pressure whose gradient
// accounts for it, then subtracts that gradient. p and div are scratch space whose old contents
// are lost, and more iterations leave less divergence.
void FluidProject(uint32_t nx, uint32_t ny, uint32_t nz, std::span<float> u, std::span<float> v, std::span<float> w,
                  std::span<float> p, std::span<float> div, int32_t iterations) {
    Grid g;
    if (!Usable(nx, ny, nz, {u.size(), v.size(), w.size(), p.size(), div.size()}, g)) return;
    const float hx = 1.0f / float(nx - 2), hy = 1.0f / float(ny - 2), hz = 1.0f / float(nz - 2);
    const uint64_t sy = g.sy, sz = g.sz;
    for (uint32_t k = 1; k + 1 < nz; ++k) {
        for (uint32_t j = 1; j + 1 < ny; ++j) {
            uint64_t i = g.At(1, j, k);
            for (uint32_t x = 1; x + 1 < nx; ++x, ++i) {
                // On a grid with equal sides this is the divergence times minus the squared
                // spacing, so the sweeps below need no spacing factor.
                div[i] = -0.5f * ((u[i + 1] - u[i - 1]) * hx + (v[i + sy] - v[i - sy]) * hy + (w[i + sz] - w[i - sz]) * hz);
                // The solve starts from zero because callers hand in fields with leftover values
                // as p.
                p[i] = 0.0f;
            }
        }
    }
    FluidSetBoundary(nx, ny, nz, kFluidScalar, div);
    FluidSetBoundary(nx, ny, nz, kFluidScalar, p);
    for (int32_t it = 0; it < iterations; ++it) {
        for (uint32_t k = 1; k + 1 < nz; ++k) {
            for (uint32_t j = 1; j + 1 < ny; ++j) {
                uint64_t i = g.At(1, j, k);
                for (uint32_t x = 1; x + 1 < nx; ++x, ++i) {
                    p[i] = (div[i] + p[i - 1] + p[i + 1] + p[i - sy] + p[i + sy] + p[i - sz] + p[i + sz]) / 6.0f;
                }
            }
        }
        FluidSetBoundary(nx, ny, nz, kFluidScalar, p);
    }
    for (uint32_t k = 1; k + 1 < nz; ++k) {
        for (uint32_t j = 1; j + 1 < ny; ++j) {
            uint64_t i = g.At(1, j, k);
            for (uint32_t x = 1; x + 1 < nx; ++x, ++i) {
                u[i] -= 0.5f * (p[i + 1] - p[i - 1]) / hx;
                v[i] -= 0.5f * (p[i + sy] - p[i - sy]) / hy;
                w[i] -= 0.5f * (p[i + sz] - p[i - sz]) / hz;
            }
        }
    }
    // The inner velocities have just changed, so the walls must be mirrored again, each component
    // with its own mode.
    FluidSetBoundary(nx, ny, nz, kFluidVelocityX, u);
    FluidSetBoundary(nx, ny, nz, kFluidVelocityY, v);
    FluidSetBoundary(nx, ny, nz, kFluidVelocityZ, w);
}

FluidGrid::FluidGrid(uint32_t nx_, uint32_t ny_, uint32_t nz_, float cellSize_)
    : nx(nx_), ny(ny_), nz(nz_), cellSize(cellSize_) {
    const uint64_t count = FluidGridPointCount(nx, ny, nz);
    // A zero dimension is a quiet way to ask for an empty grid; only a grid over the bound gets
    // the warning.
    if (count == 0 && nx != 0 && ny != 0 && nz != 0) {
        core::Log<"Rendering">(LogLevel::Warning, "Fluid grid {}x{}x{}: more than {} points; the grid stays empty", nx,
                               ny, nz, kMaxFluidGridPoints);
    }
    for (std::vector<float>* field : {&u, &v, &w, &uPrev, &vPrev, &wPrev, &density, &densityPrev}) {
        // All eight fields have the same length, so Step can swap them freely. A count of 0 leaves
        // them empty.
        field->assign(count, 0.0f);
    }
}

// The dimensions keep their requested values even when the grid was refused, so the empty test is
// what stops an index into missing storage.
bool FluidGrid::Inside(uint32_t x, uint32_t y, uint32_t z) const {
    return !density.empty() && x < nx && y < ny && z < nz;
}

// Advances the velocity first (diffuse, project, advect, project) and then moves the density with
// the result. Before a diffusion or advection the swap makes the current field the input and frees
// the other array for the output.
void FluidGrid::Step(float dt, float diffusion, float viscosity, int32_t iterations) {
    // Written as a negated comparison so that a NaN time step is rejected too.
    if (nx < 3 || ny < 3 || nz < 3 || density.empty() || !(dt > 0.0f)) return;
    std::swap(uPrev, u);
    std::swap(vPrev, v);
    std::swap(wPrev, w);
    FluidDiffuse(nx, ny, nz, kFluidVelocityX, u, uPrev, viscosity, dt, iterations);
    FluidDiffuse(nx, ny, nz, kFluidVelocityY, v, vPrev, viscosity, dt, iterations);
    FluidDiffuse(nx, ny, nz, kFluidVelocityZ, w, wPrev, viscosity, dt, iterations);
    // The diffusion has used up uPrev and vPrev, so they can serve as the pressure and divergence
    // scratch.
    FluidProject(nx, ny, nz, u, v, w, uPrev, vPrev, iterations);
    std::swap(uPrev, u);
    std::swap(vPrev, v);
    std::swap(wPrev, w);
    // All three components are carried by the same unchanged velocity in the Prev fields. Reading
    // u, v and w here would mix old and new values.
    FluidAdvect(nx, ny, nz, kFluidVelocityX, u, uPrev, uPrev, vPrev, wPrev, dt);
    FluidAdvect(nx, ny, nz, kFluidVelocityY, v, vPrev, uPrev, vPrev, wPrev, dt);
    FluidAdvect(nx, ny, nz, kFluidVelocityZ, w, wPrev, uPrev, vPrev, wPrev, dt);
    // Advection brings divergence back, so the velocity is projected again before it carries the
    // density.
    FluidProject(nx, ny, nz, u, v, w, uPrev, vPrev, iterations);
    std::swap(densityPrev, density);
    FluidDiffuse(nx, ny, nz, kFluidScalar, density, densityPrev, diffusion, dt, iterations);
    std::swap(densityPrev, density);
    FluidAdvect(nx, ny, nz, kFluidScalar, density, densityPrev, u, v, w, dt);
}

// Points outside the grid are ignored. An amount put on a wall point is lost in the next Step with
// a positive iteration count, which rebuilds the walls from the inner points.
void FluidGrid::AddDensity(uint32_t x, uint32_t y, uint32_t z, float amount) {
    if (Inside(x, y, z)) density[Index(x, y, z)] += amount;
}

void FluidGrid::AddVelocity(uint32_t x, uint32_t y, uint32_t z, float du, float dv, float dw) {
    if (!Inside(x, y, z)) return;
    const uint64_t i = Index(x, y, z);
    u[i] += du;
    v[i] += dv;
    w[i] += dw;
}


float FluidGrid::GetDensity(uint32_t x, uint32_t y, uint32_t z) const {
    return Inside(x, y, z) ? density[Index(x, y, z)] : 0.0f;
}
float FluidGrid::GetVelocityX(uint32_t x, uint32_t y, uint32_t z) const {
    return Inside(x, y, z) ? u[Index(x, y, z)] : 0.0f;
}
float FluidGrid::GetVelocityY(uint32_t x, uint32_t y, uint32_t z) const {
    return Inside(x, y, z) ? v[Index(x, y, z)] : 0.0f;
}
float FluidGrid::GetVelocityZ(uint32_t x, uint32_t y, uint32_t z) const {
    return Inside(x, y, z) ? w[Index(x, y, z)] : 0.0f;
}

// Wall points count as well, so mirrored density next to a wall is part of the sum.
float FluidGrid::TotalDensity() const {
    float sum = 0.0f;
    for (float d : density) sum += d;
    return sum;
}

// Adds up the absolute velocity differences, without dividing by the spacing, as a measure of what
// the projection left over.
float FluidGrid::DivergenceSum() const {
    if (nx < 5 || ny < 5 || nz < 5 || density.empty()) return 0.0f;
    const uint64_t sy = nx, sz = uint64_t(nx) * ny;
    float sum = 0.0f;
    // Starting two points in keeps the wall values out of the differences: x = 2 reads only 1 and
    // 3. A 5x5x5 grid therefore has a single measured point.
    for (uint32_t z = 2; z + 2 < nz; ++z) {
        for (uint32_t y = 2; y + 2 < ny; ++y) {
            for (uint32_t x = 2; x + 2 < nx; ++x) {
                const uint64_t i = Index(x, y, z);
                const float d = (u[i + 1] - u[i - 1]) + (v[i + sy] - v[i - sy]) + (w[i + sz] - w[i - sz]);
                sum += d < 0.0f ? -d : d;
            }
        }
    }
    return sum;
}

}  // namespace zorv::rhi
