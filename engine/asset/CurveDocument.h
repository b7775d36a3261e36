#pragma once
// Curve documents (".zorvcurve"): named curves of time-sorted keys with
// linear, constant or cubic Hermite segments, read from JSON and sampled.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "core/DocumentBounds.h"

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

// Curves of some thousand keys each.
inline constexpr core::DocumentBounds kCurveDocumentBounds{.maxBytes = 16u << 20, .maxDepth = 16, .maxValues = 1u << 20};

// `ok` is true when the text parses within kCurveDocumentBounds into an
// object with "curves" whose members have the kinds the reader needs;
// otherwise `error` says what was wrong.
CurveDocument ParseCurveDocument(const uint8_t* data, size_t size, bool* ok = nullptr, std::string* error = nullptr);
// The same for a document already parsed.
CurveDocument ParseCurveDocument(const nlohmann::json& root, bool* ok = nullptr, std::string* error = nullptr);

}  // namespace zorv::asset
