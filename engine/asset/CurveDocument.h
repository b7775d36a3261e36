#pragma once
// Curve documents (".zorvcurve"): named curves of time-sorted keys with
// linear, constant or cubic Hermite segments, read from JSON and sampled.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zorv::asset {

enum class CurveInterp : uint8_t { Linear = 0, Constant = 1, Cubic = 2 };

struct CurveKey {
    float time = 0, value = 0, in = 0, out = 0;
    CurveInterp interp = CurveInterp::Cubic;
};

struct Curve {
    std::string name;
    std::vector<CurveKey> keys;  // ascending time
};

struct CurveDocument {
    std::vector<Curve> curves;
    // The empty name samples the first curve; a missing curve or no keys gives 0.
    float Evaluate(float time, std::string_view name) const;
};

CurveDocument ParseCurveDocument(const uint8_t* data, size_t size, bool* ok = nullptr, std::string* error = nullptr);

}  // namespace zorv::asset
