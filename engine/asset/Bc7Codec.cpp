/*
 * Compresses 4x4 blocks of RGBA8 texels into 16-byte BC7 blocks, and unpacks the two block modes
 * it writes. Each mode follows the same path: fit a line through the texels' colours, round its
 * ends to the stored precision, pick an index per texel, then refit the ends to those indices
 * while the squared error falls. The block encoder runs mode 6 first and tries mode 5 when alpha
 * varies, keeping the smaller error. Writing comes last, because the bit layout limits the first
 * index and may force the endpoints to be swapped. Nothing is shared between blocks but constant
 * tables.
 */
#include "asset/Bc7Codec.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "asset/private/BlockGrid.h"

namespace zorv::asset {
namespace {

// Both tables are symmetric, w[k] + w[last - k] = 64. The block writers depend on this: swapping
// the endpoints and mirroring the indices leaves the decoded texels unchanged.
constexpr int kWeights2[4] = {0, 21, 43, 64};
constexpr int kWeights4[16] = {0, 4, 9, 13, 17, 21, 26, 30, 34, 38, 43, 47, 51, 55, 60, 64};

// Weights are in 64ths and the added 32 rounds to nearest: from 10 to 20 at weight 21 the sum is
// 430 + 420 + 32 = 882, and 882 >> 6 is 13.
int Interpolate(int e0, int e1, int w) { return ((64 - w) * e0 + w * e1 + 32) >> 6; }

// Fills the block from the lowest bit of byte 0 upwards. Bits are set but not cleared, so it
// relies on the zeroed array, and the fields of one block must add up to exactly 128 bits since
// nothing checks the position.
class BitWriter {
public:
    void Put(uint32_t value, int bits) {
        for (int i = 0; i < bits; ++i, ++m_pos) {
            if ((value >> i) & 1u) m_bytes[m_pos >> 3] |= static_cast<uint8_t>(1u << (m_pos & 7));
        }
    }
    void CopyTo(uint8_t* out) const { std::memcpy(out, m_bytes.data(), 16); }

private:
    std::array<uint8_t, 16> m_bytes{};
    int m_pos = 0;
};

// Mirrors BitWriter's bit order. It does not check the end of the block, so a caller may take at
// most 128 bits.
class BitReader {
public:
    explicit BitReader(const uint8_t* bytes) : m_bytes(bytes) {}
    uint32_t Get(int bits) {
        uint32_t v = 0;
        for (int i = 0; i < bits; ++i, ++m_pos) v |= static_cast<uint32_t>((m_bytes[m_pos >> 3] >> (m_pos & 7)) & 1u) << i;
        return v;
    }

private:
    const uint8_t* m_bytes;
    int m_pos = 0;
};

using Vec4 = std::array<float, 4>;

// Principal direction of the first `channels` channels, by power iteration.
Vec4 PrincipalAxis(const uint8_t* texels, int channels, const Vec4& mean) {
    // Covariance left unscaled: dividing by 16 would not change the direction, and the vector is
    // normalised after each step anyway.
    float cov[4][4] = {};
    for (int i = 0; i < 16; ++i) {
        float d[4];
        for (int c = 0; c < channels; ++c) d[c] = texels[i * 4 + c] - mean[c];
        for (int a = 0; a < channels; ++a)
            for (int b = 0; b < channels; ++b) cov[a][b] += d[a] * d[b];
    }
    Vec4 axis{1.f, 1.f, 1.f, channels == 4 ? 1.f : 0.f};
    for (int iter = 0; iter < 8; ++iter) {
        Vec4 next{};
        for (int a = 0; a < channels; ++a)
            for (int b = 0; b < channels; ++b) next[a] += cov[a][b] * axis[b];
        float len = 0.f;
        for (int c = 0; c < channels; ++c) len += next[c] * next[c];
        len = std::sqrt(len);
        // With no spread along the current vector, as in a block of one colour, normalising would
        // divide by almost zero. The last axis is kept; in a flat block the projections are then
        // all 0 and both endpoints land on the mean.
        if (len < 1e-6f) break;
        for (int c = 0; c < channels; ++c) axis[c] = next[c] / len;
    }
    return axis;
}

// Endpoints of the texels along their principal axis.
void FitLine(const uint8_t* texels, int channels, Vec4& lo, Vec4& hi) {
    Vec4 mean{};
    for (int i = 0; i < 16; ++i)
        for (int c = 0; c < channels; ++c) mean[c] += texels[i * 4 + c] / 16.f;
    const Vec4 axis = PrincipalAxis(texels, channels, mean);
    float tmin = 1e9f, tmax = -1e9f;
    for (int i = 0; i < 16; ++i) {
        float t = 0.f;
        for (int c = 0; c < channels; ++c) t += (texels[i * 4 + c] - mean[c]) * axis[c];
        tmin = std::min(tmin, t);
        tmax = std::max(tmax, t);
    }
    // The extremes of the projection can lie outside the colour cube even though the texels do
    // not, so the ends are clamped per channel.
    for (int c = 0; c < channels; ++c) {
        lo[c] = std::clamp(mean[c] + tmin * axis[c], 0.f, 255.f);
        hi[c] = std::clamp(mean[c] + tmax * axis[c], 0.f, 255.f);
    }
}

// Nearest palette index per texel over `channels` channels starting at
// `first`; returns the summed squared error.
template <int N>
int AssignIndices(const uint8_t* texels, int first, int channels, const int (&e0)[4], const int (&e1)[4],
                  const int (&weights)[N], int* indices) {
    // Built with the decoder's own integer interpolation, so the error measured below is the error
    // of the decoded block, not of an ideal line.
    int palette[N][4];
    for (int k = 0; k < N; ++k)
        for (int c = 0; c < channels; ++c) palette[k][c] = Interpolate(e0[c], e1[c], weights[k]);
    int total = 0;
    // Project onto the endpoint line and try the nearest three entries: the
    // weights are nearly even, so the best entry is always among them.
    float dir[4] = {}, dd = 0.f;
    for (int c = 0; c < channels; ++c) {
        dir[c] = static_cast<float>(e1[c] - e0[c]);
        dd += dir[c] * dir[c];
    }
    for (int i = 0; i < 16; ++i) {
        int lo = 0, hi = N - 1;
        // Four entries are cheap enough to try in full. Sixteen are narrowed by projection: a
        // texel halfway along gives 0.5 * 15 = 7.5, rounded to 8, so entries 7 to 9 are tried.
        // Equal endpoints make dd zero, which would divide by zero, so that case keeps the full
        // range.
        if (N > 4 && dd > 0.f) {
            float t = 0.f;
            for (int c = 0; c < channels; ++c) t += (texels[i * 4 + first + c] - e0[c]) * dir[c];
            const int k = static_cast<int>(std::lround(t / dd * (N - 1)));
            lo = std::clamp(k - 1, 0, N - 1);
            hi = std::clamp(k + 1, 0, N - 1);
        }
        // The start value lies far above the largest possible texel error, 4 * 255 * 255 = 260100.
        // Ties keep the lower index, and a whole block's sum still fits an int.
        int best = 1 << 30, bestK = lo;
        for (int k = lo; k <= hi; ++k) {
            int err = 0;
            for (int c = 0; c < channels; ++c) {
                const int d = texels[i * 4 + first + c] - palette[k][c];
                err += d * d;
            }
            if (err < best) {
                best = err;
                bestK = k;
            }
        }
        indices[i] = bestK;
        total += best;
    }
    return total;
}

// Least-squares endpoints for fixed indices; false when the indices do not
// span a line.
template <int N>
bool RefineEndpoints(const uint8_t* texels, int first, int channels, const int* indices, const int (&weights)[N],
                     Vec4& lo, Vec4& hi) {
    // Models each texel as a * lo + w * hi with a + w = 1 and solves the 2x2 normal equations per
    // channel. The sums aa, ab and bb depend on the indices alone, so all channels share them.
    // Results go to elements 0 and up of lo and hi, whatever `first` is.
    float aa = 0, ab = 0, bb = 0;
    Vec4 ax{}, bx{};
    for (int i = 0; i < 16; ++i) {
        const float w = weights[indices[i]] / 64.f;
        const float a = 1.f - w;
        aa += a * a;
        ab += a * w;
        bb += w * w;
        for (int c = 0; c < channels; ++c) {
            ax[c] += a * texels[i * 4 + first + c];
            bx[c] += w * texels[i * 4 + first + c];
        }
    }
    const float det = aa * bb - ab * ab;
    // If every texel uses index 0, then aa = 16 and ab = bb = 0, so the determinant is 0 and the
    // far endpoint is undetermined. The caller then keeps what it has.
    if (std::fabs(det) < 1e-6f) return false;
    for (int c = 0; c < channels; ++c) {
        lo[c] = std::clamp((ax[c] * bb - bx[c] * ab) / det, 0.f, 255.f);
        hi[c] = std::clamp((bx[c] * aa - ax[c] * ab) / det, 0.f, 255.f);
    }
    return true;
}

// Each endpoint channel is rebuilt as (q << 1) | p, with one low bit p shared by all four channels
// of that endpoint.
struct Mode6 {
    int q0[4], q1[4];  // 7-bit endpoints
    int p0, p1;
    int indices[16];
    int error;
};

// Tries all four pairs of shared low bits, since the better parity depends on all channels
// together. An endpoint value of 101 is exact with p = 1 (q = 50) but becomes 102 with p = 0 (q =
// 51). `best` is replaced on a strict improvement, so its error must be set before the first call.
void QuantiseMode6(const uint8_t* texels, const Vec4& lo, const Vec4& hi, Mode6& best) {
    for (int p0 = 0; p0 < 2; ++p0) {
        for (int p1 = 0; p1 < 2; ++p1) {
            Mode6 m;
            int e0[4], e1[4];
            for (int c = 0; c < 4; ++c) {
                m.q0[c] = std::clamp(static_cast<int>(std::lround((lo[c] - p0) / 2.f)), 0, 127);
                m.q1[c] = std::clamp(static_cast<int>(std::lround((hi[c] - p1) / 2.f)), 0, 127);
                e0[c] = (m.q0[c] << 1) | p0;
                e1[c] = (m.q1[c] << 1) | p1;
            }
            m.p0 = p0;
            m.p1 = p1;
            m.error = AssignIndices(texels, 0, 4, e0, e1, kWeights4, m.indices);
            if (m.error < best.error) best = m;
        }
    }
}

Mode6 EncodeMode6(const uint8_t* texels) {
    Vec4 lo{}, hi{};
    FitLine(texels, 4, lo, hi);
    Mode6 best;
    best.error = 1 << 30;
    QuantiseMode6(texels, lo, hi, best);
    // Refits to the best indices so far. A worse refit does no harm, because QuantiseMode6 leaves
    // `best` alone unless the error drops.
    for (int iter = 0; iter < 2 && best.error > 0; ++iter) {
        if (!RefineEndpoints(texels, 0, 4, best.indices, kWeights4, lo, hi)) break;
        QuantiseMode6(texels, lo, hi, best);
    }
    return best;
}

// Takes the block by value because it may reorder it. An index of 9 becomes 6 once the endpoints,
// along with their low bits, are swapped.
void WriteMode6(Mode6 m, uint8_t* block) {
    // The first index is stored without its top bit, so it must be below 8.
    if (m.indices[0] >= 8) {
        std::swap(m.q0, m.q1);
        std::swap(m.p0, m.p1);
        for (int& i : m.indices) i = 15 - i;
    }
    BitWriter w;
    // Six zero bits and then a one mark mode 6. The fields add up to 7 + 56 + 2 + 3 + 60 = 128
    // bits.
    w.Put(1u << 6, 7);
    for (int c = 0; c < 4; ++c) {
        w.Put(static_cast<uint32_t>(m.q0[c]), 7);
        w.Put(static_cast<uint32_t>(m.q1[c]), 7);
    }
    w.Put(static_cast<uint32_t>(m.p0), 1);
    w.Put(static_cast<uint32_t>(m.p1), 1);
    w.Put(static_cast<uint32_t>(m.indices[0]), 3);
    for (int i = 1; i < 16; ++i) w.Put(static_cast<uint32_t>(m.indices[i]), 4);
    w.CopyTo(block);
}

struct Mode5 {
    int q0[3], q1[3];  // 7-bit colour endpoints
    int a0, a1;        // 8-bit alpha endpoints
    int colourIndices[16];
    int alphaIndices[16];
    int error;
};

// Repeats the top bit at the bottom so that the full range is reached: 0 gives 0, 64 gives 129 and
// 127 gives 255.
int Expand7(int q) { return (q << 1) | (q >> 6); }

int QuantiseMode5Colour(const uint8_t* texels, const Vec4& lo, const Vec4& hi, Mode5& m) {
    int e0[4], e1[4];
    for (int c = 0; c < 3; ++c) {
        m.q0[c] = std::clamp(static_cast<int>(std::lround(lo[c] * 127.f / 255.f)), 0, 127);
        m.q1[c] = std::clamp(static_cast<int>(std::lround(hi[c] * 127.f / 255.f)), 0, 127);
        e0[c] = Expand7(m.q0[c]);
        e1[c] = Expand7(m.q1[c]);
    }
    return AssignIndices(texels, 0, 3, e0, e1, kWeights2, m.colourIndices);
}

int QuantiseMode5Alpha(const uint8_t* texels, float lo, float hi, Mode5& m) {
    m.a0 = std::clamp(static_cast<int>(std::lround(lo)), 0, 255);
    m.a1 = std::clamp(static_cast<int>(std::lround(hi)), 0, 255);
    // One channel is fitted, so alpha sits in element 0 here, while the texels are read from
    // offset 3.
    const int e0[4] = {m.a0}, e1[4] = {m.a1};
    return AssignIndices(texels, 3, 1, e0, e1, kWeights2, m.alphaIndices);
}

// Colour and alpha are fitted one after the other with their own endpoints and indices. Their
// squared errors add up to a total that compares directly with mode 6's error over four channels.
Mode5 EncodeMode5(const uint8_t* texels) {
    Mode5 m;
    Vec4 lo{}, hi{};
    FitLine(texels, 3, lo, hi);
    int colourError = QuantiseMode5Colour(texels, lo, hi, m);
    for (int iter = 0; iter < 2 && colourError > 0; ++iter) {
        // The quantisers overwrite their output even when the result is worse, so each refit goes
        // to a copy and is taken over only when it lowers the error.
        Mode5 trial = m;
        if (!RefineEndpoints(texels, 0, 3, m.colourIndices, kWeights2, lo, hi)) break;
        const int e = QuantiseMode5Colour(texels, lo, hi, trial);
        if (e >= colourError) break;
        colourError = e;
        std::memcpy(m.q0, trial.q0, sizeof(m.q0));
        std::memcpy(m.q1, trial.q1, sizeof(m.q1));
        std::memcpy(m.colourIndices, trial.colourIndices, sizeof(m.colourIndices));
    }
    // A single channel needs no axis fit: its smallest and largest values are the ends of the
    // line.
    int amin = 255, amax = 0;
    for (int i = 0; i < 16; ++i) {
        amin = std::min<int>(amin, texels[i * 4 + 3]);
        amax = std::max<int>(amax, texels[i * 4 + 3]);
    }
    int alphaError = QuantiseMode5Alpha(texels, static_cast<float>(amin), static_cast<float>(amax), m);
    for (int iter = 0; iter < 2 && alphaError > 0; ++iter) {
        Vec4 alo{}, ahi{};
        Mode5 trial = m;
        if (!RefineEndpoints(texels, 3, 1, m.alphaIndices, kWeights2, alo, ahi)) break;
        const int e = QuantiseMode5Alpha(texels, alo[0], ahi[0], trial);
        if (e >= alphaError) break;
        alphaError = e;
        m.a0 = trial.a0;
        m.a1 = trial.a1;
        std::memcpy(m.alphaIndices, trial.alphaIndices, sizeof(m.alphaIndices));
    }
    m.error = colourError + alphaError;
    return m;
}

void WriteMode5(Mode5 m, uint8_t* block) {
    // The first index of each set is stored in one bit, so it must be 0 or 1. The two sets have
    // separate endpoints and are mirrored independently; an index of 2 becomes 1.
    if (m.colourIndices[0] >= 2) {
        std::swap(m.q0, m.q1);
        for (int& i : m.colourIndices) i = 3 - i;
    }
    if (m.alphaIndices[0] >= 2) {
        std::swap(m.a0, m.a1);
        for (int& i : m.alphaIndices) i = 3 - i;
    }
    BitWriter w;
    w.Put(1u << 5, 6);
    w.Put(0, 2);  // no channel rotation
    for (int c = 0; c < 3; ++c) {
        w.Put(static_cast<uint32_t>(m.q0[c]), 7);
        w.Put(static_cast<uint32_t>(m.q1[c]), 7);
    }
    w.Put(static_cast<uint32_t>(m.a0), 8);
    w.Put(static_cast<uint32_t>(m.a1), 8);
    w.Put(static_cast<uint32_t>(m.colourIndices[0]), 1);
    for (int i = 1; i < 16; ++i) w.Put(static_cast<uint32_t>(m.colourIndices[i]), 2);
    w.Put(static_cast<uint32_t>(m.alphaIndices[0]), 1);
    for (int i = 1; i < 16; ++i) w.Put(static_cast<uint32_t>(m.alphaIndices[i]), 2);
    w.CopyTo(block);
}

}  // namespace

void EncodeBC7Block(const uint8_t texels[64], uint8_t block[16]) {
    const Mode6 m6 = EncodeMode6(texels);
    uint8_t amin = 255, amax = 0;
    for (int i = 0; i < 16; ++i) {
        amin = std::min(amin, texels[i * 4 + 3]);
        amax = std::max(amax, texels[i * 4 + 3]);
    }
    // With constant alpha, or a mode 6 block that is already exact, mode 5 is not tried. On equal
    // errors mode 6 stays.
    if (amin != amax && m6.error > 0) {
        const Mode5 m5 = EncodeMode5(texels);
        if (m5.error < m6.error) {
            WriteMode5(m5, block);
            return;
        }
    }
    WriteMode6(m6, block);
}

// The position of the lowest set bit names the mode, so bits below it must be zero: 0x41 has bit 6
// set but is refused. A refusal leaves `texels` unwritten.
bool DecodeBC7Block(const uint8_t block[16], uint8_t texels[64]) {
    BitReader r(block);
    if (block[0] & 0x40) {
        if (r.Get(7) != 0x40) return false;
        int e0[4], e1[4];
        for (int c = 0; c < 4; ++c) {
            e0[c] = static_cast<int>(r.Get(7)) << 1;
            e1[c] = static_cast<int>(r.Get(7)) << 1;
        }
        const int p0 = static_cast<int>(r.Get(1)), p1 = static_cast<int>(r.Get(1));
        // The shared low bits are stored after all the endpoint channels, so they can be merged
        // only now.
        for (int c = 0; c < 4; ++c) {
            e0[c] |= p0;
            e1[c] |= p1;
        }
        for (int i = 0; i < 16; ++i) {
            const int index = static_cast<int>(r.Get(i == 0 ? 3 : 4));
            for (int c = 0; c < 4; ++c) texels[i * 4 + c] = static_cast<uint8_t>(Interpolate(e0[c], e1[c], kWeights4[index]));
        }
        return true;
    }
    if ((block[0] & 0x3f) != 0x20) return false;
    r.Get(6);
    const uint32_t rotation = r.Get(2);
    int e0[4], e1[4];
    for (int c = 0; c < 3; ++c) {
        e0[c] = Expand7(static_cast<int>(r.Get(7)));
        e1[c] = Expand7(static_cast<int>(r.Get(7)));
    }
    e0[3] = static_cast<int>(r.Get(8));
    e1[3] = static_cast<int>(r.Get(8));
    int colour[16], alpha[16];
    for (int i = 0; i < 16; ++i) colour[i] = static_cast<int>(r.Get(i == 0 ? 1 : 2));
    for (int i = 0; i < 16; ++i) alpha[i] = static_cast<int>(r.Get(i == 0 ? 1 : 2));
    for (int i = 0; i < 16; ++i) {
        uint8_t* t = texels + i * 4;
        for (int c = 0; c < 3; ++c) t[c] = static_cast<uint8_t>(Interpolate(e0[c], e1[c], kWeights2[colour[i]]));
        t[3] = static_cast<uint8_t>(Interpolate(e0[3], e1[3], kWeights2[alpha[i]]));
        // Rotation 1, 2 or 3 means alpha was exchanged with red, green or blue. The swap comes
        // after interpolation, because the separate indices belong to the stored channels.
        // WriteMode5 writes 0.
        if (rotation != 0) std::swap(t[3], t[rotation - 1]);
    }
    return true;
}

std::vector<uint8_t> EncodeBC7Level(const uint8_t* rgba, uint32_t width, uint32_t height) {
    return detail::EncodeBlocks4x4(rgba, width, height, [](const uint8_t* texels, uint8_t* block) {
        EncodeBC7Block(texels, block);
    });
}

}  // namespace zorv::asset
