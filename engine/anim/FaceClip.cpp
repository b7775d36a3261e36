/*
 * Stores one keyed curve per control name and samples all of them at a given time into a weight
 * map. Sampling uses a binary search, so it depends on the ascending key order that SetCurve
 * establishes; code that writes a curve's keys directly has to keep that order itself. Times
 * outside the keys hold the end values, so a clip does not loop here.
 */
#include "anim/FaceClip.h"

#include <algorithm>

namespace zorv::anim {

float FaceCurve::Evaluate(float t) const {
    if (keys.empty()) return 0.0f;
    if (keys.size() == 1) return keys.front().value;
    if (keys.front().time >= t) return keys.front().value;
    if (t >= keys.back().time) return keys.back().value;
    // Finds the first key later than t, so its predecessor is at or before t. For the blink curve
    // at t = 0.95 these are the keys at 1.0 and 0.9, giving 0 + 0.05 / 0.1 * 1 = 0.5.
    const auto k1 = std::upper_bound(keys.begin(), keys.end(), t,
                                     [](float time, const FaceCurveKey& k) { return time < k.time; });
    // A NaN time passes both end tests and finds no bound: keep to the curve's own keys.
    if (k1 == keys.begin() || k1 == keys.end()) return keys.back().value;
    const FaceCurveKey& k0 = *(k1 - 1);
    const float span = k1->time - k0.time;
    // Keys almost at the same time act as a step, which avoids dividing by a tiny span.
    if (span <= 1e-6f) return k0.value;
    return k0.value + (t - k0.time) / span * (k1->value - k0.value);
}

void FaceClip::SetCurve(const std::string& name, std::vector<FaceCurveKey> keys) {
    // The sort is not stable, so the order among keys of equal time is unspecified.
    std::sort(keys.begin(), keys.end(), [](const FaceCurveKey& a, const FaceCurveKey& b) { return a.time < b.time; });
    curves[name].keys = std::move(keys);
}

const FaceCurve* FaceClip::FindCurve(const std::string& name) const {
    const auto it = curves.find(name);
    return it == curves.end() ? nullptr : &it->second;
}

void FaceClip::Evaluate(float t, FaceControlWeights& controls) const {
    // Clearing drops weights left by an earlier source; a control without a curve then has no
    // entry, which GetControlWeight reads as 0.
    controls.clear();
    controls.reserve(curves.size());
    for (const auto& [name, curve] : curves) controls[name] = curve.Evaluate(t);
}

FaceClip MakeDefaultFaceClip() {
    FaceClip clip;
    const std::vector<FaceCurveKey> blink{{0.0f, 0.0f}, {0.9f, 0.0f}, {1.0f, 1.0f}, {1.1f, 0.0f}, {2.0f, 0.0f}};
    clip.SetCurve("Eye_Blink_L", blink);
    clip.SetCurve("Eye_Blink_R", blink);
    const std::vector<FaceCurveKey> smile{{0.0f, 0.0f}, {1.0f, 0.6f}, {2.0f, 0.0f}};
    clip.SetCurve("Mouth_Smile_L", smile);
    clip.SetCurve("Mouth_Smile_R", smile);
    clip.SetCurve("Brow_Inner_Up", {{0.0f, 0.0f}, {1.0f, 0.3f}, {2.0f, 0.0f}});
    return clip;
}

float GetControlWeight(const FaceControlWeights& controls, const std::string& name) {
    const auto it = controls.find(name);
    return it == controls.end() ? 0.0f : it->second;
}

}  // namespace zorv::anim
