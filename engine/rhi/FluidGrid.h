#pragma once
// A stable-fluids solver on a regular 3D grid carrying one scalar density:
// implicit diffusion by Gauss-Seidel relaxation, trilinear back-traced
// advection and a pressure projection, reflective walls on all six faces.
// Single precision, in place, no allocation after construction. The owner
// adds sources, calls Step once per simulation step and reads the fields
// back (or turns the density into a surface, FluidSurfaceMesh.h); the
// density layout is the field layout of a GPU surface, so it uploads as is.
// One thread at a time.

#include <cstdint>
#include <span>
#include <vector>

namespace zorv::rhi {

// Grids with more points than this hold empty fields (their owner is told in
// the log): eight float fields of this many points are 128 MiB.
inline constexpr uint64_t kMaxFluidGridPoints = uint64_t(1) << 22;

// Points of an nx x ny x nz grid, in 64 bits; 0 when the product exceeds
// kMaxFluidGridPoints.
uint64_t FluidGridPointCount(uint32_t nx, uint32_t ny, uint32_t nz);

// Boundary modes of the kernels: a scalar, or the x, y or z velocity component.
inline constexpr uint32_t kFluidScalar = 0;
inline constexpr uint32_t kFluidVelocityX = 1;
inline constexpr uint32_t kFluidVelocityY = 2;
inline constexpr uint32_t kFluidVelocityZ = 3;

// Kernels over fields of nx*ny*nz floats (x fastest); each returns at once
// when a dimension is below 3 or a span is shorter than the grid.
void FluidSetBoundary(uint32_t nx, uint32_t ny, uint32_t nz, uint32_t mode, std::span<float> field);
void FluidDiffuse(uint32_t nx, uint32_t ny, uint32_t nz, uint32_t mode, std::span<float> field,
                  std::span<const float> previous, float coefficient, float dt, int32_t iterations);
void FluidAdvect(uint32_t nx, uint32_t ny, uint32_t nz, uint32_t mode, std::span<float> field,
                 std::span<const float> previous, std::span<const float> u, std::span<const float> v,
                 std::span<const float> w, float dt);
void FluidProject(uint32_t nx, uint32_t ny, uint32_t nz, std::span<float> u, std::span<float> v, std::span<float> w,
                  std::span<float> pressure, std::span<float> divergence, int32_t iterations);

class FluidGrid {
public:
    // nx, ny, nz count grid points with the boundary layers; the interior is 1..n-2.
    FluidGrid(uint32_t nx, uint32_t ny, uint32_t nz, float cellSize);

    // Nothing when a dimension is below 3 or dt <= 0; iterations >= 1 expected.
    void Step(float dt, float diffusion, float viscosity, int32_t iterations);

    // Ignored outside the grid.
    void AddDensity(uint32_t x, uint32_t y, uint32_t z, float amount);
    void AddVelocity(uint32_t x, uint32_t y, uint32_t z, float du, float dv, float dw);

    // 0 outside the grid.
    float GetDensity(uint32_t x, uint32_t y, uint32_t z) const;
    float GetVelocityX(uint32_t x, uint32_t y, uint32_t z) const;
    float GetVelocityY(uint32_t x, uint32_t y, uint32_t z) const;
    float GetVelocityZ(uint32_t x, uint32_t y, uint32_t z) const;

    // Sum of every density value in element order, in single precision.
    float TotalDensity() const;
    // Sum over points at least two layers inside of |du/dx + dv/dy + dw/dz|
    // (unscaled central differences); 0 when a dimension is below 5.
    float DivergenceSum() const;

    uint64_t Index(uint32_t x, uint32_t y, uint32_t z) const { return x + uint64_t(nx) * (y + uint64_t(ny) * z); }
    uint32_t Nx() const { return nx; }
    uint32_t Ny() const { return ny; }
    uint32_t Nz() const { return nz; }
    float CellSize() const { return cellSize; }
    // The density in point order, the layout of a GPU surface's field.
    std::span<const float> Density() const { return density; }

private:
    bool Inside(uint32_t x, uint32_t y, uint32_t z) const;

    uint32_t nx = 0;
    uint32_t ny = 0;
    uint32_t nz = 0;
    float cellSize = 1.0f;
    std::vector<float> u, v, w;
    std::vector<float> uPrev, vPrev, wPrev;
    std::vector<float> density, densityPrev;
};

}  // namespace zorv::rhi
