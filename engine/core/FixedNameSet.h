#pragma once
// Up to eight short names held inline, without heap allocation. Names compare
// byte for byte; their order is not kept across removals.

#include <cstdint>

namespace zorv::core {

struct FixedNameSet {
    static constexpr uint32_t kCapacity = 8;
    static constexpr uint32_t kSlotBytes = 32;  // a name keeps at most 31 bytes and its NUL

    // Ignored when the set is full or already holds the name; a longer name is cut to 31 bytes.
    void Add(const char* name);
    // True when one held name equals the whole given name.
    bool Contains(const char* name) const;
    // Moves the last name into the freed slot.
    void Remove(const char* name);

    char slots[kCapacity][kSlotBytes] = {};
    uint32_t count = 0;
};

}  // namespace zorv::core
