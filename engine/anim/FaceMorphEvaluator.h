#pragma once
// Binds the standard face-control names to a face rig's morphs and turns a
// set of control weights into deformed face points (at most 16 morphs).

#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>

#include <glm/glm.hpp>

#include "anim/FaceClip.h"
#include "anim/FaceRigAsset.h"

namespace zorv::anim {

extern const std::array<const char*, 50> StandardFaceControlNames;

struct FaceMorphEvaluator {
    const FaceRigAsset* morphSource = nullptr;
    const glm::vec3* baseVertices = nullptr;
    std::unordered_map<std::string, uint32_t> bindings;

    // A null asset also drops the bindings.
    void Bind(const FaceRigAsset* asset, const glm::vec3* neutral);
    uint32_t BindStandardNames();
    bool BindControl(const std::string& control, const std::string& morph);
    uint32_t FindBinding(const std::string& control) const;
    bool HasBinding(const std::string& control) const { return bindings.count(control) != 0; }
    void ClearBindings() { bindings.clear(); }

    // The non-zero bound weights, cut to the 16 of largest magnitude.
    uint32_t ComputeActiveMorphs(const FaceControlWeights& controls, ActiveMorphSet& set) const;
    void ApplyActiveMorphs(const ActiveMorphSet& set, glm::vec3* out) const;
    uint32_t Evaluate(const FaceControlWeights& controls, ActiveMorphSet& set, glm::vec3* out) const;
};

}  // namespace zorv::anim
