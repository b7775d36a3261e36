/*
 * Turns named control weights into deformed points in two stages: the bindings map control names
 * to morph indices and pick the active set, then the set is applied to the neutral points. The
 * asset must be bound before any names, since a binding is an index looked up in that asset. Asset
 * and neutral points are borrowed pointers and must outlive their use here.
 */
#include "anim/FaceMorphEvaluator.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace zorv::anim {

namespace {
// A NaN weight ranks last, so the ordering stays a strict weak order.
float Magnitude(float w) {
    return std::isnan(w) ? -1.0f : std::fabs(w);
}
}  // namespace

// BindStandardNames uses each entry both as control name and as morph name, so a changed spelling
// simply stops binding, without an error.
const std::array<const char*, 50> StandardFaceControlNames = {
    "Eye_Blink_L",       "Eye_Blink_R",       "Eye_Wide_L",         "Eye_Wide_R",         "Eye_Squint_L",
    "Eye_Squint_R",      "Eye_LookUp_L",      "Eye_LookUp_R",       "Eye_LookDown_L",     "Eye_LookDown_R",
    "Eye_LookIn_L",      "Eye_LookIn_R",      "Eye_LookOut_L",      "Eye_LookOut_R",      "Brow_Inner_Up",
    "Brow_Outer_Up_L",   "Brow_Outer_Up_R",   "Brow_Down_L",        "Brow_Down_R",        "Cheek_Puff_L",
    "Cheek_Puff_R",      "Cheek_Squint_L",    "Cheek_Squint_R",     "Nose_Sneer_L",       "Nose_Sneer_R",
    "Jaw_Open",          "Jaw_Forward",       "Jaw_Left",           "Jaw_Right",          "Mouth_Smile_L",
    "Mouth_Smile_R",     "Mouth_Frown_L",     "Mouth_Frown_R",      "Mouth_Dimple_L",     "Mouth_Dimple_R",
    "Mouth_Stretch_L",   "Mouth_Stretch_R",   "Mouth_Roll_Upper",   "Mouth_Roll_Lower",   "Mouth_Pucker",
    "Mouth_Funnel",      "Mouth_Press_L",     "Mouth_Press_R",      "Mouth_Shrug_Upper",  "Mouth_Shrug_Lower",
    "Mouth_Upper_Up_L",  "Mouth_Upper_Up_R",  "Mouth_Lower_Down_L", "Mouth_Lower_Down_R", "Tongue_Out",
};

void FaceMorphEvaluator::Bind(const FaceRigAsset* asset, const glm::vec3* neutral) {
    morphSource = asset;
    baseVertices = neutral;
    // Binding another non-null asset keeps the existing entries, which are plain indices into the
    // morph list of the asset they were looked up in.
    if (!asset) bindings.clear();
}

uint32_t FaceMorphEvaluator::BindStandardNames() {
    if (!morphSource) return 0;
    uint32_t bound = 0;
    for (const char* name : StandardFaceControlNames) {
        const uint32_t index = morphSource->FindMorph(name);
        // FindMorph reports a missing name as 0xFFFFFFFF, which is negative as a signed value. A
        // rig may lack some standard morphs; those names are skipped and not counted.
        if (static_cast<int32_t>(index) < 0) continue;
        bindings[name] = index;
        ++bound;
    }
    return bound;
}

bool FaceMorphEvaluator::BindControl(const std::string& control, const std::string& morph) {
    if (!morphSource) return false;
    const uint32_t index = morphSource->FindMorph(morph);
    // An unknown morph leaves an earlier binding of this control as it was.
    if (static_cast<int32_t>(index) < 0) return false;
    bindings[control] = index;
    return true;
}

uint32_t FaceMorphEvaluator::FindBinding(const std::string& control) const {
    const auto it = bindings.find(control);
    return it == bindings.end() ? 0xFFFFFFFFu : it->second;
}

uint32_t FaceMorphEvaluator::ComputeActiveMorphs(const FaceControlWeights& controls, ActiveMorphSet& set) const {
    set.Clear();
    if (!morphSource) return 0;
    std::vector<std::pair<uint32_t, float>> candidates;
    candidates.reserve(bindings.size());
    for (const auto& [name, morph] : bindings) {
        const float w = GetControlWeight(controls, name);
        // Controls at rest are dropped so they take no slot. Negative weights stay, and so does
        // NaN, which compares unequal to 0.
        if (w != 0.0f) candidates.emplace_back(morph, w);
    }
    // Only the first 16 places need ordering, hence the partial sort. With 20 candidates the 4
    // weakest are lost; sign does not matter, so -0.8 ranks above 0.5. With 16 or fewer, the order
    // is simply that of the map.
    if (candidates.size() > kMaxActiveMorphs) {
        std::partial_sort(candidates.begin(), candidates.begin() + kMaxActiveMorphs, candidates.end(),
                          [](const auto& a, const auto& b) { return Magnitude(a.second) > Magnitude(b.second); });
        candidates.resize(kMaxActiveMorphs);
    }
    // The slot result can be ignored: the set was cleared above and at most 16 entries follow, so
    // it cannot run full.
    for (const auto& [morph, w] : candidates) (void)set.Set(morph, w);
    return static_cast<uint32_t>(candidates.size());
}

void FaceMorphEvaluator::ApplyActiveMorphs(const ActiveMorphSet& set, glm::vec3* out) const {
    if (!morphSource || !baseVertices || !out) return;
    // The output holds one point per neutral vertex; a count beyond them is not trusted.
    const uint32_t n = std::min<uint32_t>(morphSource->vertexCount, static_cast<uint32_t>(morphSource->vertices.size()));
    ApplyFaceMorphs(baseVertices, n, *morphSource, set, out);
}

uint32_t FaceMorphEvaluator::Evaluate(const FaceControlWeights& controls, ActiveMorphSet& set, glm::vec3* out) const {
    if (!morphSource) {
        // The set is emptied so that the caller does not see morphs of an earlier evaluation; out
        // is not written.
        set.Clear();
        return 0;
    }
    const uint32_t n = ComputeActiveMorphs(controls, set);
    // Runs even when no morph is active, so that the points return to neutral once all weights
    // fall to 0.
    ApplyActiveMorphs(set, out);
    return n;
}

}  // namespace zorv::anim
