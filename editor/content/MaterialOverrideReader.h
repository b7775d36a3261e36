#pragma once
// The material-instance editor's reader of a two-number override such as "tiling".

#include <nlohmann/json_fwd.hpp>

namespace zorv::editor {

// Writes `overridden` and `value` only when the document has the entry; a "value"
// that is not an array of exactly two numbers leaves the pair as the caller set it.
// Never throws: an entry that is not an object is skipped, a switch that is not a
// boolean reads as off.
void ReadOverridePair(const nlohmann::json& document, const char* name, bool* overridden, float value[2]);

}  // namespace zorv::editor
