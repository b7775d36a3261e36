/*
 * Turns the host-side settings and gathered triangles into the byte blocks and small decisions the
 * path tracer's shaders and dispatches run on. Triangles go through Append first, since the
 * emissive upload copies the running area total it leaves behind. Nothing here touches the device
 * or keeps state of its own; only the caller's list is changed.
 */
#include "rhi/private/renderer/PathTracerTypes.h"

#include <algorithm>
#include <cstring>

namespace zorv::rhi {

bool PTEmissiveList::Append(const glm::vec3& p0, const glm::vec3& p1, const glm::vec3& p2, const glm::vec2& t0,
                            const glm::vec2& t1, const glm::vec2& t2, const glm::vec3& radiance) {
    if (count >= kPTMaxEmissiveTris) return false;
    // The total grows before it is stored, so each cdf.x includes its own triangle: areas 2 and 3
    // store 2 and 5. A full list returns earlier, leaving the total matching the stored triangles.
    totalArea += 0.5f * glm::length(glm::cross(p1 - p0, p2 - p0));
    PTEmissiveTri& t = tris[count++];
    t.v0 = glm::vec4(p0, radiance.r);
    t.v1 = glm::vec4(p1, radiance.g);
    t.v2 = glm::vec4(p2, radiance.b);
    t.cdf = glm::vec4(totalArea, t2.x, t2.y, 0.0f);
    t.uv01 = glm::vec4(t0, t1);
    return true;
}

std::array<uint8_t, kPTLightBufferBytes> BuildPTLightBuffer(const PathTracerSettings& s) {
    std::array<uint8_t, kPTLightBufferBytes> bytes{};
    // Clamped counts keep the copies below inside the fixed arrays.
    const int32_t points = std::clamp<int32_t>(s.pointLightCount, 0, kPTMaxPointLights);
    const int32_t areas = std::clamp<int32_t>(s.areaLightCount, 0, kPTMaxAreaLights);
    const int32_t meta[4] = {points, s.areaLightVisible ? 1 : 0, s.areaLightMis ? 1 : 0, areas};
    std::memcpy(bytes.data(), meta, sizeof(meta));
    // Only the live records: the rest stays zero.
    std::memcpy(bytes.data() + 16, s.areaLights.data(), size_t(areas) * sizeof(PTAreaLight));
    // Point lights start after room for all eight area lights, however many are live: 16 + 8 * 48
    // = 400.
    std::memcpy(bytes.data() + 400, s.pointLights.data(), size_t(points) * sizeof(PTLight));
    return bytes;
}

std::vector<uint8_t> BuildPTEmissiveUpload(const PathTracerSettings& s, const PTEmissiveList& list) {
    const uint32_t count = s.meshLightEnabled ? std::min(list.count, kPTMaxEmissiveTris) : 0u;
    std::vector<uint8_t> bytes(16 + size_t(count) * sizeof(PTEmissiveTri), 0);
    int32_t areaBits = 0;
    // The header is integers, so the float area travels as its raw bits, not a rounded value.
    std::memcpy(&areaBits, &list.totalArea, sizeof(areaBits));
    const int32_t meta[4] = {static_cast<int32_t>(count), s.meshLightMis ? 1 : 0, count > 0 ? areaBits : 0,
                             s.meshLightPattern};
    std::memcpy(bytes.data(), meta, sizeof(meta));
    if (count > 0) std::memcpy(bytes.data() + 16, list.tris.data(), size_t(count) * sizeof(PTEmissiveTri));
    return bytes;
}

bool PTViewProjChanged(const glm::mat4& previous, const glm::mat4& current) {
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            if (!(previous[c][r] == current[c][r])) return true;
    return false;
}

PTDenoisePush PTDenoisePass(const PathTracerSettings& s, uint32_t pass, uint32_t width, uint32_t height,
                            uint32_t sampleCount) {
    PTDenoisePush p;
    p.width = static_cast<int32_t>(width);
    p.height = static_cast<int32_t>(height);
    p.stepSize = 1 << std::min(pass, 2u);
    p.lastPass = pass >= 2 ? 1 : 0;
    // At sampleCount 0 the blend is 1/256; from 255 on it stays 1.
    p.blend = p.lastPass ? std::min(1.0f, (static_cast<float>(sampleCount) + 1.0f) / 256.0f) : 0.0f;
    p.varianceMode = std::clamp(s.denoiseVarianceMode, 0, 2);
    p.fireflyK = std::max(s.denoiseFireflyK, 0.0f);
    return p;
}

uint32_t PTDispatchCount(const PathTracerSettings& s) {
    if (s.adaptiveSensitivity <= 0.0f) return 1;
    return static_cast<uint32_t>(std::max(s.adaptiveMax, 1));
}

}  // namespace zorv::rhi
