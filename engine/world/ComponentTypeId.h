#pragma once
// Per-type ids for components and world resources, drawn from one process-wide
// counter on first use. They depend on first-use order: never store them.

#include <cstdint>
#include <type_traits>

namespace zorv::core {

namespace detail {
uint32_t NextComponentTypeId();
}

template <typename T>
uint32_t ComponentTypeId() {
    static const uint32_t id = detail::NextComponentTypeId();
    return id;
}

struct ComponentInfo {
    uint32_t typeId = 0;
    uint64_t size = 0;
    uint64_t alignment = 0;
};

// Components are moved between archetypes as raw bytes.
template <typename T>
ComponentInfo MakeComponentInfo() {
    static_assert(std::is_trivially_copyable_v<T>, "components are copied byte for byte");
    return ComponentInfo{ComponentTypeId<T>(), sizeof(T), alignof(T)};
}

}  // namespace zorv::core
