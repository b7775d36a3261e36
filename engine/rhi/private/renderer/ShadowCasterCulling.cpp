#include "rhi/private/renderer/ShadowCasterCulling.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace zorv::rhi {

std::array<glm::vec4, 6> CasterClipPlanes(const glm::mat4& m, const glm::vec2& lo, const glm::vec2& hi) {
    auto row = [&m](int i) { return glm::vec4(m[0][i], m[1][i], m[2][i], m[3][i]); };
    std::array<glm::vec4, 6> planes{row(0) - lo.x * row(3), hi.x * row(3) - row(0), row(1) - lo.y * row(3),
                                    hi.y * row(3) - row(1), row(2),                 row(3) - row(2)};
    for (glm::vec4& p : planes) {
        const float length = glm::length(glm::vec3(p));
        if (length > 0.0001f) p /= length;
    }
    return planes;
}

void CasterBoxColumns::Resize(size_t boxes) {
    count = boxes;
    const size_t padded = (boxes + 3) & ~size_t(3);
    // Set writes every box; only the padding lanes need clearing.
    for (std::vector<float>* column : {&centreX, &centreY, &centreZ, &extentX, &extentY, &extentZ}) {
        column->resize(padded);
        std::fill(column->begin() + static_cast<std::ptrdiff_t>(boxes), column->end(), 0.0f);
    }
}

namespace {

// Four lanes of floats, in the compiler's vector extension (GCC and Clang).
using Float4 = float __attribute__((vector_size(16)));
using Mask4 = int __attribute__((vector_size(16)));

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
        Mask4 outside{0, 0, 0, 0};
        for (int i = 0; i < N; ++i) {
            const Float4 reach = ax[i] * ex + ay[i] * ey + az[i] * ez;
            outside |= (nx[i] * cx + ny[i] * cy + nz[i] * cz + reach + nw[i]) < zero;
        }
        const size_t lanes = std::min<size_t>(4, boxes.count - k);
        // Most groups are wholly kept or wholly out: no count chained lane by lane.
        if (lanes == 4 && (outside[0] | outside[1] | outside[2] | outside[3]) == 0) {
            for (uint32_t j = 0; j < 4; ++j) out[written + j] = static_cast<uint32_t>(k) + j;
            written += 4;
            continue;
        }
        if (lanes == 4 && (outside[0] & outside[1] & outside[2] & outside[3]) != 0) continue;
        for (size_t j = 0; j < lanes; ++j) {
            out[written] = static_cast<uint32_t>(k + j);
            written += outside[j] == 0 ? 1u : 0u;
        }
    }
    return written;
}

}  // namespace

uint32_t KeepBoxesInsidePlanes(const CasterBoxColumns& boxes, const std::array<glm::vec4, 6>& planes, int planeCount,
                               uint32_t* out) {
    switch (std::clamp(planeCount, 0, 6)) {
        case 0: return KeepInside<0>(boxes, planes, out);
        case 1: return KeepInside<1>(boxes, planes, out);
        case 2: return KeepInside<2>(boxes, planes, out);
        case 3: return KeepInside<3>(boxes, planes, out);
        case 4: return KeepInside<4>(boxes, planes, out);
        case 5: return KeepInside<5>(boxes, planes, out);
        default: return KeepInside<6>(boxes, planes, out);
    }
}

}  // namespace zorv::rhi
