/*
 * Holds curves as plain data: parses them from JSON, samples them at a time and writes them back.
 * Read builds everything in locals with ReadCurve and replaces the members only after the last
 * check, so a refused document leaves the old one in place. AddCurve and AddKey apply the same
 * limits as Read. Sampling and key insertion both rely on keys being in time order, which AddKey
 * keeps by inserting at the right place.
 */
#include "editor/tools/animation/CurveDocument.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <utility>

#include <nlohmann/json.hpp>

#include "core/JsonRead.h"

namespace zorv::editor {

using nlohmann::json;

namespace {

constexpr std::array<float, 4> kDefaultColor{0.3f, 0.8f, 0.3f, 1.0f};

// One curve object; false with `why` when a member has the wrong type or there are too many keys.
bool ReadCurve(const json& object, EditorCurve& curve, std::string& why) {
    if (!object.is_object()) {
        why = "a curve is not an object";
        return false;
    }
    std::string name;
    if (!core::ReadJsonString(object, "name", name, &why)) return false;
    curve.SetName(name);
    // Any colour but four numbers is the default one.
    curve.color = kDefaultColor;
    // The four numbers go to a temporary first. If the third fails to read, the loop stops and the
    // curve keeps the whole default colour, not a mix of two.
    if (const json* color = core::JsonMember(object, "color"); color && color->is_array() && color->size() == 4) {
        std::array<float, 4> read{};
        bool numbers = true;
        for (size_t i = 0; i < 4 && numbers; ++i) numbers = core::ReadJsonNumberValue((*color)[i], "color", read[i], nullptr);
        if (numbers) curve.color = read;
    }
    if (!core::ReadJsonBool(object, "visible", curve.visible, &why)) return false;
    const json* keys = core::JsonMember(object, "keys");
    // A curve without "keys" is accepted and stays empty; Evaluate gives 0 for it.
    if (!keys) return true;
    if (!keys->is_array()) {
        why = "\"keys\" is not an array";
        return false;
    }
    // Checked before the reserve, so an oversized list is refused without allocating room for it.
    if (keys->size() > CurveDocument::kMaxKeysPerCurve) {
        why = "a curve has " + std::to_string(keys->size()) + " keys, more than " + std::to_string(CurveDocument::kMaxKeysPerCurve);
        return false;
    }
    curve.keys.reserve(keys->size());
    for (const json& k : *keys) {
        if (!k.is_object()) {
            why = "a key is not an object";
            return false;
        }
        CurveKey key;
        int32_t interp = 2;
        if (!core::ReadJsonNumber(k, "time", key.time, &why) || !core::ReadJsonNumber(k, "value", key.value, &why) ||
            !core::ReadJsonNumber(k, "in", key.in, &why) || !core::ReadJsonNumber(k, "out", key.out, &why) ||
            !core::ReadJsonInteger(k, "interp", interp, &why))
            return false;
        // As the run-time reader: every other number shapes a cubic segment.
        key.interp = interp >= 0 && interp <= 2 ? static_cast<CurveInterp>(interp) : CurveInterp::Cubic;
        curve.keys.push_back(key);
    }
    return true;
}

}  // namespace

// The view points into this curve's own array, so it must not outlive the curve or a later
// SetName. The scan stops at the array's end even if no terminator is found.
std::string_view EditorCurve::Name() const { return std::string_view(name.data(), strnlen(name.data(), name.size())); }

void EditorCurve::SetName(std::string_view text) {
    // Zeroing the whole array first supplies the terminator for any length. A 60-byte text keeps
    // its first 47 bytes, and the 48th stays zero.
    name.fill('\0');
    std::memcpy(name.data(), text.data(), std::min(text.size(), name.size() - 1));
}

// Finds the first segment that holds the time and blends its two keys as the earlier key's interp
// says. A time exactly on an inner key falls in the segment that ends there, because the first
// match wins.
float EditorCurve::Evaluate(float time) const {
    if (keys.empty()) return 0.0f;
    if (time <= keys.front().time) return keys.front().value;
    if (time >= keys.back().time) return keys.back().value;
    for (size_t k = 0; k + 1 < keys.size(); ++k) {
        const CurveKey& a = keys[k];
        const CurveKey& b = keys[k + 1];
        if (time < a.time || time > b.time) continue;
        const float span = b.time - a.time;
        // Guards the division below; written as a negation so that a NaN span is caught as well.
        if (!(span > 0.0f)) return a.value;
        const float u = (time - a.time) / span;
        switch (a.interp) {
            case CurveInterp::Constant: return a.value;
            case CurveInterp::Linear: return a.value + (b.value - a.value) * u;
            case CurveInterp::Cubic: {
                // Cubic Hermite form. The slopes are per unit of time while u runs from 0 to 1, so
                // each is multiplied by the span. In the default curve at time 0.25, span and u
                // are both 0.5: 0.5 * 0 + 0.125 * 0.5 * 1 + 0.5 * 1 - 0.125 * 0.5 * 0 = 0.5625.
                const float u2 = u * u, u3 = u2 * u;
                return (2 * u3 - 3 * u2 + 1) * a.value + (u3 - 2 * u2 + u) * span * a.out + (3 * u2 - 2 * u3) * b.value +
                       (u3 - u2) * span * b.in;
            }
        }
        return a.value;
    }
    // Keys out of time order enclose no time: the last value, as past the end.
    return keys.back().value;
}

// Once `ok` is false the later checks are skipped, so `why` keeps the first cause. The locals
// share the members' names, which is why the members are written through `this`.
bool CurveDocument::Read(const json& root, std::string& why) {
    uint32_t type = 0;
    std::vector<EditorCurve> curves;
    bool ok = root.is_object() || (why = "the root is not an object", false);
    ok = ok && core::ReadJsonInteger(root, "type", type, &why);
    if (ok && type > 2) {
        why = "\"type\" is not 0, 1 or 2";
        ok = false;
    }
    // A missing "curves" is no error: the list stays empty and the default curve fills it at the
    // end.
    const json* list = ok ? core::JsonMember(root, "curves") : nullptr;
    if (ok && list && !list->is_array()) {
        why = "\"curves\" is not an array";
        ok = false;
    }
    if (ok && list && list->size() > kMaxCurves) {
        why = std::to_string(list->size()) + " curves, more than " + std::to_string(kMaxCurves);
        ok = false;
    }
    if (ok && list) {
        size_t keys = 0;
        for (const json& element : *list) {
            EditorCurve curve;
            // The assignment is intended: it carries a curve's failure out of the loop to the
            // return below.
            if (!(ok = ReadCurve(element, curve, why))) break;
            keys += curve.keys.size();
            // Each curve alone may reach the same limit, so only the running sum bounds the
            // document. Two curves of 40000 keys both pass ReadCurve and are refused here at
            // 80000. Later curves are not counted, hence "or more" in the message.
            if (keys > kMaxKeys) {
                why = std::to_string(keys) + " keys or more, more than " + std::to_string(kMaxKeys) + " in all";
                ok = false;
                break;
            }
            curves.push_back(std::move(curve));
        }
    }
    if (!ok) return false;
    this->type = static_cast<CurveType>(type);
    this->curves = std::move(curves);
    if (this->curves.empty()) ResetToDefaultCurve();
    return true;
}

// Leaves the document's type as it is. The key members are time, value, in, out and interp: the
// curve leaves 0 with slope 1, is flat at its top of 1 at time 0.5, and comes back to 0 with slope
// -1.
void CurveDocument::ResetToDefaultCurve() {
    curves.clear();
    EditorCurve curve;
    curve.SetName("Curve0");
    curve.color = {0.3f, 0.85f, 0.3f, 1.0f};
    curve.keys = {{0.0f, 0.0f, 0.0f, 1.0f, CurveInterp::Cubic},
                  {0.5f, 1.0f, 0.0f, 0.0f, CurveInterp::Cubic},
                  {1.0f, 0.0f, -1.0f, 0.0f, CurveInterp::Cubic}};
    curves.push_back(std::move(curve));
}

json CurveDocument::ToJson() const {
    json list = json::array();
    for (const EditorCurve& curve : curves) {
        json keys = json::array();
        for (const CurveKey& key : curve.keys)
            keys.push_back({{"time", core::FloatToJson(key.time)},
                            {"value", core::FloatToJson(key.value)},
                            {"in", core::FloatToJson(key.in)},
                            {"out", core::FloatToJson(key.out)},
                            {"interp", static_cast<unsigned>(key.interp)}});
        json color = json::array();
        for (float c : curve.color) color.push_back(core::FloatToJson(c));
        list.push_back({{"name", std::string(curve.Name())},
                          {"color", std::move(color)},
                          {"visible", curve.visible},
                          {"keys", std::move(keys)}});
    }
    return {{"type", static_cast<unsigned>(type)}, {"curves", std::move(list)}};
}

bool CurveDocument::AddCurve() {
    // The reader refuses more: a document the editor saves must open again.
    if (curves.size() >= kMaxCurves) return false;
    // Name and colour both come from the count before the add. With one curve present, the new one
    // is "Curve1" with the colour 0.4, 0.6, 0.8.
    const float n = static_cast<float>(curves.size());
    EditorCurve curve;
    char name[48];
    std::snprintf(name, sizeof(name), "Curve%zu", curves.size());
    curve.SetName(name);
    curve.color = {0.3f + 0.1f * n, 0.6f, 0.9f - 0.1f * n, 1.0f};
    curve.keys = {{0.0f, 0.0f, 0.0f, 0.0f, CurveInterp::Cubic}, {1.0f, 1.0f, 0.0f, 0.0f, CurveInterp::Cubic}};
    curves.push_back(std::move(curve));
    return true;
}

// Indexes without a check, so the caller has to test the range first, as AddKey does. The second
// test walks all curves, because a full document blocks a key even on an empty curve.
bool CurveDocument::CanAddKey(size_t curve) const {
    return curves[curve].keys.size() < kMaxKeysPerCurve && KeyCount() < kMaxKeys;
}

int32_t CurveDocument::AddKey(size_t curve, const CurveKey& key) {
    if (curve >= curves.size() || !CanAddKey(curve)) return -1;
    std::vector<CurveKey>& keys = curves[curve].keys;
    // The search needs keys already in time order. upper_bound puts a key behind those of equal
    // time: 0.5 added to times 0, 0.5 and 1 gets index 2.
    const auto at = std::upper_bound(keys.begin(), keys.end(), key.time, [](float t, const CurveKey& k) { return t < k.time; });
    // begin() only once the insert may have moved the keys.
    const auto inserted = keys.insert(at, key);
    return static_cast<int32_t>(inserted - keys.begin());
}

size_t CurveDocument::KeyCount() const {
    size_t count = 0;
    for (const EditorCurve& curve : curves) count += curve.keys.size();
    return count;
}

}  // namespace zorv::editor
