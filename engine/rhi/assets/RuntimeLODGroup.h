#pragma once
// Up to four mesh levels with the projected sizes at which each is used;
// stored as a component on the entity (runtime only, never in files).

#include <cstdint>
#include <functional>
#include <vector>

#include "rhi/assets/MeshData.h"
#include "rhi/assets/RenderAssetHost.h"

namespace zorv::rhi {

struct RuntimeLODLevel {
    uint32_t meshID = 0;
    float screenSize = 0.0f;
};

struct RuntimeLODGroup {
    RuntimeLODLevel levels[4] = {};
    uint32_t levelCount = 1;
    float boundingRadius = 0.5f;

    // Mesh id of the first level whose screenSize is not above the projected size
    // boundingRadius / (2 distance tan(fov / 2)); the last valid level otherwise.
    uint32_t SelectMesh(float distance, float viewportHeight, float verticalFov) const;
};
static_assert(sizeof(RuntimeLODGroup) == 40);

// Level 0 is `baseMeshId`; each of the first min(ratioCount, 3) ratios is simplified
// from `source`, passed through `prepare` and uploaded as a static mesh.
RuntimeLODGroup BuildRuntimeLODGroup(RenderAssetHost& renderer, uint32_t baseMeshId, const MeshData& source,
                                     const float* ratios, uint32_t ratioCount, const float* screenSizes,
                                     float boundingRadius, const std::function<void(MeshData&)>& prepare);
// The same, re-uploading levels into `reusableSlots` (taken from the front) before
// allocating new slots, so that a re-import does not use up the renderer's slots.
RuntimeLODGroup BuildRuntimeLODGroup(RenderAssetHost& renderer, uint32_t baseMeshId, const MeshData& source,
                                     const float* ratios, uint32_t ratioCount, const float* screenSizes,
                                     float boundingRadius, const std::function<void(MeshData&)>& prepare,
                                     std::vector<uint32_t>* reusableSlots);

}  // namespace zorv::rhi
