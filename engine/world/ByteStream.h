#pragma once
// Growable byte buffer and bounded byte reader for binary save blocks.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace zorv::core {

struct ByteWriter {
    std::vector<uint8_t> bytes;

    void Append(const void* data, size_t size) {
        const auto* p = static_cast<const uint8_t*>(data);
        bytes.insert(bytes.end(), p, p + size);
    }
    void WriteU32(uint32_t v) {
        const uint8_t le[4] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
        Append(le, 4);
    }
};

// A read that would pass the end yields 0 and moves the position to the end.
struct ByteReader {
    const uint8_t* data = nullptr;
    size_t size = 0;
    size_t position = 0;

    size_t Remaining() const { return position < size ? size - position : 0; }
    bool Read(void* out, size_t n) {
        if (Remaining() < n) {
            std::memset(out, 0, n);
            position = size;
            return false;
        }
        std::memcpy(out, data + position, n);
        position += n;
        return true;
    }
    uint32_t ReadU32() {
        uint8_t le[4];
        Read(le, 4);
        return uint32_t(le[0]) | (uint32_t(le[1]) << 8) | (uint32_t(le[2]) << 16) | (uint32_t(le[3]) << 24);
    }
};

}  // namespace zorv::core
