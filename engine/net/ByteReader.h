#pragma once
// Read cursor over a received payload. Integers are little-endian; a read past
// the end yields zero (or zero bytes) and moves to the end, so reads never fail
// and never pass it. Callers that must not act on short data check Remaining.

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace zorv::net {

struct ByteReader {
    const std::uint8_t* data = nullptr;
    std::size_t size = 0;
    std::size_t pos = 0;

    ByteReader() = default;
    ByteReader(const std::uint8_t* bytes, std::size_t length) : data(bytes), size(length) {}

    std::size_t Remaining() const { return pos < size ? size - pos : 0; }

    // Copies n bytes, zero-filling what is missing.
    void ReadBytes(void* out, std::size_t n) {
        const std::size_t have = n <= Remaining() ? n : Remaining();
        if (have) std::memcpy(out, data + pos, have);
        if (have < n) std::memset(static_cast<std::uint8_t*>(out) + have, 0, n - have);
        pos = have < n ? size : pos + n;
    }
    void Skip(std::size_t n) { pos = n <= Remaining() ? pos + n : size; }

    std::uint8_t ReadU8() { return static_cast<std::uint8_t>(ReadLe(1)); }
    std::uint16_t ReadU16() { return static_cast<std::uint16_t>(ReadLe(2)); }
    std::uint32_t ReadU32() { return static_cast<std::uint32_t>(ReadLe(4)); }
    std::uint64_t ReadU64() { return ReadLe(8); }
    float ReadF32() {
        const std::uint32_t bits = ReadU32();
        float value;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }

private:
    std::uint64_t ReadLe(std::size_t n) {
        if (Remaining() < n) {
            pos = size;
            return 0;
        }
        std::uint64_t v = 0;
        for (std::size_t i = 0; i < n; ++i) v |= static_cast<std::uint64_t>(data[pos + i]) << (8 * i);
        pos += n;
        return v;
    }
};

}  // namespace zorv::net
