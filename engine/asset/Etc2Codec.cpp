/*
 * Compresses 4x4 RGBA texels to 16 bytes and reads such blocks back. Alpha and colour are fitted
 * apart: each search tries candidate parameters, measures the squared error against the values the
 * decoder would produce, and keeps the smallest. For colour, TryEtc1 and then TryPlanar compete
 * through one ColourFit that carries the best word and error so far. Encoder and decoder share the
 * modifier tables, SubblockTexel, TexelOffset and PlanarValue, so a change to one of these moves
 * both sides together.
 */
#include "asset/Etc2Codec.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

#include "asset/private/BlockGrid.h"

namespace zorv::asset {
namespace {

// Column 3 holds each row's lowest modifier and column 7 its highest; EncodeAlpha takes a table's
// span from these two, so the column order matters to the search as well.
constexpr int kEacModifiers[16][8] = {
    {-3, -6, -9, -15, 2, 5, 8, 14}, {-3, -7, -10, -13, 2, 6, 9, 12}, {-2, -5, -8, -13, 1, 4, 7, 12},
    {-2, -4, -6, -13, 1, 3, 5, 12}, {-3, -6, -8, -12, 2, 5, 7, 11},  {-3, -7, -9, -11, 2, 6, 8, 10},
    {-4, -7, -8, -11, 3, 6, 7, 10}, {-3, -5, -8, -11, 2, 4, 7, 10},  {-2, -6, -8, -10, 1, 5, 7, 9},
    {-2, -5, -8, -10, 1, 4, 7, 9},  {-2, -4, -8, -10, 1, 3, 7, 9},   {-2, -5, -7, -10, 1, 4, 6, 9},
    {-3, -4, -7, -10, 2, 3, 6, 9},  {-1, -2, -3, -10, 0, 1, 2, 9},   {-4, -6, -8, -9, 3, 5, 7, 8},
    {-3, -5, -7, -9, 2, 4, 6, 8}};

// ETC1 intensity tables; index bits (msb, lsb) 00 +a, 01 +b, 10 -a, 11 -b.
constexpr int kEtcModifiers[8][4] = {{2, 8, -2, -8},     {5, 17, -5, -17},   {9, 29, -9, -29},   {13, 42, -13, -42},
                                     {18, 60, -18, -60}, {24, 80, -24, -80}, {33, 106, -33, -106}, {47, 183, -47, -183}};

int Clamp255(int v) { return std::clamp(v, 0, 255); }

// Texel i of the block in ETC order (column-major) as row-major offset.
int TexelOffset(int etcIndex) { return ((etcIndex & 3) * 4 + (etcIndex >> 2)) * 4; }

// ---- EAC alpha ----------------------------------------------------------

struct AlphaFit {
    // The defaults already describe flat alpha: index 4 of table 13 is modifier 0, so each texel
    // decodes to `base` with no error.
    int base = 0, multiplier = 1, table = 13;
    int indices[16] = {4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4};
    int error = 0;
};

// Gives each texel the index whose clamped decoded value lies nearest and returns the summed
// squared error; ties keep the lower index. `indices` needs room for 16 entries.
int FitAlphaTable(const int* alpha, int base, int multiplier, int table, int* indices) {
    int total = 0;
    for (int i = 0; i < 16; ++i) {
        int best = 1 << 30, bestK = 0;
        for (int k = 0; k < 8; ++k) {
            const int d = alpha[i] - Clamp255(base + kEacModifiers[table][k] * multiplier);
            if (d * d < best) {
                best = d * d;
                bestK = k;
            }
        }
        indices[i] = bestK;
        total += best;
    }
    return total;
}

AlphaFit EncodeAlpha(const uint8_t* texels) {
    int alpha[16];
    int amin = 255, amax = 0;
    for (int i = 0; i < 16; ++i) {
        alpha[i] = texels[TexelOffset(i) + 3];
        amin = std::min(amin, alpha[i]);
        amax = std::max(amax, alpha[i]);
    }
    AlphaFit best;
    best.base = amin;
    if (amin == amax) return best;  // table 13 holds a 0 modifier
    best.error = 1 << 30;
    for (int table = 0; table < 16; ++table) {
        const int lowMod = kEacModifiers[table][3], highMod = kEacModifiers[table][7];
        // The multiplier that stretches the table's span over the alpha range. For 0..255, table
        // 15 (-9..8) gives 255 / 17 = 15; table 0 (-15..14) gives 8.79, so 7 to 10 are tried.
        const float ideal = static_cast<float>(amax - amin) / static_cast<float>(highMod - lowMod);
        const int m0 = std::max(1, static_cast<int>(std::floor(ideal)));
        for (int multiplier = m0 - 1; multiplier <= m0 + 2; ++multiplier) {
            if (multiplier < 1 || multiplier > 15) continue;
            // Puts the middle of the scaled modifiers on the middle of the alpha range. For
            // 0..255, table 15 and multiplier 15 that is 127.5 + 7.5 = 135, whose extremes are 135
            // - 135 = 0 and 135 + 120 = 255.
            const float centre = (amin + amax) * 0.5f - (lowMod + highMod) * multiplier * 0.5f;
            const int b0 = static_cast<int>(std::lround(centre));
            for (int base = b0 - 1; base <= b0 + 1; ++base) {
                if (base < 0 || base > 255) continue;
                int indices[16];
                const int error = FitAlphaTable(alpha, base, multiplier, table, indices);
                if (error < best.error) {
                    best.error = error;
                    best.base = base;
                    best.multiplier = multiplier;
                    best.table = table;
                    std::copy(indices, indices + 16, best.indices);
                }
            }
        }
    }
    return best;
}

// Fields are shifted in without masks, so base must be 0..255, multiplier and table 0..15, and
// indices 0..7, or they spill into a neighbour. Texel 0 takes bits 47..45, texel 15 bits 2..0.
uint64_t PackAlpha(const AlphaFit& a) {
    uint64_t word = (static_cast<uint64_t>(a.base) << 56) | (static_cast<uint64_t>(a.multiplier) << 52) |
                    (static_cast<uint64_t>(a.table) << 48);
    for (int i = 0; i < 16; ++i) word |= static_cast<uint64_t>(a.indices[i]) << (45 - 3 * i);
    return word;
}

// ---- ETC colour ---------------------------------------------------------

using Rgb = std::array<int, 3>;

// The starting error exceeds any real one: eight texels of three channels reach at most 24 * 255 *
// 255 = 1560600, so the first table tried replaces it.
struct SubblockFit {
    int table = 0;
    int indices[8] = {};
    int error = 1 << 30;
};

// Best table and indices for eight texels around the given base colour.
SubblockFit FitSubblock(const Rgb* texels, const Rgb& base) {
    SubblockFit best;
    for (int table = 0; table < 8; ++table) {
        SubblockFit fit;
        fit.table = table;
        fit.error = 0;
        for (int i = 0; i < 8; ++i) {
            int bestErr = 1 << 30, bestK = 0;
            for (int k = 0; k < 4; ++k) {
                // One index serves all three channels, so their errors are summed before indices
                // are compared.
                int err = 0;
                for (int c = 0; c < 3; ++c) {
                    const int d = texels[i][c] - Clamp255(base[c] + kEtcModifiers[table][k]);
                    err += d * d;
                }
                if (err < bestErr) {
                    bestErr = err;
                    bestK = k;
                }
            }
            fit.indices[i] = bestK;
            fit.error += bestErr;
        }
        if (fit.error < best.error) best = fit;
    }
    return best;
}

// These repeat the high bits in the low ones, so 0 stays 0 and the top code becomes 255:
// Expand5(31) is 248 | 7. The fits use them because the decoder rebuilds bases the same way.
int Expand4(int v) { return (v << 4) | v; }
int Expand5(int v) { return (v << 3) | (v >> 2); }
int Expand6(int v) { return (v << 2) | (v >> 4); }
int Expand7(int v) { return (v << 1) | (v >> 6); }

// The quantised base (`bits` per channel) that fits the subblock best among
// the rounded mean and its grey-axis neighbours.
struct BaseFit {
    Rgb quantised{};
    SubblockFit fit;
};

// A channel mean of 100 at 4 bits gives 100 * 15 / 255 = 5.88, so the centre is 6, which expands
// to 102; codes 5, 6 and 7 are then tried in combination with the other channels, 27 fits in all.
BaseFit FitBase(const Rgb* texels, int bits) {
    const int maxQ = (1 << bits) - 1;
    float mean[3] = {};
    for (int i = 0; i < 8; ++i)
        for (int c = 0; c < 3; ++c) mean[c] += texels[i][c] / 8.f;
    BaseFit best;
    Rgb centre;
    for (int c = 0; c < 3; ++c) centre[c] = static_cast<int>(std::lround(mean[c] * maxQ / 255.f));
    // The rounded mean and its neighbours: the tables' asymmetric steps and
    // clamping at 0 and 255 often favour a base one step away.
    for (int dr = -1; dr <= 1; ++dr)
        for (int dg = -1; dg <= 1; ++dg)
            for (int db = -1; db <= 1; ++db) {
                Rgb q, expanded;
                const int shift[3] = {dr, dg, db};
                for (int c = 0; c < 3; ++c) {
                    q[c] = std::clamp(centre[c] + shift[c], 0, maxQ);
                    expanded[c] = bits == 4 ? Expand4(q[c]) : Expand5(q[c]);
                }
                const SubblockFit fit = FitSubblock(texels, expanded);
                if (fit.error < best.fit.error) best = {q, fit};
            }
    return best;
}

// Used when the second differential base had to be moved: the table and indices chosen for the old
// base no longer apply and are searched again.
BaseFit FitFixedBase(const Rgb* texels, const Rgb& q) {
    Rgb expanded;
    for (int c = 0; c < 3; ++c) expanded[c] = Expand5(q[c]);
    return {q, FitSubblock(texels, expanded)};
}

// Running best across modes. It is replaced only by a strictly smaller error, so on a tie the mode
// tried earlier stays.
struct ColourFit {
    uint64_t word = 0;
    int error = 1 << 30;
};

// ETC index of texel j of subblock s for the given flip.
int SubblockTexel(bool flip, int s, int j) {
    // Not flipped: two 2x4 halves side by side; flipped: two 4x2 halves.
    const int x = flip ? (j & 3) : s * 2 + (j >> 2);
    // For s = 1, j = 5, not flipped, x is 2 + 1 = 3 and y is 1, hence ETC index 13;
    // TexelOffset(13) is then (1 * 4 + 3) * 4 = 28.
    const int y = flip ? s * 2 + (j >> 2) : (j & 3);
    return x * 4 + y;
}

uint64_t PackIndices(bool flip, const SubblockFit (&fits)[2]) {
    uint64_t word = 0;
    for (int s = 0; s < 2; ++s) {
        for (int j = 0; j < 8; ++j) {
            const int etc = SubblockTexel(flip, s, j);
            // Index bits: msb selects the sign, lsb the larger modifier.
            const int v = fits[s].indices[j];
            word |= static_cast<uint64_t>(v >> 1) << (16 + etc);
            word |= static_cast<uint64_t>(v & 1) << etc;
        }
    }
    return word;
}

void TryEtc1(const uint8_t* texels, ColourFit& best) {
    for (int flipBit = 0; flipBit < 2; ++flipBit) {
        const bool flip = flipBit != 0;
        Rgb sub[2][8];
        for (int s = 0; s < 2; ++s)
            for (int j = 0; j < 8; ++j) {
                const uint8_t* t = texels + TexelOffset(SubblockTexel(flip, s, j));
                sub[s][j] = {t[0], t[1], t[2]};
            }
        // Individual: two 4-bit bases.
        {
            const BaseFit a = FitBase(sub[0], 4), b = FitBase(sub[1], 4);
            const int error = a.fit.error + b.fit.error;
            if (error < best.error) {
                uint64_t w = 0;
                // The first base takes the upper four bits of each colour byte and the second the
                // lower four; bit 33 stays 0, which marks this mode.
                for (int c = 0; c < 3; ++c) {
                    w |= static_cast<uint64_t>(a.quantised[c]) << (60 - 8 * c);
                    w |= static_cast<uint64_t>(b.quantised[c]) << (56 - 8 * c);
                }
                w |= static_cast<uint64_t>(a.fit.table) << 37 | static_cast<uint64_t>(b.fit.table) << 34;
                w |= static_cast<uint64_t>(flipBit) << 32;
                const SubblockFit fits[2] = {a.fit, b.fit};
                best = {w | PackIndices(flip, fits), error};
            }
        }
        // Differential: a 5-bit base and a second within -4..3 of it.
        {
            const BaseFit a = FitBase(sub[0], 5);
            BaseFit b = FitBase(sub[1], 5);
            Rgb delta;
            bool clamped = false;
            for (int c = 0; c < 3; ++c) {
                delta[c] = b.quantised[c] - a.quantised[c];
                if (delta[c] < -4 || delta[c] > 3) {
                    // Codes 10 and 20 differ by 10, so the delta becomes 3 and the second base 13.
                    // Clamping pulls it towards the first base, so the sum stays within 0..31; a
                    // sum outside would be read as another mode.
                    delta[c] = std::clamp(delta[c], -4, 3);
                    clamped = true;
                }
            }
            if (clamped) {
                Rgb q;
                for (int c = 0; c < 3; ++c) q[c] = a.quantised[c] + delta[c];
                b = FitFixedBase(sub[1], q);
            }
            const int error = a.fit.error + b.fit.error;
            if (error < best.error) {
                uint64_t w = 0;
                for (int c = 0; c < 3; ++c) {
                    w |= static_cast<uint64_t>(a.quantised[c]) << (59 - 8 * c);
                    // The mask leaves three-bit two's complement: -1 is stored as 7, and Signed3
                    // turns it back.
                    w |= static_cast<uint64_t>(delta[c] & 7) << (56 - 8 * c);
                }
                w |= static_cast<uint64_t>(a.fit.table) << 37 | static_cast<uint64_t>(b.fit.table) << 34;
                w |= 1ull << 33 | static_cast<uint64_t>(flipBit) << 32;
                const SubblockFit fits[2] = {a.fit, b.fit};
                best = {w | PackIndices(flip, fits), error};
            }
        }
    }
}

// Planar colour at (x, y) from the three expanded corner colours.
int PlanarValue(int o, int h, int v, int x, int y) { return Clamp255((x * (h - o) + y * (v - o) + 4 * o + 2) >> 2); }

// The three colours take 19 bits each, 57 in all. Bits 63, 55, 47..45, 42 and 33 remain, and they
// are set so that the decoder lands in planar mode. `put` masks its value, so callers may pass
// codes with extra high bits.
uint64_t PackPlanar(const Rgb& o, const Rgb& h, const Rgb& v) {
    uint64_t w = 0;
    auto put = [&w](uint64_t value, int bit, int count) { w |= (value & ((1ull << count) - 1)) << bit; };
    put(o[0], 57, 6);
    put(o[1] >> 6, 56, 1);
    put(o[1], 49, 6);
    put(o[2] >> 5, 48, 1);
    put(o[2] >> 3, 43, 2);
    put(o[2] >> 1, 40, 2);
    put(o[2], 39, 1);
    put(h[0] >> 1, 34, 5);
    put(h[0], 32, 1);
    put(h[1], 25, 7);
    put(h[2] >> 5, 24, 1);
    put(h[2], 19, 5);
    put(v[0] >> 3, 16, 3);
    put(v[0], 13, 3);
    put(v[1] >> 2, 8, 5);
    put(v[1], 6, 2);
    put(v[2], 0, 6);
    w |= 1ull << 33;
    // Red and green must not overflow in differential reading, blue must.
    auto red = [&w] {
        const int r = static_cast<int>((w >> 59) & 31);
        const int d = static_cast<int>((w >> 56) & 7);
        return r + (d >= 4 ? d - 8 : d);
    };
    // With o[0] = 3 and o[1] below 64, r is 0 and d is 6, read as -2. Setting bit 63 adds 16 to r,
    // and 14 is in range.
    if (red() < 0 || red() > 31) w |= 1ull << 63;
    auto green = [&w] {
        const int g = static_cast<int>((w >> 51) & 31);
        const int d = static_cast<int>((w >> 48) & 7);
        return g + (d >= 4 ? d - 8 : d);
    };
    if (green() < 0 || green() > 31) w |= 1ull << 55;
    // Pairs 2 and 1 sum to 3: bit 42 makes the delta 1 - 4 = -3, and 2 - 3 = -1. Pairs 3 and 1
    // reach 4: the base becomes 31, and 31 + 1 = 32.
    const int low = static_cast<int>(((w >> 43) & 3) + ((w >> 40) & 3));
    if (low < 4) w |= 1ull << 42;  // blue 0..3 with a delta of -4..-1 goes below 0
    else w |= 7ull << 45;          // blue 28..31 with a delta of 0..3 goes above 31
    return w;
}

void TryPlanar(const uint8_t* texels, ColourFit& best) {
    // Least squares of c = a + b x + c y over the 4x4 grid.
    Rgb o, h, v;
    const int bits[3] = {6, 7, 6};
    for (int c = 0; c < 3; ++c) {
        float sum = 0, sx = 0, sy = 0;
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x) {
                const float t = texels[(y * 4 + x) * 4 + c];
                sum += t;
                sx += t * (x - 1.5f);
                sy += t * (y - 1.5f);
            }
        const float mean = sum / 16.f, gx = sx / 20.f, gy = sy / 20.f;  // sum of (x-1.5)^2 over 16 texels = 20
        // The fitted plane passes through the mean at (1.5, 1.5); this steps back to (0, 0).
        // Columns of 0, 10, 20, 30 give mean 15, sx = 200, gx = 10 and a = 0. The h corner lies at
        // x = 4, just outside the block, and gets 40.
        const float a = mean - 1.5f * gx - 1.5f * gy;
        const int maxQ = (1 << bits[c]) - 1;
        auto quantise = [maxQ](float value) {
            return std::clamp(static_cast<int>(std::lround(std::clamp(value, 0.f, 255.f) * maxQ / 255.f)), 0, maxQ);
        };
        o[c] = quantise(a);
        h[c] = quantise(a + 4.f * gx);
        v[c] = quantise(a + 4.f * gy);
    }
    // Measured on the quantised corners as they decode, not on the ideal plane, so it compares
    // fairly with the error from TryEtc1.
    int error = 0;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            for (int c = 0; c < 3; ++c) {
                auto expand = c == 1 ? Expand7 : Expand6;
                const int d = texels[(y * 4 + x) * 4 + c] - PlanarValue(expand(o[c]), expand(h[c]), expand(v[c]), x, y);
                error += d * d;
            }
    if (error < best.error) best = {PackPlanar(o, h, v), error};
}

void StoreBigEndian(uint64_t word, uint8_t* out) {
    for (int i = 0; i < 8; ++i) out[i] = static_cast<uint8_t>(word >> (56 - 8 * i));
}

uint64_t LoadBigEndian(const uint8_t* in) {
    uint64_t w = 0;
    for (int i = 0; i < 8; ++i) w = (w << 8) | in[i];
    return w;
}

int Signed3(uint64_t v) {
    const int d = static_cast<int>(v & 7);
    return d >= 4 ? d - 8 : d;
}

// Writes only the colour bytes, and none of them when it returns false.
bool DecodeColour(uint64_t w, uint8_t* texels) {
    const bool diff = (w >> 33) & 1;
    // In a planar word bit 32 is the low bit of h's red, so `flip` has meaning only after the
    // planar branch has returned.
    const bool flip = (w >> 32) & 1;
    Rgb base[2];
    if (diff) {
        int q[3], d[3];
        for (int c = 0; c < 3; ++c) {
            q[c] = static_cast<int>((w >> (59 - 8 * c)) & 31);
            d[c] = Signed3(w >> (56 - 8 * c));
        }
        if (q[0] + d[0] < 0 || q[0] + d[0] > 31 || q[1] + d[1] < 0 || q[1] + d[1] > 31) return false;  // T or H
        // Blue overflow means planar only when red and green are in range, so this test must
        // follow theirs.
        if (q[2] + d[2] < 0 || q[2] + d[2] > 31) {
            auto bitsAt = [w](int bit, int count) { return static_cast<int>((w >> bit) & ((1ull << count) - 1)); };
            const Rgb o = {Expand6(bitsAt(57, 6)), Expand7(bitsAt(56, 1) << 6 | bitsAt(49, 6)),
                           Expand6(bitsAt(48, 1) << 5 | bitsAt(43, 2) << 3 | bitsAt(40, 2) << 1 | bitsAt(39, 1))};
            const Rgb h = {Expand6(bitsAt(34, 5) << 1 | bitsAt(32, 1)), Expand7(bitsAt(25, 7)),
                           Expand6(bitsAt(24, 1) << 5 | bitsAt(19, 5))};
            const Rgb v = {Expand6(bitsAt(16, 3) << 3 | bitsAt(13, 3)), Expand7(bitsAt(8, 5) << 2 | bitsAt(6, 2)),
                           Expand6(bitsAt(0, 6))};
            for (int y = 0; y < 4; ++y)
                for (int x = 0; x < 4; ++x)
                    for (int c = 0; c < 3; ++c)
                        texels[(y * 4 + x) * 4 + c] = static_cast<uint8_t>(PlanarValue(o[c], h[c], v[c], x, y));
            return true;
        }
        for (int c = 0; c < 3; ++c) {
            base[0][c] = Expand5(q[c]);
            base[1][c] = Expand5(q[c] + d[c]);
        }
    } else {
        for (int c = 0; c < 3; ++c) {
            base[0][c] = Expand4(static_cast<int>((w >> (60 - 8 * c)) & 15));
            base[1][c] = Expand4(static_cast<int>((w >> (56 - 8 * c)) & 15));
        }
    }
    const int tables[2] = {static_cast<int>((w >> 37) & 7), static_cast<int>((w >> 34) & 7)};
    for (int s = 0; s < 2; ++s) {
        for (int j = 0; j < 8; ++j) {
            const int etc = SubblockTexel(flip, s, j);
            const int index = static_cast<int>(((w >> (16 + etc)) & 1) << 1 | ((w >> etc) & 1));
            uint8_t* t = texels + TexelOffset(etc);
            for (int c = 0; c < 3; ++c) t[c] = static_cast<uint8_t>(Clamp255(base[s][c] + kEtcModifiers[tables[s]][index]));
        }
    }
    return true;
}

}  // namespace

// Alpha fills the first 8 bytes and colour the last 8. The colour fit ignores alpha, so fully
// transparent texels weigh as much as opaque ones.
void EncodeETC2RGBA8Block(const uint8_t texels[64], uint8_t block[16]) {
    StoreBigEndian(PackAlpha(EncodeAlpha(texels)), block);
    ColourFit best;
    TryEtc1(texels, best);
    // An exact match cannot be beaten, so the planar fit is skipped.
    if (best.error > 0) TryPlanar(texels, best);
    StoreBigEndian(best.word, block + 8);
}

// Alpha is written before colour is decoded, so on a false return the alpha bytes of `texels` are
// set and the colour bytes are as the caller left them.
bool DecodeETC2RGBA8Block(const uint8_t block[16], uint8_t texels[64]) {
    const uint64_t alpha = LoadBigEndian(block);
    const int base = static_cast<int>(alpha >> 56);
    const int multiplier = static_cast<int>((alpha >> 52) & 15);
    const int table = static_cast<int>((alpha >> 48) & 15);
    for (int i = 0; i < 16; ++i) {
        const int index = static_cast<int>((alpha >> (45 - 3 * i)) & 7);
        texels[TexelOffset(i) + 3] = static_cast<uint8_t>(Clamp255(base + kEacModifiers[table][index] * multiplier));
    }
    return DecodeColour(LoadBigEndian(block + 8), texels);
}

// The block encoder keeps no state beyond its arguments and locals, so blocks can be encoded in
// any order or at the same time.
std::vector<uint8_t> EncodeETC2RGBA8Level(const uint8_t* rgba, uint32_t width, uint32_t height) {
    return detail::EncodeBlocks4x4(rgba, width, height, [](const uint8_t* texels, uint8_t* block) {
        EncodeETC2RGBA8Block(texels, block);
    });
}

}  // namespace zorv::asset
