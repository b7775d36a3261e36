/*
 * Reads named curves of timed keys from JSON and evaluates them at a given time. Bytes are parsed
 * into a JSON tree first, and the tree overload does the rest for both entry points. Parsing sorts
 * the keys of each curve by time, which evaluation relies on without checking. A malformed
 * document yields an empty result, not the part read so far.
 */
#include "asset/CurveDocument.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "core/JsonRead.h"

namespace zorv::asset {

using nlohmann::json;

namespace {

// A missing member reads as 0, but one that is present as null or text throws. The exception is
// caught in ParseCurveDocument and becomes its error text.
float ReadNumber(const json& key, const char* member) {
    auto v = key.find(member);
    if (v == key.end()) return 0.0f;
    if (!v->is_number() && !v->is_boolean())
        throw std::runtime_error(std::string("a key's \"") + member + "\" is not a number");
    return core::JsonToFloat(*v);  // true and false as 1 and 0; beyond the float range clamped
}

}  // namespace

CurveDocument ParseCurveDocument(const uint8_t* data, size_t size, bool* ok, std::string* error) {
    std::string why;
    const std::optional<json> root = core::ParseJsonDocument({data, size}, kCurveDocumentBounds, &why);
    if (root) return ParseCurveDocument(*root, ok, error);
    if (ok) *ok = false;
    if (error) *error = core::IsJsonSyntaxError(why) ? "not JSON" : why;
    return CurveDocument{};
}

CurveDocument ParseCurveDocument(const json& root, bool* ok, std::string* error) {
    CurveDocument doc;
    const bool valid = root.is_object() && root.contains("curves");
    // Set early and possibly taken back: a bad curve or key found later turns it to false in the
    // catch block. Both out pointers may be null.
    if (ok) *ok = valid;
    if (!valid) {
        if (error) *error = root.is_object() ? "no \"curves\"" : "the root is not an object";
        return doc;
    }
    try {
        for (const json& c : root["curves"]) {
            if (!c.is_object()) throw std::runtime_error("a curve is not an object");
            Curve curve;
            if (auto name = c.find("name"); name != c.end()) {
                if (!name->is_string()) throw std::runtime_error("a curve \"name\" is not a string");
                curve.name = name->get<std::string>();
            }
            for (const json& k : c.value("keys", json::array())) {
                if (!k.is_object()) throw std::runtime_error("a key is not an object");
                CurveKey key;
                key.time = ReadNumber(k, "time");
                key.value = ReadNumber(k, "value");
                key.in = ReadNumber(k, "in");
                key.out = ReadNumber(k, "out");
                if (k.contains("interp")) {
                    // Compared as a truncated float: a huge number has no integer to convert to.
                    const float v = std::trunc(ReadNumber(k, "interp"));
                    // Truncation makes 1.9 count as 1, Constant, and -0.5 as 0, Linear. Any other
                    // number is Cubic. Without the member the key keeps CurveKey's default.
                    key.interp = v == 0.0f   ? CurveInterp::Linear
                                 : v == 1.0f ? CurveInterp::Constant
                                             : CurveInterp::Cubic;
                }
                curve.keys.push_back(key);
            }
            // The sort is not stable, so keys that share a time may end up in either order.
            std::sort(curve.keys.begin(), curve.keys.end(),
                      [](const CurveKey& a, const CurveKey& b) { return a.time < b.time; });
            doc.curves.push_back(std::move(curve));
        }
    } catch (const std::exception& e) {
        if (ok) *ok = false;
        if (error) *error = e.what();
        return CurveDocument{};
    }
    return doc;
}

// An empty name picks the first curve. An unknown name or a curve without keys gives 0, and times
// outside the keys hold the first or last value.
float CurveDocument::Evaluate(float t, std::string_view name) const {
    const Curve* curve = nullptr;
    for (const Curve& c : curves)
        if (name.empty() || c.name == name) {
            curve = &c;
            break;
        }
    if (!curve || curve->keys.empty()) return 0.0f;
    const std::vector<CurveKey>& k = curve->keys;
    const size_t n = k.size();
    // NaN fails every comparison: it takes the first key rather than a segment past the last.
    if (!(t > k.front().time)) return k.front().value;
    if (t >= k.back().time) return k.back().value;
    // Here t lies strictly between the first and last key times, so at least two keys exist and
    // k[i + 1] is valid.
    size_t i = 0;
    while (i + 1 < n && t > k[i + 1].time) ++i;
    const CurveKey& a = k[i];
    const CurveKey& b = k[i + 1];
    // The floor keeps the division finite for keys that lie almost on top of each other.
    const float dt = std::max(1e-6f, b.time - a.time);
    const float u = (t - a.time) / dt;
    switch (a.interp) {
        case CurveInterp::Linear: return a.value + (b.value - a.value) * u;
        case CurveInterp::Constant: return a.value;
        case CurveInterp::Cubic: {
            const float u2 = u * u, u3 = u2 * u;
            // Cubic Hermite form. Tangents are slopes per unit of time, so they are scaled by dt.
            // With values 0 and 10 and flat tangents, u = 0.25 gives (0.1875 - 0.03125) * 10 =
            // 1.5625.
            return (2 * u3 - 3 * u2 + 1) * a.value + (u3 - 2 * u2 + u) * dt * a.out + (3 * u2 - 2 * u3) * b.value +
                   (u3 - u2) * dt * b.in;
        }
    }
    return a.value;
}

}  // namespace zorv::asset
