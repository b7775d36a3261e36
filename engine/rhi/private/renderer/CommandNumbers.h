#pragma once
// Console-command arguments as numbers: the engine's one strict reading (the
// whole text, in the type's range), answering false for anything else.

#include <string>

#include "core/NumberParse.h"

namespace zorv::rhi::detail {

inline bool ToInt(const std::string& s, int& out) {
    const auto value = core::ParseWhole<int>(s);
    if (value) out = *value;
    return value.has_value();
}

inline bool ToFloat(const std::string& s, float& out) {
    const auto value = core::ParseWhole<float>(s);
    if (value) out = *value;
    return value.has_value();
}

}  // namespace zorv::rhi::detail
