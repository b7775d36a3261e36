#pragma once
// Entity handle: slot index in the low half, slot generation in the high half.
// Generation 0 never names a live entity, so the value 0 is the null id.

#include <cstddef>
#include <cstdint>
#include <functional>

namespace zorv {

struct EntityID {
    uint32_t index = 0;
    uint32_t generation = 0;

    constexpr EntityID() = default;
    constexpr EntityID(uint32_t idx, uint32_t gen) : index(idx), generation(gen) {}

    static constexpr EntityID FromValue(uint64_t value) {
        return EntityID(static_cast<uint32_t>(value & 0xFFFFFFFFull), static_cast<uint32_t>(value >> 32));
    }
    constexpr uint64_t Value() const { return (static_cast<uint64_t>(generation) << 32) | index; }
    constexpr bool IsValid() const { return generation != 0; }

    friend constexpr bool operator==(EntityID a, EntityID b) { return a.index == b.index && a.generation == b.generation; }
    friend constexpr bool operator!=(EntityID a, EntityID b) { return !(a == b); }
};

static_assert(sizeof(EntityID) == 8 && alignof(EntityID) == 4);

inline constexpr EntityID kNullEntity{};

}  // namespace zorv

template <>
struct std::hash<zorv::EntityID> {
    size_t operator()(zorv::EntityID id) const noexcept { return std::hash<uint64_t>{}(id.Value()); }
};
