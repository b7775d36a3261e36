/*
 * Tries each accepted type with get_if, which gives null on a mismatch instead of throwing, then
 * falls back to false or zero.
 */
#include "visualscript/VScriptValue.h"

namespace zorv::editor {

bool VScriptValueToBool(const VScriptValue& v) {
    if (const bool* b = std::get_if<bool>(&v)) return *b;
    // NaN equals nothing, so the negated test makes it true.
    if (const float* f = std::get_if<float>(&v)) return !(*f == 0.0f);
    return false;
}

float VScriptValueToFloat(const VScriptValue& v) {
    if (const float* f = std::get_if<float>(&v)) return *f;
    if (const bool* b = std::get_if<bool>(&v)) return *b ? 1.0f : 0.0f;
    return 0.0f;
}

glm::vec3 VScriptValueToVec3(const VScriptValue& v) {
    if (const glm::vec3* p = std::get_if<glm::vec3>(&v)) return *p;
    if (const float* f = std::get_if<float>(&v)) return glm::vec3(*f);
    return glm::vec3(0.0f);
}

}  // namespace zorv::editor
