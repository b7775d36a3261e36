#pragma once
// std::allocator whose resize and sized construction leave new elements of
// trivial types uninitialised: buffers that a read or a decoder fills whole
// at once then skip a pass that only writes zeroes. Construction from values
// (copies, inserts) goes on as with std::allocator.

#include <memory>
#include <new>
#include <type_traits>

namespace zorv::core {

template <typename T>
class DefaultInitAllocator : public std::allocator<T> {
public:
    using std::allocator<T>::allocator;

    template <typename U>
    void construct(U* p) noexcept(std::is_nothrow_default_constructible_v<U>) {
        ::new (static_cast<void*>(p)) U;
    }
};

}  // namespace zorv::core
