#pragma once
// The value a visual-script node carries or delivers: float, bool, vec3, a
// four-float value, string or entity; and the three reads nodes make of it.

#include <array>
#include <string>
#include <variant>

#include <glm/vec3.hpp>

#include "world/EntityID.h"

namespace zorv::editor {

// The index is the tag: 0 float, 1 bool, 2 vec3, 3 four floats, 4 string, 5 entity.
using VScriptValue = std::variant<float, bool, glm::vec3, std::array<float, 4>, std::string, EntityID>;

// Floats are true unless equal to 0 (NaN is true); only bools and floats are ever true.
bool VScriptValueToBool(const VScriptValue& v);
// Bools give 1 or 0; everything but a float or bool gives 0.
float VScriptValueToFloat(const VScriptValue& v);
// A float f gives (f, f, f); everything but a vec3 or float gives zero.
glm::vec3 VScriptValueToVec3(const VScriptValue& v);

}  // namespace zorv::editor
