/*
 * Tabulates an analytic distance function on a cubic grid. The bake takes each sample's position
 * from one helper and its array slot from the other, so both must agree on the axes.
 */
#include "rhi/private/renderer/RadiantMeshSDF.h"

#include "rhi/private/renderer/AmbientHarmonics.h"
#include "rhi/private/renderer/PrimitiveShapes.h"

namespace zorv::rhi {

glm::vec3 RadiantMeshSDFSamplePosition(uint32_t i, uint32_t j, uint32_t k) {
    // Samples sit at cell centres, never on the cube's faces: n = 0 gives -1.453125 and n = 31
    // gives 1.453125.
    const auto axis = [](uint32_t n) { return (static_cast<float>(n) + 0.5f) * kRadiantMeshSDFSpacing - kRadiantMeshSDFExtent; };
    return {axis(i), axis(j), axis(k)};
}

uint32_t RadiantMeshSDFTexel(uint32_t i, uint32_t j, uint32_t k) {
    return i + kRadiantMeshSDFSize * j + kRadiantMeshSDFSize * kRadiantMeshSDFSize * k;
}

std::vector<uint16_t> BakeRadiantMeshSDF(int32_t kind) {
    std::vector<uint16_t> samples(kRadiantMeshSDFTexels);
    for (uint32_t k = 0; k < kRadiantMeshSDFSize; ++k) {
        for (uint32_t j = 0; j < kRadiantMeshSDFSize; ++j) {
            for (uint32_t i = 0; i < kRadiantMeshSDFSize; ++i) {
                samples[RadiantMeshSDFTexel(i, j, k)] = FloatToHalf(PrimitiveSDF(kind, RadiantMeshSDFSamplePosition(i, j, k)));
            }
        }
    }
    return samples;
}

}  // namespace zorv::rhi
