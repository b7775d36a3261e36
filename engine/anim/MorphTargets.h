#pragma once
// Morph targets (blend shapes): named per-vertex offsets weighted by a curve-value set.

#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "anim/Pose.h"

namespace zorv::anim {

struct MorphTarget {
    std::string name;
    std::vector<glm::vec3> deltas;
};

int32_t FindMorphTarget(const std::vector<MorphTarget>& targets, const std::string& name);
// out = base plus each weight (id = target index) times its target's deltas; weights are not clamped.
void ApplyMorphTargets(const glm::vec3* base, uint32_t vertexCount, const std::vector<MorphTarget>& targets,
                       const CurveValues& weights, glm::vec3* out);

}  // namespace zorv::anim
