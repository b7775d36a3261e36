/*
 * Builds a chain of up to four detail levels for a mesh and picks one by its projected size. The
 * base mesh becomes level 0, and each ratio adds a level simplified from the same source, not from
 * the level before it. SelectMesh tests the levels in order, so their thresholds have to fall from
 * first to last.
 */
#include "rhi/assets/RuntimeLODGroup.h"

#include <algorithm>
#include <cmath>

#include "core/Log.h"
#include "rhi/assets/MeshSimplifier.h"

namespace zorv::rhi {

uint32_t RuntimeLODGroup::SelectMesh(float distance, float viewportHeight, float verticalFov) const {
    (void)viewportHeight;  // the projected size is a fraction of the view height
    const uint32_t count = std::min(levelCount, 4u);
    if (count <= 1) return levels[0].meshID;
    // The field of view is in radians. Radius 1 at distance 10 with a 90 degree view gives 1 / (2
    // * 10 * 1) = 0.05; with thresholds 0.3, 0.1 and 0.03 that selects level 2.
    const float s = boundingRadius / (2.0f * distance * std::tan(verticalFov / 2.0f));
    for (uint32_t i = 0; i < count; ++i)
        if (s >= levels[i].screenSize) return levels[i].meshID;
    // Below the last threshold the coarsest mesh is still returned; nothing is culled here.
    return levels[count - 1].meshID;
}

RuntimeLODGroup BuildRuntimeLODGroup(RenderAssetHost& renderer, uint32_t baseMeshId, const MeshData& source,
                                     const float* ratios, uint32_t ratioCount, const float* screenSizes,
                                     float boundingRadius, const std::function<void(MeshData&)>& prepare) {
    return BuildRuntimeLODGroup(renderer, baseMeshId, source, ratios, ratioCount, screenSizes, boundingRadius, prepare,
                                nullptr);
}

RuntimeLODGroup BuildRuntimeLODGroup(RenderAssetHost& renderer, uint32_t baseMeshId, const MeshData& source,
                                     const float* ratios, uint32_t ratioCount, const float* screenSizes,
                                     float boundingRadius, const std::function<void(MeshData&)>& prepare,
                                     std::vector<uint32_t>* reusableSlots) {
    RuntimeLODGroup group;
    group.levels[0] = {baseMeshId, screenSizes ? screenSizes[0] : 0.0f};
    group.levelCount = 1;
    group.boundingRadius = boundingRadius;
    const uint32_t sourceTris = static_cast<uint32_t>(source.indices.size() / 3);
    // The base mesh takes one of the four levels, which leaves three for ratios.
    const uint32_t n = std::min(ratioCount, 3u);
    for (uint32_t i = 0; i < n; ++i) {
        MeshData mesh = SimplifyMesh(source, ratios[i]);
        // Counted before prepare runs, since prepare may change the mesh.
        const uint32_t tris = static_cast<uint32_t>(mesh.indices.size() / 3);
        if (prepare) prepare(mesh);
        uint32_t id = kInvalidId;
        if (reusableSlots && !reusableSlots->empty()) {
            // One slot is tried per level, from the front; if its update fails, a new mesh is
            // allocated.
            const uint32_t slot = reusableSlots->front();
            reusableSlots->erase(reusableSlots->begin());
            if (renderer.UpdateRuntimeMesh(slot, mesh)) id = slot;
        }
        if (id == kInvalidId) id = renderer.AllocateRuntimeMesh(mesh, false);
        if (id == kInvalidId) {
            core::Log<"Rendering">(core::LogLevel::Warning,
                                   "BuildRuntimeLODGroup: LOD{} (ratio {:.2f}, {} tris) failed to allocate, dropped", i + 1,
                                   ratios[i], tris);
            continue;
        }
        // The level index advances only on success, so a dropped level leaves no gap. The
        // threshold still follows the ratio: if the first ratio fails, the second becomes level 1
        // with screenSizes[2].
        const uint32_t g = group.levelCount++;
        group.levels[g] = {id, screenSizes ? screenSizes[i + 1] : 0.0f};
        core::Log<"Rendering">(core::LogLevel::Info,
                               "BuildRuntimeLODGroup: LOD{} = runtime mesh {} ({} tris from {}, ratio {:.2f}, threshold {:.3f})",
                               g, id, tris, sourceTris, ratios[i], group.levels[g].screenSize);
    }
    return group;
}

}  // namespace zorv::rhi
