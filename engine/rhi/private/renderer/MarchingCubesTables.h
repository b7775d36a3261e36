#pragma once
// The tables the CPU surface mesh and the GPU extraction passes share.
// Corners of a cell with lowest point (x, y, z): 0 (x,y,z), 1 (x+1,y,z),
// 2 (x+1,y+1,z), 3 (x,y+1,z), 4 (x,y,z+1), 5 (x+1,y,z+1), 6 (x+1,y+1,z+1),
// 7 (x,y+1,z+1). Case bit k is set when corner k is inside (above the iso level).

#include <array>
#include <cstdint>

namespace zorv::rhi {

// The two corners of each of the twelve cube edges.
inline constexpr int32_t kMarchingCubesEdgeCorners[12][2] = {
    {0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 5}, {5, 6}, {6, 7}, {7, 4}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};

inline constexpr int32_t kMarchingCubesCornerOffsets[8][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                                                                {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};

// 256 cases x 16 edge numbers, triangles as consecutive triples, each row ended by -1.
extern const int8_t kMarchingCubesTriangles[256][16];

// The 12-bit mask of the edges a case crosses: the edges whose two corners
// lie on different sides, the same set the case's triangle row names.
constexpr std::array<uint16_t, 256> MakeMarchingCubesEdgeTable() {
    std::array<uint16_t, 256> table{};
    for (uint32_t c = 0; c < 256; ++c) {
        uint16_t mask = 0;
        for (uint32_t e = 0; e < 12; ++e) {
            const uint32_t a = kMarchingCubesEdgeCorners[e][0], b = kMarchingCubesEdgeCorners[e][1];
            if (((c >> a) & 1u) != ((c >> b) & 1u)) mask = uint16_t(mask | (1u << e));
        }
        table[c] = mask;
    }
    return table;
}
inline constexpr std::array<uint16_t, 256> kMarchingCubesEdges = MakeMarchingCubesEdgeTable();

}  // namespace zorv::rhi
