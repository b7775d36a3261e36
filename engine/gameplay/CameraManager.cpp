/*
 * Turns a list of cameras into one view per Update: it chooses a winner, fades its shake, blends
 * from the previous camera and then adds the shake offset. The result goes to the out fields and
 * leaves the entries' own poses untouched. Cameras are addressed by index, and kNoCamera lies
 * outside the list, so the active camera is null until Update has picked one.
 */
#include "gameplay/CameraManager.h"

#include <algorithm>
#include <cmath>

namespace zorv::gameplay {

uint32_t CameraManager::AddCamera(const CameraEntry& entry) {
    cameras.push_back(entry);
    return static_cast<uint32_t>(cameras.size() - 1);
}

CameraEntry* CameraManager::GetActiveCamera() { return GetCamera(current); }

const CameraEntry* CameraManager::GetActiveCamera() const { return GetCamera(current); }

CameraEntry* CameraManager::GetCamera(uint32_t index) {
    return index < cameras.size() ? &cameras[index] : nullptr;
}

const CameraEntry* CameraManager::GetCamera(uint32_t index) const {
    return index < cameras.size() ? &cameras[index] : nullptr;
}

void CameraManager::RemoveCamera(uint32_t index) {
    if (index < cameras.size()) cameras.erase(cameras.begin() + index);
}

void CameraManager::SetPriority(uint32_t index, int32_t priority) {
    if (CameraEntry* e = GetCamera(index)) e->priority = priority;
}

void CameraManager::Shake(float intensity, float duration, float frequency) {
    CameraEntry* e = GetActiveCamera();
    if (!e) return;
    e->shakeIntensity = intensity;
    e->shakeDuration = duration;
    e->shakeFrequency = frequency;
    e->shakeElapsed = 0.0f;
}

void CameraManager::Update(float dt) {
    if (cameras.empty()) return;
    int32_t best = -999999;
    uint32_t winner = kNoCamera;
    for (uint32_t i = 0; i < cameras.size(); ++i) {
        // The strict comparison gives ties to the lowest index; a priority of -999999 or less is
        // not chosen.
        if (cameras[i].active && cameras[i].priority > best) {
            best = cameras[i].priority;
            winner = i;
        }
    }
    if (winner != current) {
        previous = current;
        current = winner;
        blendElapsed = 0.0f;
    }
    CameraEntry* c = GetCamera(current);
    // With no active camera the out fields keep their last values.
    if (!c) return;

    if (c->shakeDuration > 0.0f) {
        c->shakeElapsed += dt;
        if (c->shakeElapsed >= c->shakeDuration) {
            c->shakeIntensity = 0.0f;
            c->shakeDuration = 0.0f;
        } else {
            // The end check above keeps the base of the power above 0. At 1 of 2 seconds, with dt
            // 0.5 and decay 2, the factor is 0.5 to the power 1, so the intensity halves.
            c->shakeIntensity *= std::pow(1.0f - c->shakeElapsed / c->shakeDuration, dt * c->shakeDecay);
        }
    }

    blendElapsed += dt;
    // A zero blend time would divide by zero: it means "cut".
    float t = blendDuration > 0.0f ? std::clamp(blendElapsed / blendDuration, 0.0f, 1.0f) : 1.0f;
    // Smoothstep eases both ends and leaves 0 and 1 in place; 0.25 becomes 0.15625.
    if (smoothBlend) t = t * t * (3.0f - 2.0f * t);

    outPosition = c->position;
    outRotation = c->rotation;
    outFov = c->fov;

    const CameraEntry* p = GetCamera(previous);
    // The first camera chosen has no previous one, so it shows at once without a glide.
    if (p && t < 1.0f) {
        outPosition = c->position * t + p->position * (1.0f - t);
        glm::quat a = p->rotation;
        glm::quat b = c->rotation;
        float d = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
        // A quaternion and its negative are the same rotation; flipping b on a negative dot
        // product takes the shorter way round.
        if (d < 0.0f) {
            b = glm::quat(-b.w, -b.x, -b.y, -b.z);
            d = -d;
        }
        // For nearly equal rotations sin(angle) approaches 0 and the slerp below would divide by
        // it. The linear mix also catches dot products rounded above 1, for which acos gives NaN.
        if (d > 0.9999999f) {
            outRotation = glm::quat(a.w * (1.0f - t) + b.w * t, a.x * (1.0f - t) + b.x * t,
                                    a.y * (1.0f - t) + b.y * t, a.z * (1.0f - t) + b.z * t);
        } else {
            const float angle = std::acos(d);
            const float s = std::sin(angle);
            const float wa = std::sin((1.0f - t) * angle) / s;
            const float wb = std::sin(t * angle) / s;
            outRotation = glm::quat(a.w * wa + b.w * wb, a.x * wa + b.x * wb, a.y * wa + b.y * wb,
                                    a.z * wa + b.z * wb);
        }
        outFov = p->fov + (c->fov - p->fov) * t;
    }

    // Added after the blend, so a glide does not weaken the shake, and only to the output, so
    // offsets do not pile up in the entry.
    if (c->shakeIntensity > 0.001f) {
        const float angle = c->shakeElapsed * c->shakeFrequency;
        const float i = c->shakeIntensity;
        outPosition.x += std::sin(angle) * i;
        outPosition.y += std::cos(1.3f * angle) * i * 0.7f;
        outPosition.z += std::sin(0.7f * angle) * i * 0.3f;
    }
}

}  // namespace zorv::gameplay
