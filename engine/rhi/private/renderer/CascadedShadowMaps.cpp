/*
 * Fits the sun's shadow boxes to slices of the camera frustum. Initialize fixes the split
 * distances; ComputeCascadeMatrix then reads them to rebuild one slice's frustum, carry its
 * corners into light space and store an orthographic light matrix, so Initialize has to run first.
 * MakeShadowCamera turns the frame's matrices into the description those slices are built from,
 * and CascadeSelectionValues hands the same splits on for choosing a cascade by view depth.
 */
#include "rhi/private/renderer/CascadedShadowMaps.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <glm/gtc/matrix_transform.hpp>

namespace zorv::rhi {

namespace {

constexpr float kSplitNear = 0.1f;
constexpr float kSplitFar = 1000.0f;
constexpr float kSplitLambda = 0.5f;

// A perspective matrix has 0 at [3][3], where an orthographic one has 1; the second test keeps
// CameraFovY from dividing by a vanishing scale.
bool IsPerspective(const glm::mat4& p) { return p[3][3] == 0.0f && std::fabs(p[1][1]) > 0.0001f; }

}  // namespace

void CascadedShadowMaps::Initialize(const CascadedShadowSettings& settings) {
    resolution = settings.resolution;
    cascadeCount = std::clamp<uint32_t>(settings.cascadeCount, 1, kMaxCascades);
    splits = ComputeSplits(kSplitNear, kSplitFar, cascadeCount, kSplitLambda);
}

std::array<float, kMaxCascades> CascadedShadowMaps::ComputeSplits(float nearPlane, float farPlane, uint32_t count,
                                                                  float lambda) {
    std::array<float, kMaxCascades> out{};
    const uint32_t n = std::min(count, kMaxCascades);
    for (uint32_t i = 1; i <= n; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(n);
        const float logarithmic = nearPlane * std::pow(farPlane / nearPlane, t);
        const float uniform = nearPlane + (farPlane - nearPlane) * t;
        // Blends logarithmic and even spacing. With planes 0.1 and 1000, four cascades and lambda
        // 0.5, the first split is half of 1 plus half of 250.075, about 125.5, and the last is
        // 1000. Entries past n stay 0, and a count of 0 skips the loop and its division.
        out[i - 1] = lambda * logarithmic + (1.0f - lambda) * uniform;
    }
    return out;
}

std::array<glm::vec3, 8> ComputeFrustumCornersWS(const glm::mat4& viewProjection) {
    const glm::mat4 inv = glm::inverse(viewProjection);
    const glm::vec2 xy[4] = {{-1.0f, -1.0f}, {1.0f, -1.0f}, {1.0f, 1.0f}, {-1.0f, 1.0f}};
    std::array<glm::vec3, 8> corners{};
    for (int z = 0; z < 2; ++z) {
        for (int i = 0; i < 4; ++i) {
            const glm::vec4 p = inv * glm::vec4(xy[i], static_cast<float>(z), 1.0f);
            corners[z * 4 + i] = glm::vec3(p) / p.w;
        }
    }
    return corners;
}

glm::mat4 CascadedShadowMaps::ComputeCascadeMatrix(const glm::vec3& lightDirection, uint32_t cascade,
                                                   const ShadowCameraDesc& camera) {
    if (cascade >= cascadeCount) return glm::mat4(1.0f);
    const float sliceNear = cascade == 0 ? camera.nearPlane : splits[cascade - 1];
    const float sliceFar = splits[cascade];
    const glm::mat4 slice = glm::perspectiveLH_ZO(glm::radians(camera.fovYDegrees), camera.aspect, sliceNear, sliceFar);
    const std::array<glm::vec3, 8> corners = ComputeFrustumCornersWS(slice * camera.view);

    glm::vec3 centre(0.0f);
    for (const glm::vec3& c : corners) centre += c;
    centre /= 8.0f;

    const glm::vec3 d = glm::normalize(lightDirection);
    // A sun close to vertical would be parallel to the usual up vector and leave lookAtLH without
    // a side axis, so Z takes over.
    const glm::vec3 up = std::fabs(d.y) > 0.99f ? glm::vec3(0.0f, 0.0f, 1.0f) : glm::vec3(0.0f, 1.0f, 0.0f);
    const glm::mat4 lightView = glm::lookAtLH(centre + 100.0f * d, centre, up);

    glm::vec3 lo(std::numeric_limits<float>::max()), hi(std::numeric_limits<float>::lowest());
    for (const glm::vec3& c : corners) {
        const glm::vec3 p = glm::vec3(lightView * glm::vec4(c, 1.0f));
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    // Casters between the slice and the sun still land in the map.
    const float minZ = lo.z - 2.0f * (hi.z - lo.z);
    // Light-space depth grows away from the sun, so the near side alone is stretched: depths 80 to
    // 120 give a box from 0 to 120.
    const glm::mat4 lightProjection = glm::orthoLH_ZO(lo.x, hi.x, lo.y, hi.y, minZ, hi.z);
    matrices[cascade] = lightProjection * lightView;
    return matrices[cascade];
}

float CameraFovY(const glm::mat4& projection) {
    // [1][1] is 1 / tan(fov / 2), negative when the projection flips Y, hence the absolute value.
    if (IsPerspective(projection)) return 2.0f * std::atan(1.0f / std::fabs(projection[1][1]));
    return 1.0471976f;
}

ShadowCameraDesc MakeShadowCamera(const glm::mat4& view, const glm::mat4& projection, const glm::mat4& viewProjection,
                                  uint32_t displayWidth, uint32_t displayHeight) {
    ShadowCameraDesc desc;
    desc.projection = projection;
    desc.nearPlane = 0.1f;
    desc.farPlane = 500.0f;
    desc.fovYDegrees = CameraFovY(projection) * 57.29578f;
    const bool perspective = IsPerspective(projection);
    if (perspective && projection[0][0] > 0.0001f) {
        desc.aspect = std::fabs(projection[1][1]) / projection[0][0];
    } else if (displayHeight != 0) {
        desc.aspect = static_cast<float>(displayWidth) / static_cast<float>(displayHeight);
    } else {
        desc.aspect = 1.0f;
    }
    if (perspective) {
        desc.view = view;
    } else {
        const float t = std::tan(glm::radians(30.0f));
        glm::mat4 pf(0.0f);
        pf[0][0] = 1.0f / (desc.aspect * t);
        pf[1][1] = -1.0f / t;
        pf[2][2] = 1.0002f;
        pf[2][3] = 1.0f;
        pf[3][2] = -0.10002f;
        // Chosen so that pf, a 60-degree perspective, times this view equals viewProjection: the
        // perspective slices then also fit a camera that has no perspective of its own.
        desc.view = glm::inverse(pf) * viewProjection;
    }
    return desc;
}

glm::vec4 CascadeSelectionValues(const CascadedShadowMaps& cascades) {
    // At least 1, so count - 1 cannot wrap. Two cascades ending at 255 and 1000 give (255, 1000,
    // 1000, 1000).
    const uint32_t count = std::max<uint32_t>(cascades.CascadeCount(), 1);
    glm::vec4 out(0.0f);
    for (uint32_t j = 0; j < 4; ++j) out[static_cast<int>(j)] = cascades.SplitDistance(std::min(j, count - 1));
    return out;
}

}  // namespace zorv::rhi
