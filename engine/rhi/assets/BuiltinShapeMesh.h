#pragma once
// The CPU meshes of the renderer's built-in shapes (mesh ids 0 to 8), built as
// the renderer builds them, for tools that need their triangles.

#include <cstdint>

#include "rhi/assets/MeshData.h"

namespace zorv::rhi {

// Fills `out` with the shape's mesh. False, leaving `out` as it was, for the
// ids without a CPU mesh: the hair tuft, the grass, the tree foliage and
// every id from 8 up.
bool BuildBuiltinShapeMesh(uint32_t shapeId, MeshData& out);

}  // namespace zorv::rhi
