#pragma once
// Greedy half-edge-collapse simplification with quadric error metrics.

#include "rhi/assets/MeshData.h"

namespace zorv::rhi {

// About `ratio` of the source's triangles; an unchanged copy whenever it
// cannot or need not simplify (ratio >= 1, negative or NaN, empty mesh).
MeshData SimplifyMesh(const MeshData& source, float ratio);

}  // namespace zorv::rhi
