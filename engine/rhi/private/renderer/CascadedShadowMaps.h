#pragma once
// Cascade fitting of the sun shadows: the split distances along the camera's
// view depth, one light view-projection per camera slice, and the values the
// scene shaders compare a fragment's view depth with to pick its cascade.

#include <array>
#include <cstdint>

#include <glm/glm.hpp>

namespace zorv::rhi {

inline constexpr uint32_t kMaxCascades = 6;
inline constexpr uint32_t kShadowCascadeSlots = 4;

struct CascadedShadowSettings {
    uint32_t resolution = 2048;
    uint32_t cascadeCount = 4;
};

// The camera the cascades are fitted to.
struct ShadowCameraDesc {
    glm::mat4 view{1.0f};
    glm::mat4 projection{1.0f};
    float nearPlane = 0.1f;
    float farPlane = 1000.0f;
    float fovYDegrees = 60.0f;
    float aspect = 16.0f / 9.0f;
};

class CascadedShadowMaps {
public:
    void Initialize(const CascadedShadowSettings& settings);
    static std::array<float, kMaxCascades> ComputeSplits(float nearPlane, float farPlane, uint32_t count, float lambda);
    // Identity (and nothing stored) for an index not below the cascade count.
    glm::mat4 ComputeCascadeMatrix(const glm::vec3& lightDirection, uint32_t cascade, const ShadowCameraDesc& camera);
    float SplitDistance(uint32_t index) const { return index < kMaxCascades ? splits[index] : 0.0f; }
    uint32_t CascadeCount() const { return cascadeCount; }

private:
    uint32_t resolution = 2048;
    uint32_t cascadeCount = 4;
    std::array<float, kMaxCascades> splits{};
    std::array<glm::mat4, kMaxCascades> matrices{};
};

std::array<glm::vec3, 8> ComputeFrustumCornersWS(const glm::mat4& viewProjection);

// The camera's vertical field of view in radians (60 degrees for a projection that is not a perspective).
float CameraFovY(const glm::mat4& projection);
// The description the sun cascades are fitted to, from the frame's camera.
ShadowCameraDesc MakeShadowCamera(const glm::mat4& view, const glm::mat4& projection, const glm::mat4& viewProjection,
                                  uint32_t displayWidth, uint32_t displayHeight);

// The per-slot values a fragment's view depth (clip w) is compared with: the
// view distance at which each slot's slice ends, so that the cascade a
// fragment picks is the one whose box holds it. Slots past the count repeat
// the last slice.
glm::vec4 CascadeSelectionValues(const CascadedShadowMaps& cascades);

}  // namespace zorv::rhi
