#include "rhi/assets/BuiltinShapeMesh.h"

#include <utility>

namespace zorv::rhi {

bool BuildBuiltinShapeMesh(uint32_t shapeId, MeshData& out) {
    // The factories' arguments are the renderer's, so the triangles match what is drawn.
    switch (shapeId) {
        case 0: out = MeshData::CreateCube(1.0f); return true;
        case 1: out = MeshData::CreatePlane(1.0f, 1.0f, 1, 1); return true;
        case 2: out = MeshData::CreateSphere(32, 16, 0.5f); return true;
        case 3: out = MeshData::CreateCylinder(0.5f, 1.0f, 32); return true;
        case 6: out = MeshData::CreateRock(0.5f, 24, 0.35f, 1337); return true;
        case 7: out = MeshData::CreateTree(2.6f, 0.13f, 4, 2025, false, 0.34f); return true;
        default: return false;
    }
}

}  // namespace zorv::rhi
