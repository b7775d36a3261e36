/*
 * Turns generator draws, point coordinates and key lists into the positions, forces and colours
 * that SpawnVFXParticle and UpdateVFXParticle apply. The random shapes advance the caller's
 * generator, so call order decides their results, while noise, forces and gradients depend on
 * their arguments alone. Degenerate input, such as a zero axis or an empty key list, gets a fixed
 * fallback value instead of a division by zero or a bad index.
 */
#include "effects/VFXMath.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace zorv::rhi {

// Twenty-four bits fit a float exactly, so the largest result, 16777215 / 2^24, stays below 1.
float Rand01(std::mt19937& rng) { return static_cast<float>(rng() >> 8) * 5.9604645e-8f; }

glm::vec3 VfxRandomUnitVector(std::mt19937& rng) {
    for (;;) {
        const float u = 2.0f * Rand01(rng) - 1.0f;
        const float v = 2.0f * Rand01(rng) - 1.0f;
        const float a = u * u + v * v;
        // Pairs outside the unit disc are redrawn, so the number of draws varies. Example: u =
        // 0.6, v = 0 gives a = 0.36, s = 0.8 and the unit vector (0.96, 0, 0.28).
        if (a < 1.0f && a >= 1e-8f) {
            const float s = std::sqrt(1.0f - a);
            return {2.0f * u * s, 2.0f * v * s, 1.0f - 2.0f * a};
        }
    }
}

glm::vec3 VfxRandomPointInShell(std::mt19937& rng, float inner, float outer) {
    float a = std::max(inner, 0.0f), b = std::max(outer, 0.0f);
    if (a > b) std::swap(a, b);
    const glm::vec3 d = VfxRandomUnitVector(rng);
    const float u = Rand01(rng);
    // Interpolating cubes spreads points evenly by volume: radii 1 and 2 with u = 0.5 give
    // cbrt(4.5), about 1.65, not 1.5.
    const float r = std::cbrt(std::max(u * (b * b * b - a * a * a) + a * a * a, 0.0f));
    return d * r;
}

glm::vec3 VfxRandomPointInDisc(std::mt19937& rng, float radius) {
    const float angle = 6.2831855f * Rand01(rng);
    // The square root evens out the density by area: a draw of 0.25 lands at half the radius.
    const float r = std::sqrt(Rand01(rng)) * std::max(radius, 0.0f);
    return {std::cos(angle) * r, 0.0f, std::sin(angle) * r};
}

float VfxHashNoise(const glm::vec3& p, float scale, uint32_t seed, uint32_t component) {
    uint32_t h = 0x811C9DC5u;
    const uint32_t words[5] = {seed, component, std::bit_cast<uint32_t>(scale * p.x),
                               std::bit_cast<uint32_t>(scale * p.y), std::bit_cast<uint32_t>(scale * p.z)};
    for (uint32_t w : words) h = (h ^ w) * 16777619u;
    // Maps the low 24 bits to [-1, 1).
    return static_cast<float>(h & 0xFFFFFFu) * (1.0f / 8388608.0f) - 1.0f;
}

glm::vec3 VfxCurlNoise(const glm::vec3& p, float scale, uint32_t seed) {
    if (scale <= 0.0f) scale = 1.0f;
    constexpr float eps = 0.001f;
    auto d = [&](uint32_t c, const glm::vec3& axis) {
        return (VfxHashNoise(p + eps * axis, scale, seed, c) - VfxHashNoise(p - eps * axis, scale, seed, c)) / 0.002f;
    };
    const glm::vec3 X{1, 0, 0}, Y{0, 1, 0}, Z{0, 0, 1};
    glm::vec3 r{d(1, Y) - d(0, Z), d(2, Z) - d(1, X), d(0, X) - d(2, Y)};
    // Differences over 0.002 can reach 1000, so the vector is scaled by its largest component;
    // direction is kept and each component ends in [-1, 1].
    const float m = std::max({std::fabs(r.x), std::fabs(r.y), std::fabs(r.z), 1.0f});
    if (m > 1.0f) r /= m;
    return r;
}

namespace {
// 1 without a radius; otherwise the linear falloff, 0 at and beyond it.
float Falloff(float distance, float radius) {
    if (radius <= 0.0f) return 1.0f;
    return std::clamp(1.0f - distance / radius, 0.0f, 1.0f);
}
}  // namespace

glm::vec3 VfxAttractForce(const glm::vec3& p, const glm::vec3& target, float strength, float radius) {
    const glm::vec3 d = target - p;
    const float l = glm::length(d);
    if (l < 1e-4f) return glm::vec3(0.0f);
    const float f = Falloff(l, radius);
    if (f <= 0.0f) return glm::vec3(0.0f);
    return (d / l) * f * strength;
}

glm::vec3 VfxVortexForce(const glm::vec3& p, const glm::vec3& axis, const glm::vec3& point, float strength,
                             float radius) {
    const float al = glm::dot(axis, axis);
    if (al < 1e-8f) return glm::vec3(0.0f);
    const glm::vec3 a = axis / std::sqrt(al);
    const glm::vec3 r = p - point;
    // Removing the part along the axis makes the falloff depend on distance from the axis line,
    // not from `point`.
    const glm::vec3 q = r - a * glm::dot(a, r);
    const float l = glm::length(q);
    if (l < 1e-4f) return glm::vec3(0.0f);
    const float f = Falloff(l, radius);
    if (f <= 0.0f) return glm::vec3(0.0f);
    return glm::cross(a, q / l) * f * strength;
}

glm::vec4 VfxSampleColorGradient(const std::vector<float>& times, const std::vector<glm::vec4>& values, float x) {
    const size_t n = std::min(times.size(), values.size());
    if (n == 0) return glm::vec4(1.0f);
    if (n == 1 || x <= times[0]) return values[0];
    if (x >= times[n - 1]) return values[n - 1];
    for (size_t i = 0; i + 1 < n; ++i) {
        if (times[i] <= x && x <= times[i + 1]) {
            const float w = times[i + 1] - times[i];
            const float f = w > 1e-6f ? (x - times[i]) / w : 0.0f;
            return values[i] + (values[i + 1] - values[i]) * f;
        }
    }
    // Reached when x is NaN or the times are not ascending.
    return values[n - 1];
}

float VfxSampleScalarGradient(const std::vector<float>& times, const std::vector<glm::vec4>& values, float x) {
    return VfxSampleColorGradient(times, values, x).x;
}

}  // namespace zorv::rhi
