#pragma once
// The face rig asset: neutral face points and named morph offsets, one per
// point, in their own JSON document; and the weighted sum of the morphs.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <nlohmann/json_fwd.hpp>

#include "anim/MorphTargets.h"

namespace zorv::anim {

// A face morph is an animation morph target: the same name and per-point offsets.
using FaceMorph = MorphTarget;

struct FaceRigAsset {
    std::string name;
    std::vector<glm::vec3> vertices;
    uint32_t vertexCount = 0;
    std::vector<FaceMorph> morphs;

    // The first morph of that name, 0xFFFFFFFF when none.
    uint32_t FindMorph(std::string_view morphName) const;
    uint32_t MorphCount() const { return static_cast<uint32_t>(morphs.size()); }
};

inline constexpr uint32_t kMaxActiveMorphs = 16;
static_assert(kMaxActiveMorphs == CurveValues::kMax, "a face evaluation fills one curve-value set");

// The morphs one evaluation chose, at most 16.
struct ActiveMorphSet {
    uint32_t count = 0;
    uint32_t morphIndex[kMaxActiveMorphs] = {};
    float weight[kMaxActiveMorphs] = {};

    void Clear() { count = 0; }
    // The slot of that morph (overwritten) or a new one; 16 when the set is full.
    uint32_t Set(uint32_t morph, float w);
};

// out = the first vertexCount neutral points plus weight x delta of each set slot,
// applied as the animation system applies a clip's morph-target weights.
void ApplyFaceMorphs(const glm::vec3* neutral, uint32_t vertexCount, const FaceRigAsset& asset,
                     const ActiveMorphSet& set, glm::vec3* out);

bool LoadFaceRigAsset(const std::string& path, FaceRigAsset& asset, std::string& error);
bool ParseFaceRigAsset(std::string_view text, FaceRigAsset& asset, std::string& error);
std::string WriteFaceRigAsset(const FaceRigAsset& asset);
bool ReadVec3(const nlohmann::json& value, glm::vec3& out, std::string& error);

}  // namespace zorv::anim
