#pragma once
// Named cameras with priorities; once per frame the highest-priority active one
// is chosen and the view glides to it, optionally shaking. Main thread only.

#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace zorv::gameplay {

inline constexpr uint32_t kNoCamera = 0xFFFFFFFFu;

struct CameraEntry {
    std::string name;
    int32_t priority = 0;
    bool active = true;
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    float fov = 60.0f;
    // Creator parameters carried with the entry; nothing here reads them.
    float parameters[11] = {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 5.0f, -10.0f, 3.0f, 5.0f, 0.1f, 0.1f};
    float shakeIntensity = 0.0f;
    float shakeFrequency = 10.0f;
    float shakeDuration = 0.0f;
    float shakeElapsed = 0.0f;
    float shakeDecay = 2.0f;
};

class CameraManager {
public:
    // The new entry's index (the entry count before the call).
    uint32_t AddCamera(const CameraEntry& entry);
    void Update(float dt);
    CameraEntry* GetActiveCamera();
    const CameraEntry* GetActiveCamera() const;
    CameraEntry* GetCamera(uint32_t index);
    const CameraEntry* GetCamera(uint32_t index) const;
    // Later entries move down one place; held indices are not adjusted.
    void RemoveCamera(uint32_t index);
    void SetPriority(uint32_t index, int32_t priority);
    void Shake(float intensity, float duration, float frequency);

    std::vector<CameraEntry> cameras;
    uint32_t current = kNoCamera;
    uint32_t previous = kNoCamera;
    float blendElapsed = 0.0f;
    float blendDuration = 1.0f;
    bool smoothBlend = true;
    glm::vec3 outPosition{0.0f};
    glm::quat outRotation{1.0f, 0.0f, 0.0f, 0.0f};
    float outFov = 60.0f;
};

}  // namespace zorv::gameplay
