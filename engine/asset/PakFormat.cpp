/*
 * Holds the byte-level rules of a pak file: its CRC-32, its header encoding and the form of its
 * entry names. PakCrc32 chooses by length and CPU among three carry-less multiply routines and a
 * table routine, which all give the same value. The multiply routines reduce the data to one
 * 16-byte lane, and FinishLanes passes that lane and the tail to TableCrcUpdate. The update
 * functions work on the bare CRC register; the initial value and final inversion are applied in
 * PakCrc32.
 */
#include "asset/PakFormat.h"

#include "platform/FileSystem.h"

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

// Entry t[s][i] is the register after byte i followed by s zero bytes. Each table is derived from
// the one before it and from t[0], so t[0] must be complete before the second loop.
constexpr CrcTables MakeCrcTables() {
    CrcTables t{};
    for (std::uint32_t i = 0; i < 256; ++i) {
        std::uint32_t c = i;
        // One step per bit, lowest first. For i = 128, seven shifts bring c to 1, and the eighth
        // gives 0xEDB88320.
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
        // The register is 32 bits wide, so it mixes only with the first four bytes of the block;
        // the other words are looked up as loaded.
        std::uint32_t a = detail::LoadLE32(p) ^ c;
        std::uint32_t b = detail::LoadLE32(p + 4);
        std::uint32_t d = detail::LoadLE32(p + 8);
        std::uint32_t e = detail::LoadLE32(p + 12);
        // The table number is the count of bytes that follow in the block: the first byte has 15
        // after it and uses kCrc[15], the last uses kCrc[0].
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
// Carry-less multiply folding: 16-byte lanes are folded forward onto the data
// that lies a fixed distance ahead until 16 bytes remain whose CRC equals the
// remainder of everything folded; the table finishes them and the tail.
// Folding a lane over `bits` multiplies its halves by x^(bits+32) and
// x^(bits-32) modulo the polynomial, in the reflected, shifted form below.
constexpr std::uint64_t FoldConstant(unsigned power) {
    // Each round multiplies by x and reduces, so r stays below 2^32. For power 32 the single
    // reduction leaves 0x04C11DB7.
    std::uint64_t r = 1;  // x^power mod P, P = 0x104C11DB7 in normal bit order
    for (unsigned i = 0; i < power; ++i) {
        r <<= 1;
        if (r & 0x100000000ull) r ^= 0x104C11DB7ull;
    }
    std::uint64_t reflected = 0;
    for (int i = 0; i < 32; ++i)
        if ((r >> i) & 1u) reflected |= 1ull << (31 - i);
    // The carry-less product of two bit-reflected values comes out one bit short of its place;
    // this shift makes up for it, so a constant can need 33 bits.
    return reflected << 1;
}

// The low half of a lane holds its earlier bytes, which have 64 bits further to travel than the
// high half. That is why the two constants differ by 64 in their power.
struct FoldPair {
    std::uint64_t low, high;
};
// The distance is in bits, so one 16-byte lane is 128 and uses the powers 160 and 96. It must be
// at least 32, or the unsigned subtraction wraps.
constexpr FoldPair FoldOver(unsigned bits) {
    return {FoldConstant(bits + 32), FoldConstant(bits - 32)};
}
constexpr FoldPair kFold16 = FoldOver(128);   // one 16-byte lane
constexpr FoldPair kFold32 = FoldOver(256);   // two lanes
constexpr FoldPair kFold64 = FoldOver(512);   // four lanes
constexpr FoldPair kFold128 = FoldOver(1024); // four 32-byte registers
constexpr FoldPair kFold256 = FoldOver(2048); // four 64-byte registers
// Ties the computed constants to known values, so a change that breaks FoldConstant for this
// distance stops the build.
static_assert(kFold16.low == 0x1751997d0ull && kFold16.high == 0x0ccaa009eull);

// These attributes allow the instructions in single functions without enabling them for the whole
// file. A function marked this way may run only after the matching Has... check, since a CPU
// without the instructions would fault.
#define ZORV_CLMUL_TARGET __attribute__((target("pclmul,sse4.1")))
#define ZORV_VPCLMUL_TARGET __attribute__((target("avx512f,avx512vl,vpclmulqdq,pclmul,sse4.1")))
#define ZORV_YMM_CLMUL_TARGET __attribute__((target("avx2,vpclmulqdq,pclmul,sse4.1")))

ZORV_CLMUL_TARGET inline __m128i Load128(const unsigned char* q) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(q));
}

// Selector 0x00 multiplies the low halves and 0x11 the high halves. XORing both products into next
// moves the effect of x onto it, so k must match the distance between x and next.
ZORV_CLMUL_TARGET inline __m128i Fold(__m128i x, __m128i k, __m128i next) {
    return _mm_xor_si128(_mm_xor_si128(_mm_clmulepi64_si128(x, k, 0x00), _mm_clmulepi64_si128(x, k, 0x11)), next);
}

// Folds one 16-byte remainder lane over what is left and finishes it.
ZORV_CLMUL_TARGET std::uint32_t FinishLanes(__m128i x, const unsigned char* p, std::uint64_t length) {
    const __m128i fold16 = _mm_set_epi64x(static_cast<long long>(kFold16.high), static_cast<long long>(kFold16.low));
    while (length >= 16) {
        x = Fold(x, fold16, Load128(p));
        p += 16;
        length -= 16;
    }
    unsigned char rest[16];
    _mm_storeu_si128(reinterpret_cast<__m128i*>(rest), x);
    // The register starts at 0 because the seed was already mixed into the first lane. The second
    // call continues over the tail of fewer than 16 bytes.
    return TableCrcUpdate(TableCrcUpdate(0, rest, 16), p, length);
}

// 64 bytes or more.
ZORV_CLMUL_TARGET std::uint32_t ClmulCrcUpdate(std::uint32_t c, const unsigned char* p, std::uint64_t length) {
    const __m128i fold64 = _mm_set_epi64x(static_cast<long long>(kFold64.high), static_cast<long long>(kFold64.low));
    const __m128i fold16 = _mm_set_epi64x(static_cast<long long>(kFold16.high), static_cast<long long>(kFold16.low));
    // The seed goes into the first four bytes, just where TableCrcUpdate mixes it. These first
    // loads do not check the length, so fewer than 64 bytes would be read past their end.
    __m128i x0 = _mm_xor_si128(Load128(p), _mm_cvtsi32_si128(static_cast<int>(c)));
    __m128i x1 = Load128(p + 16), x2 = Load128(p + 32), x3 = Load128(p + 48);
    p += 64;
    length -= 64;
    // Each lane skips the other three, hence the 64-byte distance. Of 200 bytes, 64 are loaded
    // first, two rounds take 128 and 8 are left for FinishLanes.
    while (length >= 64) {
        x0 = Fold(x0, fold64, Load128(p));
        x1 = Fold(x1, fold64, Load128(p + 16));
        x2 = Fold(x2, fold64, Load128(p + 32));
        x3 = Fold(x3, fold64, Load128(p + 48));
        p += 64;
        length -= 64;
    }
    // The four lanes are now neighbours, 16 bytes apart, so they are merged with the one-lane
    // constant, earliest first.
    __m128i x = Fold(x0, fold16, x1);
    x = Fold(x, fold16, x2);
    x = Fold(x, fold16, x3);
    return FinishLanes(x, p, length);
}

ZORV_YMM_CLMUL_TARGET inline __m256i Load256(const unsigned char* q) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(q));
}

// The multiply works inside each 128-bit half separately, so this is Fold on two lanes side by
// side, and k must hold the constant pair in both halves.
ZORV_YMM_CLMUL_TARGET inline __m256i Fold256(__m256i x, __m256i k, __m256i next) {
    return _mm256_xor_si256(_mm256_xor_si256(_mm256_clmulepi64_epi128(x, k, 0x00), _mm256_clmulepi64_epi128(x, k, 0x11)),
                            next);
}

ZORV_YMM_CLMUL_TARGET inline __m256i Broadcast256(FoldPair k) {
    const auto lo = static_cast<long long>(k.low), hi = static_cast<long long>(k.high);
    // Arguments run from the highest element down, so low lands in the low half of each lane,
    // where Fold256 expects it.
    return _mm256_set_epi64x(hi, lo, hi, lo);
}

// 128 bytes or more where the carry-less multiply is 256 bits wide but not
// 512: two lanes per instruction, four registers at a time. A 16-byte multiply
// issues only every other cycle on such CPUs, which made the CRC a sixth of an
// entry's LZ4 decode.
ZORV_YMM_CLMUL_TARGET std::uint32_t YmmClmulCrcUpdate(std::uint32_t c, const unsigned char* p, std::uint64_t length) {
    const __m256i fold128 = Broadcast256(kFold128);
    const __m256i fold32 = Broadcast256(kFold32);
    // The zero-extending form matters: a plain cast leaves the upper half undefined, which would
    // corrupt the second lane.
    const __m256i seed = _mm256_zextsi128_si256(_mm_cvtsi32_si128(static_cast<int>(c)));
    __m256i x0 = _mm256_xor_si256(Load256(p), seed);
    __m256i x1 = Load256(p + 32), x2 = Load256(p + 64), x3 = Load256(p + 96);
    p += 128;
    length -= 128;
    while (length >= 128) {
        x0 = Fold256(x0, fold128, Load256(p));
        x1 = Fold256(x1, fold128, Load256(p + 32));
        x2 = Fold256(x2, fold128, Load256(p + 64));
        x3 = Fold256(x3, fold128, Load256(p + 96));
        p += 128;
        length -= 128;
    }
    __m256i x = Fold256(x0, fold32, x1);
    x = Fold256(x, fold32, x2);
    x = Fold256(x, fold32, x3);
    // Up to three more registers can remain after the main loop. Of 300 bytes, 128 are loaded, one
    // round takes 128, one step here takes 32, and 12 go to FinishLanes.
    while (length >= 32) {
        x = Fold256(x, fold32, Load256(p));
        p += 32;
        length -= 32;
    }
    const __m128i fold16 = _mm_set_epi64x(static_cast<long long>(kFold16.high), static_cast<long long>(kFold16.low));
    // The low half holds the earlier 16 bytes, so it is folded onto the high half.
    const __m128i lane = Fold(_mm256_castsi256_si128(x), fold16, _mm256_extracti128_si256(x, 1));
    return FinishLanes(lane, p, length);
}

ZORV_VPCLMUL_TARGET inline __m512i Load512(const unsigned char* q) {
    return _mm512_loadu_si512(q);
}

ZORV_VPCLMUL_TARGET inline __m512i Fold512(__m512i x, __m512i k, __m512i next) {
    return _mm512_ternarylogic_epi64(_mm512_clmulepi64_epi128(x, k, 0x00), _mm512_clmulepi64_epi128(x, k, 0x11), next,
                                     0x96);  // three-way XOR
}

ZORV_VPCLMUL_TARGET inline __m512i Broadcast(FoldPair k) {
    const auto lo = static_cast<long long>(k.low), hi = static_cast<long long>(k.high);
    return _mm512_set_epi64(hi, lo, hi, lo, hi, lo, hi, lo);
}

// 256 bytes or more: the same folding four lanes to a register, four registers
// at a time, which keeps every entry's CRC a small share of its LZ4 decode.
ZORV_VPCLMUL_TARGET std::uint32_t WideClmulCrcUpdate(std::uint32_t c, const unsigned char* p, std::uint64_t length) {
    const __m512i fold256 = Broadcast(kFold256);
    const __m512i fold64 = Broadcast(kFold64);
    const __m512i seed = _mm512_inserti32x4(_mm512_setzero_si512(), _mm_cvtsi32_si128(static_cast<int>(c)), 0);
    __m512i x0 = _mm512_xor_si512(Load512(p), seed);
    __m512i x1 = Load512(p + 64), x2 = Load512(p + 128), x3 = Load512(p + 192);
    p += 256;
    length -= 256;
    // Of 1000 bytes, 256 are loaded and two rounds leave 232; three single-register steps further
    // down leave 40, of which FinishLanes folds 32 and the table takes 8.
    while (length >= 256) {
        x0 = Fold512(x0, fold256, Load512(p));
        x1 = Fold512(x1, fold256, Load512(p + 64));
        x2 = Fold512(x2, fold256, Load512(p + 128));
        x3 = Fold512(x3, fold256, Load512(p + 192));
        p += 256;
        length -= 256;
    }
    __m512i x = Fold512(x0, fold64, x1);
    x = Fold512(x, fold64, x2);
    x = Fold512(x, fold64, x3);
    while (length >= 64) {
        x = Fold512(x, fold64, Load512(p));
        p += 64;
        length -= 64;
    }
    const __m128i fold16 = _mm_set_epi64x(static_cast<long long>(kFold16.high), static_cast<long long>(kFold16.low));
    // The four lanes are merged from lowest to highest, which is their order in the data; another
    // order would give a different remainder.
    __m128i lane = _mm512_maskz_extracti32x4_epi32(0xF, x, 0);
    lane = Fold(lane, fold16, _mm512_maskz_extracti32x4_epi32(0xF, x, 1));
    lane = Fold(lane, fold16, _mm512_maskz_extracti32x4_epi32(0xF, x, 2));
    lane = Fold(lane, fold16, _mm512_maskz_extracti32x4_epi32(0xF, x, 3));
    return FinishLanes(lane, p, length);
}

bool HasClmul() {
    static const bool has = __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("sse4.1");
    return has;
}

bool HasYmmClmul() {
    // HasClmul is part of the test because the wide routines finish with the 128-bit Fold and
    // FinishLanes. The static keeps the answer after the first call.
    static const bool has = HasClmul() && __builtin_cpu_supports("avx2") && __builtin_cpu_supports("vpclmulqdq");
    return has;
}

bool HasWideClmul() {
    static const bool has = HasClmul() && __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512vl") &&
                            __builtin_cpu_supports("vpclmulqdq");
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
    // The widest routine that fits comes first, and each length limit matches the bytes that
    // routine loads unconditionally, so lowering one would read past short data.
    if (length >= 256 && HasWideClmul()) return WideClmulCrcUpdate(0xFFFFFFFFu, p, length) ^ 0xFFFFFFFFu;
    if (length >= 128 && HasYmmClmul()) return YmmClmulCrcUpdate(0xFFFFFFFFu, p, length) ^ 0xFFFFFFFFu;
    if (length >= 64 && HasClmul()) return ClmulCrcUpdate(0xFFFFFFFFu, p, length) ^ 0xFFFFFFFFu;
#endif
    // Handles short data and CPUs without the instructions. For length 0 the two inversions cancel
    // and the result is 0.
    return TableCrcUpdate(0xFFFFFFFFu, p, length) ^ 0xFFFFFFFFu;
}

bool IsSafePakEntryName(std::string_view name) { return platform::IsContainedRelativePath(name); }

// Only the separators change: "tex\a.png" becomes "tex/a.png", while case and ".." parts stay.
// Whether the name is acceptable is left to IsSafePakEntryName.
std::string NormalizePakEntryName(std::string_view name) {
    std::string out(name);
    for (char& c : out)
        if (c == '\\') c = '/';
    return out;
}

// Fields are stored one by one in little-endian order at fixed offsets, so struct padding and host
// byte order do not affect the file. DecodePakHeader mirrors these offsets, and the two must
// change together.
void EncodePakHeader(const PakHeader& h, unsigned char out[kPakHeaderSize]) {
    detail::StoreLE32(out + 0, h.magic);
    detail::StoreLE32(out + 4, h.version);
    detail::StoreLE32(out + 8, h.entryCount);
    detail::StoreLE32(out + 12, h.tableOffset);
    detail::StoreLE32(out + 16, h.tableSize);
    detail::StoreLE32(out + 20, h.flags);
    detail::StoreLE64(out + 24, h.reserved);
}

// Accepts any values; ReadPakFile checks the magic, version and ranges afterwards.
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
