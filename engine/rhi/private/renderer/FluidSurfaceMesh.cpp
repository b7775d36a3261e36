// Marching cubes on the CPU over the shared corner numbering and tables.

#include "rhi/FluidSurfaceMesh.h"

#include <cmath>

#include "rhi/FluidGrid.h"
#include "rhi/private/renderer/MarchingCubesTables.h"

namespace zorv::rhi {

namespace {

// Turns a density field into a triangle mesh on the CPU, cell by cell. Fields are flat arrays with
// x running fastest, then y, then z, and At gives the index for that layout. ExtractSurfaceMesh
// copies a grid into this order and passes it to MarchingCubes, which places vertices on the cell
// edges the surface crosses and takes their normals from FieldGradient. Invalid dimensions or a
// field that is too short give an empty mesh.
uint64_t At(uint32_t nx, uint32_t ny, uint32_t x, uint32_t y, uint32_t z) {
    return x + uint64_t(nx) * (y + uint64_t(ny) * z);
}

}  // namespace

// Differences are per grid step, not per unit of length, which is enough for normals because they
// are normalised later. Along an axis with values 1, 4, 9 the results are 3, 4 and 5: one-sided at
// the ends, halved across two steps in the middle.
glm::vec3 FieldGradient(std::span<const float> f, uint32_t nx, uint32_t ny, uint32_t nz, uint32_t x, uint32_t y,
                        uint32_t z) {
    const uint64_t count = uint64_t(nx) * ny * nz;
    if (nx == 0 || ny == 0 || nz == 0 || f.size() < count || x >= nx || y >= ny || z >= nz) return glm::vec3(0.0f);
    auto axis = [&](uint32_t i, uint32_t n, uint64_t stride) {
        const uint64_t c = At(nx, ny, x, y, z);
        if (n < 2) return 0.0f;
        if (i == 0) return f[c + stride] - f[c];
        if (i == n - 1) return f[c] - f[c - stride];
        return 0.5f * (f[c + stride] - f[c - stride]);
    };
    // The strides follow the array layout: neighbours in x are 1 apart, in y nx apart, in z nx *
    // ny apart.
    return glm::vec3(axis(x, nx, 1), axis(y, ny, nx), axis(z, nz, uint64_t(nx) * ny));
}

FluidSurfaceMesh MarchingCubes(std::span<const float> field, uint32_t nx, uint32_t ny, uint32_t nz, float isoLevel,
                               float cellSize) {
    FluidSurfaceMesh mesh;
    if (nx < 2 || ny < 2 || nz < 2) return mesh;
    if (field.size() < uint64_t(nx) * ny * nz) return mesh;
    for (uint32_t z = 0; z + 1 < nz; ++z) {
        for (uint32_t y = 0; y + 1 < ny; ++y) {
            for (uint32_t x = 0; x + 1 < nx; ++x) {
                float values[8];
                uint32_t points[8][3];
                uint32_t cubeCase = 0;
                for (uint32_t k = 0; k < 8; ++k) {
                    points[k][0] = x + uint32_t(kMarchingCubesCornerOffsets[k][0]);
                    points[k][1] = y + uint32_t(kMarchingCubesCornerOffsets[k][1]);
                    points[k][2] = z + uint32_t(kMarchingCubesCornerOffsets[k][2]);
                    values[k] = field[At(nx, ny, points[k][0], points[k][1], points[k][2])];
                    // Bit k marks corner k as inside. The test is strict, so a value equal to the
                    // level counts as outside; corners 0 and 3 inside give case 1 + 8 = 9.
                    if (values[k] > isoLevel) cubeCase |= 1u << k;
                }
                const uint16_t edges = kMarchingCubesEdges[cubeCase];
                // No edge is crossed when the corners are all inside or all outside.
                if (edges == 0) continue;
                glm::vec3 edgePos[12];
                glm::vec3 edgeNormal[12];
                for (uint32_t e = 0; e < 12; ++e) {
                    if ((edges & (1u << e)) == 0) continue;
                    const uint32_t a = uint32_t(kMarchingCubesEdgeCorners[e][0]);
                    const uint32_t b = uint32_t(kMarchingCubesEdgeCorners[e][1]);
                    const float va = values[a], vb = values[b];
                    float t = 0.5f;
                    // Nearly equal ends would make the division unstable, so the vertex stays at
                    // the midpoint. Otherwise a level of 0.5 between 0.25 and 1.0 gives t = 0.25 /
                    // 0.75, a third of the way from a to b.
                    if (std::fabs(vb - va) > 1e-6f) {
                        t = (isoLevel - va) / (vb - va);
                        if (t > 1.0f) {
                            t = 1.0f;
                        } else if (t < 0.0f) {
                            t = 0.0f;
                        }
                    }
                    const glm::vec3 pa{float(points[a][0]), float(points[a][1]), float(points[a][2])};
                    const glm::vec3 pb{float(points[b][0]), float(points[b][1]), float(points[b][2])};
                    const glm::vec3 A = pa * cellSize, B = pb * cellSize;
                    edgePos[e] = A + (B - A) * t;
                    const glm::vec3 ga = FieldGradient(field, nx, ny, nz, points[a][0], points[a][1], points[a][2]);
                    const glm::vec3 gb = FieldGradient(field, nx, ny, nz, points[b][0], points[b][1], points[b][2]);
                    // The gradient points towards higher density, so its negative faces out of the
                    // fluid. It is blended with the same t as the position.
                    const glm::vec3 n = -(ga + (gb - ga) * t);
                    const float len2 = n.x * n.x + n.y * n.y + n.z * n.z;
                    // A flat field has no direction to normalise; straight up stands in and avoids
                    // dividing by zero.
                    edgeNormal[e] = len2 < 1e-12f ? glm::vec3(0.0f, 1.0f, 0.0f) : n / std::sqrt(len2);
                }
                const int8_t* row = kMarchingCubesTriangles[cubeCase];
                // A negative entry ends the row, and 16 entries leave room for at most five
                // triangles. The row may name only edges set in the case's edge mask, because the
                // other slots of edgePos and edgeNormal were not computed.
                for (uint32_t i = 0; i + 2 < 16 && row[i] >= 0; i += 3) {
                    for (uint32_t j = 0; j < 3; ++j) {
                        const uint32_t e = uint32_t(row[i + j]);
                        // The index is taken before the push, so indices simply run 0, 1, 2 and so
                        // on; vertices are not shared between triangles or cells.
                        mesh.indices.push_back(uint32_t(mesh.positions.size()));
                        mesh.positions.push_back(edgePos[e]);
                        mesh.normals.push_back(edgeNormal[e]);
                    }
                }
            }
        }
    }
    return mesh;
}

// Positions come out relative to the grid's first point, scaled by its cell size; no world origin
// is added.
FluidSurfaceMesh ExtractSurfaceMesh(const FluidGrid& grid, float isoLevel) {
    const uint32_t nx = grid.Nx(), ny = grid.Ny(), nz = grid.Nz();
    if (nx < 2 || ny < 2 || nz < 2) return {};
    const uint64_t count = FluidGridPointCount(nx, ny, nz);
    if (count == 0) return {};
    std::vector<float> copy;
    copy.reserve(count);
    // The loop nesting must match At, with x innermost, or the field would be read transposed.
    for (uint32_t z = 0; z < nz; ++z) {
        for (uint32_t y = 0; y < ny; ++y) {
            for (uint32_t x = 0; x < nx; ++x) copy.push_back(grid.GetDensity(x, y, z));
        }
    }
    return MarchingCubes(copy, nx, ny, nz, isoLevel, grid.CellSize());
}

}  // namespace zorv::rhi
