/*
 * Turns a light's matrix into clip planes and sifts the casters' world boxes against them, giving
 * the indices of those that may reach the map. Boxes lie in one float column per coordinate, so a
 * plane is tested against a whole group with a few vector operations. Resize comes first, then the
 * boxes are filled in, then KeepBoxesInsidePlanes runs an eight-lane loop where the CPU has AVX2
 * and a four-lane one elsewhere. Both loops load whole groups even at the end of the list, so they
 * depend on the padding Resize adds.
 */
#include "rhi/private/renderer/ShadowCasterCulling.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace zorv::rhi {

// A point is inside when lo.x * w <= x <= hi.x * w in clip space, likewise for y, and 0 <= z <= w.
// Each inequality moved to one side is a sum of matrix rows that is not negative inside, so the
// normals point inwards. With the identity matrix and lo.x = -1 the first plane is (1, 0, 0, 1),
// that is x + 1 >= 0.
std::array<glm::vec4, 6> CasterClipPlanes(const glm::mat4& m, const glm::vec2& lo, const glm::vec2& hi) {
    // glm indexes by column first, so a row is gathered across the four columns.
    auto row = [&m](int i) { return glm::vec4(m[0][i], m[1][i], m[2][i], m[3][i]); };
    std::array<glm::vec4, 6> planes{row(0) - lo.x * row(3), hi.x * row(3) - row(0), row(1) - lo.y * row(3),
                                    hi.y * row(3) - row(1), row(2),                 row(3) - row(2)};
    for (glm::vec4& p : planes) {
        const float length = glm::length(glm::vec3(p));
        // All four components are scaled, so the plane stays where it was and w becomes a
        // distance: (2, 0, 0, 4) turns into (1, 0, 0, 2). A normal of almost no length is left
        // alone, as dividing by it would blow up.
        if (length > 0.0001f) p /= length;
    }
    return planes;
}

void CasterBoxColumns::Resize(size_t boxes) {
    count = boxes;
    // Rounds up to a multiple of eight: 5 boxes take 8 lanes, 8 take 8, and none take none.
    const size_t padded = (boxes + 7) & ~size_t(7);
    // Set writes every box; only the padding lanes need clearing.
    for (std::vector<float>* column : {&centreX, &centreY, &centreZ, &extentX, &extentY, &extentZ}) {
        column->resize(padded);
        std::fill(column->begin() + static_cast<std::ptrdiff_t>(boxes), column->end(), 0.0f);
    }
}

// Copies to the same positions, it does not append: box k must mean the same caster in both sets,
// and both must already be sized to hold `end`.
void CasterBoxColumns::CopyRange(const CasterBoxColumns& from, size_t begin, size_t end) {
    const auto b = static_cast<std::ptrdiff_t>(begin), e = static_cast<std::ptrdiff_t>(end);
    std::copy(from.centreX.begin() + b, from.centreX.begin() + e, centreX.begin() + b);
    std::copy(from.centreY.begin() + b, from.centreY.begin() + e, centreY.begin() + b);
    std::copy(from.centreZ.begin() + b, from.centreZ.begin() + e, centreZ.begin() + b);
    std::copy(from.extentX.begin() + b, from.extentX.begin() + e, extentX.begin() + b);
    std::copy(from.extentY.begin() + b, from.extentY.begin() + e, extentY.begin() + b);
    std::copy(from.extentZ.begin() + b, from.extentZ.begin() + e, extentZ.begin() + b);
}

void SetFourBoxesInWorld(CasterBoxColumns& boxes, size_t k, const glm::mat4* const (&worlds)[4], const glm::vec3& lo,
                         const glm::vec3& hi) {
#if defined(__x86_64__)
    // The operations and their order are CasterBoxInWorld's (glm's matrix times
    // vector), so both give the same floats.
    const glm::vec3 mid = (lo + hi) * 0.5f;
    // The four boxes share one local box, so its centre and half extents are spread over the lanes
    // once.
    const glm::vec3 half = (hi - lo) * 0.5f;
    const __m128 cx = _mm_set1_ps(mid.x), cy = _mm_set1_ps(mid.y), cz = _mm_set1_ps(mid.z);
    const __m128 hx = _mm_set1_ps(half.x), hy = _mm_set1_ps(half.y), hz = _mm_set1_ps(half.z);
    // Clears the sign bit, which gives the absolute value of a float.
    const __m128 magnitude = _mm_castsi128_ps(_mm_set1_epi32(0x7fffffff));
    __m128 centre[4], extent[4];
    for (int j = 0; j < 4; ++j) {
        const float* m = &(*worlds[j])[0][0];
        const __m128 m0 = _mm_loadu_ps(m), m1 = _mm_loadu_ps(m + 4), m2 = _mm_loadu_ps(m + 8), m3 = _mm_loadu_ps(m + 12);
        // The centre is a point with w = 1, so the translation column m3 is added without a
        // multiply.
        centre[j] = _mm_add_ps(_mm_add_ps(_mm_mul_ps(m0, cx), _mm_mul_ps(m1, cy)), _mm_add_ps(_mm_mul_ps(m2, cz), m3));
        // Absolute values give the box that still encloses the rotated one. A quarter turn about z
        // takes half extents (1, 2, 3) to (2, 1, 3), where signed terms could cancel out.
        extent[j] = _mm_add_ps(_mm_add_ps(_mm_mul_ps(_mm_and_ps(m0, magnitude), hx), _mm_mul_ps(_mm_and_ps(m1, magnitude), hy)),
                               _mm_mul_ps(_mm_and_ps(m2, magnitude), hz));
    }
    // Until here a register holds x, y, z, w of one box; transposed, it holds one coordinate of
    // all four, which is what a column stores. The fourth register, the w values, is not needed.
    _MM_TRANSPOSE4_PS(centre[0], centre[1], centre[2], centre[3]);
    _MM_TRANSPOSE4_PS(extent[0], extent[1], extent[2], extent[3]);
    _mm_storeu_ps(&boxes.centreX[k], centre[0]);
    _mm_storeu_ps(&boxes.centreY[k], centre[1]);
    _mm_storeu_ps(&boxes.centreZ[k], centre[2]);
    _mm_storeu_ps(&boxes.extentX[k], extent[0]);
    _mm_storeu_ps(&boxes.extentY[k], extent[1]);
    _mm_storeu_ps(&boxes.extentZ[k], extent[2]);
#else
    for (size_t j = 0; j < 4; ++j) boxes.Set(k + j, CasterBoxInWorld(*worlds[j], lo, hi));
#endif
}

namespace {

// Four lanes of floats, in the compiler's vector extension (GCC and Clang).
using Float4 = float __attribute__((vector_size(16)));
using Mask4 = int __attribute__((vector_size(16)));

// A copy asks nothing of the alignment of `p`, which a cast to Float4* would.
Float4 Load4(const float* p) {
    Float4 v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

Float4 Splat(float f) { return Float4{f, f, f, f}; }

// The test for a plane count known at compile time, so the plane loop unrolls
// and its constants stay in registers.
template <int N>
uint32_t KeepInside(const CasterBoxColumns& boxes, const std::array<glm::vec4, 6>& planes, uint32_t* out) {
    Float4 nx[6], ny[6], nz[6], nw[6], ax[6], ay[6], az[6];
    for (int i = 0; i < N; ++i) {
        nx[i] = Splat(planes[i].x);
        ny[i] = Splat(planes[i].y);
        nz[i] = Splat(planes[i].z);
        nw[i] = Splat(planes[i].w);
        ax[i] = Splat(std::abs(planes[i].x));
        ay[i] = Splat(std::abs(planes[i].y));
        az[i] = Splat(std::abs(planes[i].z));
    }
    const Float4 zero = Splat(0.0f);
    uint32_t written = 0;
    for (size_t k = 0; k < boxes.count; k += 4) {
        const Float4 cx = Load4(&boxes.centreX[k]), cy = Load4(&boxes.centreY[k]), cz = Load4(&boxes.centreZ[k]);
        const Float4 ex = Load4(&boxes.extentX[k]), ey = Load4(&boxes.extentY[k]), ez = Load4(&boxes.extentZ[k]);
        // A comparison sets a lane to -1 where it holds and to 0 elsewhere, so or-ing over the
        // planes marks the boxes that are wholly behind at least one. With no planes nothing is
        // marked and all boxes are kept.
        Mask4 outside{0, 0, 0, 0};
        for (int i = 0; i < N; ++i) {
            // How far the box extends along the normal from its centre. For the plane x >= 0, a
            // centre at -3 with extent 2 gives -1 and is out; with extent 4 it gives 1 and stays.
            // A box that just touches gives 0 and stays.
            const Float4 reach = ax[i] * ex + ay[i] * ey + az[i] * ez;
            outside |= (nx[i] * cx + ny[i] * cy + nz[i] * cz + reach + nw[i]) < zero;
        }
        // The last group may hold fewer than four real boxes; the padding lanes must not reach
        // `out`.
        const size_t lanes = std::min<size_t>(4, boxes.count - k);
        // Most groups are wholly kept or wholly out: no count chained lane by lane.
        if (lanes == 4 && (outside[0] | outside[1] | outside[2] | outside[3]) == 0) {
            for (uint32_t j = 0; j < 4; ++j) out[written + j] = static_cast<uint32_t>(k) + j;
            written += 4;
            continue;
        }
        if (lanes == 4 && (outside[0] & outside[1] & outside[2] & outside[3]) != 0) continue;
        for (size_t j = 0; j < lanes; ++j) {
            // Stores every index but moves on only past a kept one, which avoids a branch per box.
            // At k = 4 with only the second lane out, 5 is overwritten by 6, leaving 4, 6, 7.
            // `written` never exceeds k + j, so the store stays within boxes.count entries.
            out[written] = static_cast<uint32_t>(k + j);
            written += outside[j] == 0 ? 1u : 0u;
        }
    }
    return written;
}

#if defined(__x86_64__)
// The same test eight boxes at a time where the CPU has AVX2: the same
// operations in the same order, so the same boxes are kept.
template <int N>
__attribute__((target("avx2"))) uint32_t KeepInsideEight(const CasterBoxColumns& boxes,
                                                         const std::array<glm::vec4, 6>& planes, uint32_t* out) {
    __m256 nx[6], ny[6], nz[6], nw[6], ax[6], ay[6], az[6];
    for (int i = 0; i < N; ++i) {
        nx[i] = _mm256_set1_ps(planes[i].x);
        ny[i] = _mm256_set1_ps(planes[i].y);
        nz[i] = _mm256_set1_ps(planes[i].z);
        nw[i] = _mm256_set1_ps(planes[i].w);
        ax[i] = _mm256_set1_ps(std::abs(planes[i].x));
        ay[i] = _mm256_set1_ps(std::abs(planes[i].y));
        az[i] = _mm256_set1_ps(std::abs(planes[i].z));
    }
    const __m256 zero = _mm256_setzero_ps();
    const size_t count = boxes.count;
    uint32_t written = 0;
    // For 13 boxes the columns hold 16 floats, so the second load, from 8, stays inside them and
    // only 5 of its lanes count.
    for (size_t k = 0; k < count; k += 8) {
        const __m256 cx = _mm256_loadu_ps(&boxes.centreX[k]), cy = _mm256_loadu_ps(&boxes.centreY[k]),
                     cz = _mm256_loadu_ps(&boxes.centreZ[k]);
        const __m256 ex = _mm256_loadu_ps(&boxes.extentX[k]), ey = _mm256_loadu_ps(&boxes.extentY[k]),
                     ez = _mm256_loadu_ps(&boxes.extentZ[k]);
        __m256 outside = zero;
        for (int i = 0; i < N; ++i) {
            const __m256 reach =
                _mm256_add_ps(_mm256_add_ps(_mm256_mul_ps(ax[i], ex), _mm256_mul_ps(ay[i], ey)), _mm256_mul_ps(az[i], ez));
            const __m256 along =
                _mm256_add_ps(_mm256_add_ps(_mm256_mul_ps(nx[i], cx), _mm256_mul_ps(ny[i], cy)), _mm256_mul_ps(nz[i], cz));
            // An ordered compare is false for NaN, as the plain < of the four-lane loop is, so a
            // NaN does not mark a box as out.
            outside = _mm256_or_ps(outside, _mm256_cmp_ps(_mm256_add_ps(_mm256_add_ps(along, reach), nw[i]), zero, _CMP_LT_OQ));
        }
        const size_t lanes = std::min<size_t>(8, count - k);
        // Takes the sign bit of each lane, so bit j is set when box k + j is out.
        const unsigned bits = static_cast<unsigned>(_mm256_movemask_ps(outside));
        if (lanes == 8 && bits == 0) {
            for (uint32_t j = 0; j < 8; ++j) out[written + j] = static_cast<uint32_t>(k) + j;
            written += 8;
            continue;
        }
        if (lanes == 8 && bits == 0xffu) continue;
        for (size_t j = 0; j < lanes; ++j) {
            out[written] = static_cast<uint32_t>(k + j);
            written += ((bits >> j) & 1u) == 0 ? 1u : 0u;
        }
    }
    return written;
}

bool HasAvx2() {
    // Has to be asked before KeepInsideEight runs, as a CPU without AVX2 cannot execute its
    // instructions. The answer is kept after the first call.
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}
#endif

// Calls `test` with the plane count as a compile-time constant.
template <typename Test>
uint32_t WithPlaneCount(int planeCount, Test&& test) {
    // There are six planes to read, so a larger count is cut to 6 and a negative one becomes 0,
    // which keeps every box.
    switch (std::clamp(planeCount, 0, 6)) {
        case 0: return test(std::integral_constant<int, 0>{});
        case 1: return test(std::integral_constant<int, 1>{});
        case 2: return test(std::integral_constant<int, 2>{});
        case 3: return test(std::integral_constant<int, 3>{});
        case 4: return test(std::integral_constant<int, 4>{});
        case 5: return test(std::integral_constant<int, 5>{});
        default: return test(std::integral_constant<int, 6>{});
    }
}

}  // namespace

// In the order CasterClipPlanes gives, a count of 4 tests the sides alone and 5 leaves out the
// last plane.
uint32_t KeepBoxesInsidePlanes(const CasterBoxColumns& boxes, const std::array<glm::vec4, 6>& planes, int planeCount,
                               uint32_t* out) {
#if defined(__x86_64__)
    if (HasAvx2()) {
        // The count travels in the type of `n`, so it can serve as a template argument.
        return WithPlaneCount(planeCount, [&](auto n) { return KeepInsideEight<decltype(n)::value>(boxes, planes, out); });
    }
#endif
    return WithPlaneCount(planeCount, [&](auto n) { return KeepInside<decltype(n)::value>(boxes, planes, out); });
}

}  // namespace zorv::rhi
