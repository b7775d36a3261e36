/*
 * Stateless helpers: every result depends only on the arguments, so one frame number always yields
 * the same rays. FrameRays threads a single random state through Rand01 and turns each pair of
 * numbers into a direction, while UpsampleFractions tabulates UpsampleAxis over one tile.
 * GatherEntities stands apart and filters a view's instances into an array the caller owns.
 */
#include "rhi/private/renderer/RadiantMath.h"

#include <algorithm>
#include <cmath>

#include "rhi/FrameView.h"

namespace zorv::rhi::radiant {

namespace {
constexpr float kTwoPi = 6.28318530718f;
}

glm::uvec2 ProbeGrid(uint32_t width, uint32_t height) {
    return {(width + kProbeTile - 1) / kProbeTile, (height + kProbeTile - 1) / kProbeTile};
}

// Zero maps to zero, so a state of 0 would stay there; the XOR in FrameRays keeps frame 0 from
// starting on it.
uint32_t Hash(uint32_t x) {
    x ^= x >> 16;
    x *= 0x7FEB352Du;
    x ^= x >> 15;
    x *= 0x846CA68Bu;
    x ^= x >> 16;
    return x;
}

float Rand01(uint32_t& state) {
    state = Hash(state);
    // 24 bits, so the float is exact and never rounds up to 1.
    return static_cast<float>(state >> 8) * (1.0f / 16777216.0f);
}

// u is the squared radius on the unit disc, lifted to the sphere: u = 0.25 gives r = 0.5 and z =
// 0.866.
glm::vec3 CosineHemisphere(float u, float v) {
    const float r = std::sqrt(u);
    const float phi = kTwoPi * v;
    return {r * std::cos(phi), r * std::sin(phi), std::sqrt(std::max(0.0f, 1.0f - u))};
}

std::array<glm::vec3, kRaysPerProbe> FrameRays(uint32_t frame) {
    // Stratified in u so each frame's eight rays cover the hemisphere from the pole to the horizon.
    std::array<glm::vec3, kRaysPerProbe> rays{};
    uint32_t state = (frame * 83492791u) ^ 2747636419u;
    for (uint32_t i = 0; i < kRaysPerProbe; ++i) {
        // Ray 3 draws u between 0.375 and 0.5.
        const float u = (static_cast<float>(i) + Rand01(state)) / static_cast<float>(kRaysPerProbe);
        const float v = Rand01(state);
        rays[i] = CosineHemisphere(u, v);
    }
    return rays;
}

UpsampleTap UpsampleAxis(uint32_t pixel, uint32_t probes) {
    UpsampleTap tap;
    if (probes == 0) return tap;
    // Probe centres sit at whole coordinates. Pixel 0 gives -0.46875, so base is -1 and both
    // indices clamp to probe 0; pixel 8 gives 0.03125, between probes 0 and 1.
    const float coord = (static_cast<float>(pixel) + 0.5f) / static_cast<float>(kProbeTile) - 0.5f;
    const float base = std::floor(coord);
    tap.f = coord - base;
    const int64_t last = static_cast<int64_t>(probes) - 1;
    tap.i0 = static_cast<uint32_t>(std::clamp<int64_t>(static_cast<int64_t>(base), 0, last));
    tap.i1 = static_cast<uint32_t>(std::clamp<int64_t>(static_cast<int64_t>(base) + 1, 0, last));
    return tap;
}

std::array<float, kProbeTile> UpsampleFractions() {
    std::array<float, kProbeTile> f{};
    // Pixel x and x + 16 share their fraction: the table covers one tile.
    for (uint32_t i = 0; i < kProbeTile; ++i) f[i] = UpsampleAxis(kProbeTile + i, 1u << 16).f;
    return f;
}

uint32_t GatherEntities(const FrameView& view, EntityGpu* out, uint32_t capacity) {
    uint32_t count = 0;
    for (const FrameInstance& inst : view.instances) {
        if (count >= capacity) break;
        if (inst.meshID >= kMaxMeshId) continue;
        const glm::vec3 scale(glm::length(glm::vec3(inst.world[0])), glm::length(glm::vec3(inst.world[1])),
                              glm::length(glm::vec3(inst.world[2])));
        // The negated test also rejects a NaN minimum, and the sum exposes a NaN or infinity on
        // any axis. A skipped instance uses no slot, so records stay contiguous.
        if (!(std::min({scale.x, scale.y, scale.z}) > 1e-6f) || !std::isfinite(scale.x + scale.y + scale.z)) continue;
        EntityGpu& e = out[count++];
        e.invModel = glm::inverse(inst.world);
        e.meshID = glm::uvec4(inst.meshID, 0u, 0u, 0u);
        e.scale = glm::vec4(scale, 0.0f);
        const MaterialParamsComponent* material = view.MaterialOf(inst);
        e.albedo = glm::vec4(material ? glm::vec3(material->baseColor) : glm::vec3(1.0f), 1.0f);
    }
    return count;
}

}  // namespace zorv::rhi::radiant
