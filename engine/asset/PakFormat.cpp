#include "asset/PakFormat.h"

#include <array>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "asset/private/ByteOrder.h"

namespace zorv::asset {
namespace {

// Slicing-by-16 tables built at compile time; the values are those of the
// bitwise definition, only faster, since every entry read checks its CRC.
using CrcTables = std::array<std::array<std::uint32_t, 256>, 16>;

constexpr CrcTables MakeCrcTables() {
    CrcTables t{};
    for (std::uint32_t i = 0; i < 256; ++i) {
        std::uint32_t c = i;
        for (int k = 0; k < 8; ++k) c = (c & 1u) ? (c >> 1) ^ 0xEDB88320u : c >> 1;
        t[0][i] = c;
    }
    for (std::uint32_t i = 0; i < 256; ++i)
        for (int s = 1; s < 16; ++s) t[s][i] = (t[s - 1][i] >> 8) ^ t[0][t[s - 1][i] & 0xFFu];
    return t;
}

constexpr CrcTables kCrc = MakeCrcTables();

std::uint32_t TableCrcUpdate(std::uint32_t c, const unsigned char* p, std::uint64_t length) {
    while (length >= 16) {
        std::uint32_t a = detail::LoadLE32(p) ^ c;
        std::uint32_t b = detail::LoadLE32(p + 4);
        std::uint32_t d = detail::LoadLE32(p + 8);
        std::uint32_t e = detail::LoadLE32(p + 12);
        c = kCrc[15][a & 0xFF] ^ kCrc[14][(a >> 8) & 0xFF] ^ kCrc[13][(a >> 16) & 0xFF] ^ kCrc[12][a >> 24] ^
            kCrc[11][b & 0xFF] ^ kCrc[10][(b >> 8) & 0xFF] ^ kCrc[9][(b >> 16) & 0xFF] ^ kCrc[8][b >> 24] ^
            kCrc[7][d & 0xFF] ^ kCrc[6][(d >> 8) & 0xFF] ^ kCrc[5][(d >> 16) & 0xFF] ^ kCrc[4][d >> 24] ^
            kCrc[3][e & 0xFF] ^ kCrc[2][(e >> 8) & 0xFF] ^ kCrc[1][(e >> 16) & 0xFF] ^ kCrc[0][e >> 24];
        p += 16;
        length -= 16;
    }
    while (length-- > 0) c = (c >> 8) ^ kCrc[0][(c ^ *p++) & 0xFF];
    return c;
}

#if defined(__x86_64__)
// Carry-less multiply folding (four 16-byte lanes, 64 bytes per step) down to
// 16 bytes whose CRC equals the remainder of everything folded; the table
// finishes them and the tail. The folding constants are x^(512+-32) and
// x^(128+-32) modulo the bit-reflected polynomial.
#define ZORV_CLMUL_TARGET __attribute__((target("pclmul,sse4.1")))

ZORV_CLMUL_TARGET inline __m128i Load128(const unsigned char* q) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(q));
}

ZORV_CLMUL_TARGET inline __m128i Fold(__m128i x, __m128i k, __m128i next) {
    return _mm_xor_si128(_mm_xor_si128(_mm_clmulepi64_si128(x, k, 0x00), _mm_clmulepi64_si128(x, k, 0x11)), next);
}

ZORV_CLMUL_TARGET std::uint32_t ClmulCrcUpdate(std::uint32_t c, const unsigned char* p, std::uint64_t length) {
    const __m128i fold4 = _mm_set_epi64x(0x00000001c6e41596ll, 0x0000000154442bd4ll);
    const __m128i fold1 = _mm_set_epi64x(0x00000000ccaa009ell, 0x00000001751997d0ll);
    auto load = Load128;
    auto fold = Fold;
    __m128i x0 = _mm_xor_si128(load(p), _mm_cvtsi32_si128(static_cast<int>(c)));
    __m128i x1 = load(p + 16), x2 = load(p + 32), x3 = load(p + 48);
    p += 64;
    length -= 64;
    while (length >= 64) {
        x0 = fold(x0, fold4, load(p));
        x1 = fold(x1, fold4, load(p + 16));
        x2 = fold(x2, fold4, load(p + 32));
        x3 = fold(x3, fold4, load(p + 48));
        p += 64;
        length -= 64;
    }
    __m128i x = fold(x0, fold1, x1);
    x = fold(x, fold1, x2);
    x = fold(x, fold1, x3);
    while (length >= 16) {
        x = fold(x, fold1, load(p));
        p += 16;
        length -= 16;
    }
    unsigned char rest[16];
    _mm_storeu_si128(reinterpret_cast<__m128i*>(rest), x);
    return TableCrcUpdate(TableCrcUpdate(0, rest, 16), p, length);
}

bool HasClmul() {
    static const bool has = __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("sse4.1");
    return has;
}
#endif

}  // namespace

const char* PakSignatureStatusName(std::uint8_t value) {
    switch (value) {
        case 0: return "Valid";
        case 1: return "Invalid";
        case 2: return "Unsigned";
        case 3: return "Truncated";
        default: return "?";
    }
}

std::uint32_t PakCrc32(const void* data, std::uint64_t length) {
    const auto* p = static_cast<const unsigned char*>(data);
#if defined(__x86_64__)
    if (length >= 64 && HasClmul()) return ClmulCrcUpdate(0xFFFFFFFFu, p, length) ^ 0xFFFFFFFFu;
#endif
    return TableCrcUpdate(0xFFFFFFFFu, p, length) ^ 0xFFFFFFFFu;
}

bool IsSafePakEntryName(std::string_view name) {
    if (name.empty()) return false;
    if (name.find('\0') != std::string_view::npos) return false;
    if (name.front() == '/' || name.front() == '\\') return false;
    if (name.size() >= 2 && name[1] == ':') return false;
    std::size_t start = 0;
    while (start <= name.size()) {
        std::size_t end = name.find_first_of("/\\", start);
        if (end == std::string_view::npos) end = name.size();
        if (name.substr(start, end - start) == "..") return false;
        start = end + 1;
    }
    return true;
}

void EncodePakHeader(const PakHeader& h, unsigned char out[kPakHeaderSize]) {
    detail::StoreLE32(out + 0, h.magic);
    detail::StoreLE32(out + 4, h.version);
    detail::StoreLE32(out + 8, h.entryCount);
    detail::StoreLE32(out + 12, h.tableOffset);
    detail::StoreLE32(out + 16, h.tableSize);
    detail::StoreLE32(out + 20, h.flags);
    detail::StoreLE64(out + 24, h.reserved);
}

PakHeader DecodePakHeader(const unsigned char in[kPakHeaderSize]) {
    PakHeader h;
    h.magic = detail::LoadLE32(in + 0);
    h.version = detail::LoadLE32(in + 4);
    h.entryCount = detail::LoadLE32(in + 8);
    h.tableOffset = detail::LoadLE32(in + 12);
    h.tableSize = detail::LoadLE32(in + 16);
    h.flags = detail::LoadLE32(in + 20);
    h.reserved = detail::LoadLE64(in + 24);
    return h;
}

}  // namespace zorv::asset
