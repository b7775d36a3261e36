/*
 * Computes ambient light and sky colours on the CPU. AmbientFromSkyAndGround packs two colours
 * into nine coefficients, EvaluateAmbient reads them back for a direction, SkyEnvironmentForSun
 * blends colours by sun height, and FloatToHalf packs a float into 16 bits.
 */
#include "rhi/private/renderer/AmbientHarmonics.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace zorv::rhi {

namespace {

float Smooth(float x) {
    x = std::clamp(x, 0.0f, 1.0f);
    return 3.0f * x * x - 2.0f * x * x * x;
}

}  // namespace

AmbientCoefficients AmbientFromSkyAndGround(const glm::vec3& sky, const glm::vec3& ground) {
    // Only the constant and the y term are filled, so the result varies with n.y alone.
    AmbientCoefficients c{};
    c[0] = glm::vec4((sky + ground) * 0.5f * 0.886227f, 0.0f);
    c[1] = glm::vec4((sky - ground) * 0.5f * 1.02333f, 0.0f);
    return c;
}

glm::vec3 EvaluateAmbient(const AmbientCoefficients& c, const glm::vec3& n) {
    glm::vec3 r = glm::vec3(c[0]) * 0.886227f + glm::vec3(c[1]) * 1.02333f * n.y + glm::vec3(c[2]) * 1.02333f * n.z +
                  glm::vec3(c[3]) * 1.02333f * n.x + glm::vec3(c[4]) * 0.858086f * n.x * n.y +
                  glm::vec3(c[5]) * 0.858086f * n.y * n.z + glm::vec3(c[6]) * 0.247708f * (3.0f * n.z * n.z - 1.0f) +
                  glm::vec3(c[7]) * 0.858086f * n.x * n.z + glm::vec3(c[8]) * 0.429043f * (n.x * n.x - n.y * n.y);
    // With sky 1 and ground 0, straight up gives about 0.92 but straight down about -0.13, which
    // is cut to 0.
    return glm::max(r, glm::vec3(0.0f));
}

SkyEnvironment SkyEnvironmentForSun(float y) {
    SkyEnvironment e;
    // Day rises from y = -0.1 to 0.3. At y = 0, day is about 0.16, night 0.84 and sunset 0.5.
    e.day = Smooth((y + 0.1f) / 0.4f);
    e.night = 1.0f - e.day;
    e.sunset = (1.0f - Smooth(2.0f * y)) * Smooth((y + 0.1f) / 0.2f);
    e.skyColor = e.night * glm::vec3(0.02f, 0.03f, 0.06f) + e.day * glm::vec3(0.25f, 0.45f, 0.95f) +
                 e.sunset * 0.4f * glm::vec3(0.95f, 0.55f, 0.25f);
    e.groundColor = (0.8f * e.day + 0.2f) * glm::vec3(0.1f, 0.08f, 0.06f);
    return e;
}

uint16_t FloatToHalf(float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    const uint16_t sign = static_cast<uint16_t>((bits >> 16) & 0x8000u);
    const float magnitude = std::fabs(value);
    // NaN, infinity and anything too large become the largest finite half, 65504, with the sign
    // kept.
    if (std::isnan(value) || magnitude >= 65536.0f) return sign | 0x7BFFu;
    if (magnitude < 6.103515625e-05f) return sign;  // 2^-14
    // Moves the exponent bias from 127 to 15: for 1.0, 127 - 112 = 15, giving 0x3C00. The smaller
    // mantissa is cut off, not rounded.
    const uint32_t exponent = ((bits >> 23) & 0xFFu) - 112u;
    const uint32_t mantissa = (bits >> 13) & 0x3FFu;
    return static_cast<uint16_t>(sign | (exponent << 10) | mantissa);
}

}  // namespace zorv::rhi
