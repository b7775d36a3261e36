#pragma once
// Reflected descriptions of component types: each field's name, byte offset,
// size and kind, and how to reach a live entity's component bytes. The editor
// writes single fields through them as undoable edits.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "world/EntityID.h"

namespace zorv::core {

class World;

enum class ReflectedFieldKind : uint8_t { Float, Vec3, UInt32, Bool };

struct ReflectedField {
    std::string name;
    uint64_t offset = 0;
    uint64_t size = 0;
    ReflectedFieldKind kind = ReflectedFieldKind::Float;
};

struct ReflectedType {
    std::string name;
    std::vector<ReflectedField> fields;  // declaration order
    // The component's bytes on a live entity that carries it; null otherwise.
    std::function<std::byte*(World&, EntityID)> storage;

    // The first field whose name has the same bytes (case-sensitive), or null.
    const ReflectedField* FindField(std::string_view fieldName) const;
};

// The component types the editor can edit field by field.
const std::vector<ReflectedType>& ReflectedComponentTypes();
// One of them by its exact name, or null.
const ReflectedType* FindReflectedComponentType(std::string_view name);

}  // namespace zorv::core
