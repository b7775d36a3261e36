/*
 * Shifts alone build and split the integers, so pointers need no alignment; callers supply buffers
 * of full width, since no length is checked.
 */
#pragma once
// Little-endian loads and stores for the pak formats, independent of the host.

#include <cstdint>
#include <string>

namespace zorv::asset::detail {

inline std::uint32_t LoadLE32(const unsigned char* p) {
    // Widening comes before the shift, as a promoted int could overflow at p[3] >= 0x80.
    return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) |
           (std::uint32_t(p[3]) << 24);
}

inline std::uint64_t LoadLE64(const unsigned char* p) {
    return std::uint64_t(LoadLE32(p)) | (std::uint64_t(LoadLE32(p + 4)) << 32);
}

inline void StoreLE32(unsigned char* p, std::uint32_t v) {
    // The cast keeps the low eight bits: 0x1234 is stored as 34 12 00 00.
    for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(v >> (8 * i));
}

inline void StoreLE64(unsigned char* p, std::uint64_t v) {
    for (int i = 0; i < 8; ++i) p[i] = static_cast<unsigned char>(v >> (8 * i));
}

inline void AppendLE32(std::string& out, std::uint32_t v) {
    unsigned char b[4];
    StoreLE32(b, v);
    out.append(reinterpret_cast<const char*>(b), 4);
}

inline void AppendLE64(std::string& out, std::uint64_t v) {
    unsigned char b[8];
    StoreLE64(b, v);
    // The explicit length keeps zero bytes, which would otherwise end the string early.
    out.append(reinterpret_cast<const char*>(b), 8);
}

}  // namespace zorv::asset::detail
