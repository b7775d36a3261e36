/*
 * Reads one entry under "overrides" into the caller's flag and value, for a single number or a
 * pair. Both readers find the entry first, then set the flag, then take the value only if its
 * shape fits, so the caller's defaults survive whatever is missing.
 */
#include "editor/content/MaterialOverrideReader.h"

#include <nlohmann/json.hpp>

#include "core/JsonRead.h"

namespace zorv::editor {

namespace {

// The entry of a parameter; null when the document has none that is an object.
const nlohmann::json* Entry(const nlohmann::json& document, const char* name) {
    if (!document.is_object()) return nullptr;
    const auto overrides = document.find("overrides");
    if (overrides == document.end() || !overrides->is_object()) return nullptr;
    const auto entry = overrides->find(name);
    return entry != overrides->end() && entry->is_object() ? &*entry : nullptr;
}

// Checking the type first matters because get<bool>() throws on a value that is not a boolean.
bool Switch(const nlohmann::json& entry) {
    const auto flag = entry.find("override");
    return flag != entry.end() && flag->is_boolean() && flag->get<bool>();
}

}  // namespace

void ReadScalarOverride(const nlohmann::json& document, const char* name, bool& overridden, float& value) {
    const nlohmann::json* entry = Entry(document, name);
    if (!entry) return;
    // The flag is written even when the value below turns out to be missing or not a number.
    overridden = Switch(*entry);
    const auto v = entry->find("value");
    if (v != entry->end() && v->is_number()) value = core::JsonToFloat(*v);
}

void ReadOverridePair(const nlohmann::json& document, const char* name, bool* overridden, float value[2]) {
    const nlohmann::json* entry = Entry(document, name);
    if (!entry) return;
    // Either output pointer may be null when the caller wants only the other.
    if (overridden) *overridden = Switch(*entry);
    auto v = entry->find("value");
    if (v == entry->end() || !v->is_array() || v->size() != 2) return;
    // Both numbers are tested before either is written, so [2, "x"] changes neither.
    if (!(*v)[0].is_number() || !(*v)[1].is_number()) return;
    // A number past a float's range clamps instead of converting out of range.
    if (value) {
        value[0] = core::JsonToFloat((*v)[0]);
        value[1] = core::JsonToFloat((*v)[1]);
    }
}

}  // namespace zorv::editor
