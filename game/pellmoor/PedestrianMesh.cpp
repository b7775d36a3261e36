/*
 * Builds a blocky standing figure in one mesh by appending boxes, each given by its centre, half
 * size and colour.
 */
#include "game/pellmoor/PedestrianMesh.h"

#include "game/pellmoor/CarMeshGeometry.h"

namespace zorv::game {

rhi::MeshData BuildProceduralPedestrian() {
    struct Part {
        glm::vec3 center, half;
        glm::vec4 color;
    };
    const glm::vec4 trousers{0.3f, 0.3f, 0.34f, 1.0f}, white{1.0f}, skin{0.85f, 0.68f, 0.55f, 1.0f};
    // Each box spans centre plus and minus half: the legs reach from y = -0.9 to -0.1 and the
    // torso starts at -0.18, so they overlap at the hips.
    const Part parts[6] = {{{-0.1f, -0.5f, 0.0f}, {0.08f, 0.4f, 0.11f}, trousers},
                           {{0.1f, -0.5f, 0.0f}, {0.08f, 0.4f, 0.11f}, trousers},
                           {{0.0f, 0.18f, 0.0f}, {0.2f, 0.36f, 0.13f}, white},
                           {{-0.27f, 0.16f, 0.0f}, {0.06f, 0.3f, 0.09f}, white},
                           {{0.27f, 0.16f, 0.0f}, {0.06f, 0.3f, 0.09f}, white},
                           {{0.0f, 0.74f, 0.0f}, {0.13f, 0.15f, 0.13f}, skin}};
    rhi::MeshData mesh;
    for (const Part& p : parts) AppendBoxAt(mesh, p.center, p.half, p.color);
    return mesh;
}

}  // namespace zorv::game
