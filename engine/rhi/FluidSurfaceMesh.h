#pragma once
// The iso-surface of a scalar field on a regular grid of points as a
// triangle soup with per-vertex normals, by marching cubes on the CPU. Pure
// functions: callable from any thread on data that thread owns. The GPU
// extraction (FluidSurfaceGpu.h) gives the same vertices in the same order.

#include <cstdint>
#include <span>
#include <vector>

#include <glm/vec3.hpp>

namespace zorv::rhi {

class FluidGrid;

// Every triangle has its own three vertices: indices are 0, 1, 2, 3, ...
struct FluidSurfaceMesh {
    std::vector<glm::vec3> positions;  // world units from grid point (0,0,0)
    std::vector<glm::vec3> normals;    // unit, pointing from larger to smaller values
    std::vector<uint32_t> indices;
};

// Points with values above isoLevel are inside. Empty when a dimension is
// below 2 or the field holds fewer than nx*ny*nz values.
FluidSurfaceMesh MarchingCubes(std::span<const float> field, uint32_t nx, uint32_t ny, uint32_t nz, float isoLevel,
                               float cellSize);
// The surface of the grid's density, scaled by its cell size.
FluidSurfaceMesh ExtractSurfaceMesh(const FluidGrid& grid, float isoLevel);
// Central differences inside, one-sided at the first and last index, per grid step.
glm::vec3 FieldGradient(std::span<const float> field, uint32_t nx, uint32_t ny, uint32_t nz, uint32_t x, uint32_t y,
                        uint32_t z);

}  // namespace zorv::rhi
