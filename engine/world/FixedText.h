#pragma once
// Fixed-capacity text fields of components: at most N - 1 bytes, then zeros.

#include <cstddef>
#include <cstring>
#include <string_view>

namespace zorv::core {

// Copies at most N - 1 bytes (cut without regard to UTF-8) and zero-fills the rest.
template <size_t N>
void CopyText(char (&dst)[N], std::string_view src) {
    const size_t n = src.size() < N - 1 ? src.size() : N - 1;
    std::memset(dst, 0, N);
    if (n) std::memcpy(dst, src.data(), n);
}

// The stored bytes up to the first zero (or the whole array when none).
template <size_t N>
std::string_view TextOf(const char (&src)[N]) {
    const void* zero = std::memchr(src, 0, N);
    return std::string_view(src, zero ? static_cast<const char*>(zero) - src : N);
}

}  // namespace zorv::core
