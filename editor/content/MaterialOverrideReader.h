#pragma once
// The material-instance editor's readers of one override entry: a scalar such as
// "ior" and a two-number one such as "tiling".

#include <nlohmann/json_fwd.hpp>

namespace zorv::editor {

// Writes `overridden` and `value` only when the document has the entry; a "value"
// that is not an array of exactly two numbers leaves the pair as the caller set it.
// Never throws: an entry that is not an object is skipped, a switch that is not a
// boolean reads as off.
// Writes `overridden` (false unless "override" is true) when the document has the
// entry, and `value` only when its "value" is a number; otherwise both stay.
void ReadScalarOverride(const nlohmann::json& document, const char* name, bool& overridden, float& value);

void ReadOverridePair(const nlohmann::json& document, const char* name, bool* overridden, float value[2]);

}  // namespace zorv::editor
