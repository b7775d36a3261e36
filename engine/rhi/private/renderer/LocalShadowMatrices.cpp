/*
 * Computes the matrices that shadow maps of spot and point lights are drawn with, and the keys
 * that tell whether a spot light's tile is out of date. Both kinds of light share one projection
 * and differ in field of view and view direction.
 */
#include "rhi/private/renderer/LocalShadowMatrices.h"

#include <cmath>
#include <cstring>

#include <glm/gtc/matrix_transform.hpp>

namespace zorv::rhi {

namespace {

// Left-handed, depth 0 to 1, y flipped for Vulkan.
glm::mat4 LocalProjection(float tanHalfFov, float farPlane) {
    glm::mat4 p(0.0f);
    p[0][0] = 1.0f / tanHalfFov;
    p[1][1] = -1.0f / tanHalfFov;
    // With w set to the view depth, the near plane lands on 0 and farPlane on 1, so farPlane has
    // to lie beyond kLocalShadowNear.
    p[2][2] = farPlane / (farPlane - kLocalShadowNear);
    p[2][3] = 1.0f;
    p[3][2] = -(farPlane * kLocalShadowNear) / (farPlane - kLocalShadowNear);
    return p;
}

uint32_t Bits(float v) {
    uint32_t u = 0;
    std::memcpy(&u, &v, sizeof(u));
    return u;
}

}  // namespace

glm::mat4 ComputeSpotShadowMatrix(const SpotLightComponent& light) {
    // A nearly vertical light would be parallel to the y axis and leave lookAt without a sideways
    // direction, so x becomes up.
    const glm::vec3 up = std::fabs(light.direction.y) > 0.99f ? glm::vec3(1.0f, 0.0f, 0.0f) : glm::vec3(0.0f, 1.0f, 0.0f);
    const glm::mat4 view = glm::lookAtLH(light.position, light.position + light.direction, up);
    // The outer cone angle is a half angle in degrees: 45 gives a tangent of 1, a 90 degree view.
    return LocalProjection(std::tan(glm::radians(light.outerConeAngle)), light.range) * view;
}

std::array<glm::mat4, 6> ComputePointShadowFaceMatrices(const PointLightComponent& light) {
    static const glm::vec3 kForward[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    static const glm::vec3 kUp[6] = {{0, 1, 0}, {0, 1, 0}, {0, 0, -1}, {0, 0, 1}, {0, 1, 0}, {0, 1, 0}};
    // A tangent of 1 is 90 degrees per face, so the six faces meet without gaps.
    const glm::mat4 projection = LocalProjection(1.0f, light.radius);
    std::array<glm::mat4, 6> faces{};
    for (size_t f = 0; f < faces.size(); ++f) {
        faces[f] = projection * glm::lookAtLH(light.position, light.position + kForward[f], kUp[f]);
    }
    return faces;
}

uint64_t HashMix(uint64_t x) {
    x += 0x9e3779b97f4a7c15ull;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
    return x ^ (x >> 31);
}

void HashCombine(uint64_t& seed, uint32_t value) { seed = HashMix(seed ^ value); }

uint64_t HashSpotLightState(const SpotLightComponent& light) {
    uint64_t h = HashMix(Bits(light.position.x) ^ 0xcbf29ce484222325ull);
    for (float v : {light.position.y, light.position.z, light.direction.x, light.direction.y, light.direction.z,
                    light.range, light.innerConeAngle, light.outerConeAngle}) {
        HashCombine(h, Bits(v));
    }
    // Forcing the lowest bit on keeps the key from being 0.
    return h | 1ull;
}

bool ShadowSlotHashes::StoreIfChanged(uint32_t slot, uint64_t hash) {
    if (slot >= kSpotShadowSlots) return true;
    if (m_hashes[slot] == hash) return false;
    m_hashes[slot] = hash;
    return true;
}

}  // namespace zorv::rhi
