#pragma once

#include <cstdint>

namespace zorv::core {

class IAllocator {
public:
    virtual ~IAllocator() = default;
    // Alignment is a power of two, at least 1. Returns null when the request does not fit.
    virtual void* Allocate(uint64_t size, uint64_t alignment) = 0;
    virtual void Free(void* ptr) = 0;
    // Takes every allocation back at once.
    virtual void Reset() {}
    virtual uint64_t Used() const = 0;
};

}  // namespace zorv::core
