#pragma once
// The nine irradiance coefficients of order-2 spherical harmonics the scene
// shaders evaluate per normal, and the sky environment of the frame's sun.

#include <array>

#include <glm/glm.hpp>

namespace zorv::rhi {

using AmbientCoefficients = std::array<glm::vec4, 9>;

// Sky towards +Y, ground towards -Y: only the constant and the y terms are set.
AmbientCoefficients AmbientFromSkyAndGround(const glm::vec3& sky, const glm::vec3& ground);
// The shaders' evaluation, each channel clamped below at 0.
glm::vec3 EvaluateAmbient(const AmbientCoefficients& c, const glm::vec3& n);

struct SkyEnvironment {
    glm::vec3 skyColor{0.0f};
    glm::vec3 groundColor{0.0f};
    float day = 0.0f;
    float night = 0.0f;
    float sunset = 0.0f;
};
// From the y component of the normalised sun direction.
SkyEnvironment SkyEnvironmentForSun(float sunY);

// The renderer's 16-bit float encoding (signed zero below 2^-14, the largest
// finite half for 65536 and above, infinities and NaN; mantissa truncated).
uint16_t FloatToHalf(float value);

}  // namespace zorv::rhi
