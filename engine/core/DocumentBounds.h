#pragma once
// What one kind of document may hold, for the one bounded parse
// (core::ParseJsonDocument in core/JsonRead.h). Kept apart so a header can
// state its kind's bounds without the JSON library.

#include <cstddef>
#include <cstdint>

namespace zorv::core {

// Its bytes, the nesting of its arrays and objects, and its values (objects
// and arrays count, keys do not). A reader of documents from outside names its
// kind's bounds; nothing in the engine parses JSON text another way.
struct DocumentBounds {
    std::uint64_t maxBytes = 16ull << 20;
    int maxDepth = 64;
    std::size_t maxValues = 1u << 20;
};

// A project file (.zorvproj): its settings and a few lists.
inline constexpr DocumentBounds kProjectFileBounds{.maxBytes = 16ull << 20, .maxDepth = 64, .maxValues = 1u << 20};

}  // namespace zorv::core
