/*
 * Finds morph targets by name and blends their weighted vertex offsets onto a base mesh.
 */
#include "anim/MorphTargets.h"

#include <algorithm>

namespace zorv::anim {

int32_t FindMorphTarget(const std::vector<MorphTarget>& targets, const std::string& name) {
    for (size_t i = 0; i < targets.size(); ++i)
        if (targets[i].name == name) return static_cast<int32_t>(i);
    // With duplicate names the first index is returned, and -1 means no match.
    return -1;
}

void ApplyMorphTargets(const glm::vec3* base, uint32_t vertexCount, const std::vector<MorphTarget>& targets,
                       const CurveValues& weights, glm::vec3* out) {
    if (!base || !out) return;
    std::copy(base, base + vertexCount, out);
    for (uint32_t s = 0; s < weights.count && s < CurveValues::kMax; ++s) {
        const float w = weights.values[s];
        // Zero weights cost nothing, and ids without a target are ignored.
        if (w == 0.0f || weights.ids[s] >= targets.size()) continue;
        const std::vector<glm::vec3>& d = targets[weights.ids[s]].deltas;
        // When a target has fewer deltas than vertices, the remaining vertices receive nothing
        // from it.
        const size_t n = std::min<size_t>(vertexCount, d.size());
        for (size_t v = 0; v < n; ++v) out[v] += w * d[v];
    }
}

}  // namespace zorv::anim
