#pragma once
// Face clips: named weight curves of face controls sampled over time, and the
// built-in clip every loaded DigitalHuman plays.

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace zorv::anim {

using FaceControlWeights = std::unordered_map<std::string, float>;

struct FaceCurveKey {
    float time = 0.0f;
    float value = 0.0f;
};

struct FaceCurve {
    std::vector<FaceCurveKey> keys;  // ascending time
    // Linear between the keys around t, clamped to the end keys.
    float Evaluate(float t) const;
};

struct FaceClip {
    std::unordered_map<std::string, FaceCurve> curves;

    // Sorts the keys by time; replaces a curve of that name.
    void SetCurve(const std::string& name, std::vector<FaceCurveKey> keys);
    const FaceCurve* FindCurve(const std::string& name) const;
    bool HasCurve(const std::string& name) const { return curves.count(name) != 0; }
    // Empties controls, then writes one weight per curve.
    void Evaluate(float t, FaceControlWeights& controls) const;
};

// Both eyes blink at 1 s; smile and inner brows rise to 0.6 and 0.3 at 1 s and fall back by 2 s.
FaceClip MakeDefaultFaceClip();

float GetControlWeight(const FaceControlWeights& controls, const std::string& name);

}  // namespace zorv::anim
