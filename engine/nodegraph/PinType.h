#pragma once
// Pin type codes shared by every node graph of the editors; one byte each.

#include <cstdint>

namespace zorv::editor {

enum class PinType : uint8_t {
    Float = 0,
    Vec3 = 1,
    Color = 2,
    Bool = 3,
    // No built-in node makes it; it connects only to itself and to Any.
    Reserved = 4,
    Any = 5,
};

constexpr uint8_t PinCode(PinType t) { return static_cast<uint8_t>(t); }

}  // namespace zorv::editor
