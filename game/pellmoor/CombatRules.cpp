/*
 * Turns plain numbers into combat results: wanted stars, hit absorption, aim directions, shot
 * tests and blast falloffs. No function keeps state, so call order matters only through the values
 * the caller carries from one step to the next. Directions given to RayPass and RotationFromZ must
 * already be unit length, as MakeAimFrame's forward is.
 */
#include "game/pellmoor/CombatRules.h"

#include <algorithm>
#include <cmath>

namespace zorv::game {

int32_t StarsForHeat(float heat) {
    if (!(heat > 0.001f)) return 0;
    // The slack keeps a heat of 1.005 at one star, while 1.02 gives two.
    return std::min(static_cast<int32_t>(std::ceil(heat - 0.01f)), 5);
}

float FadedHeat(float heat, float unseen, float dt) {
    if (unseen > 6.0f && heat > 0.0f) return std::max(heat - 0.18f * dt, 0.0f);
    return heat;
}

Vitals AbsorbHit(Vitals before, float amount) {
    // Flooring armour at zero keeps the clamp bounds ordered. A hit of 30 on 20 armour takes 10
    // health.
    const float soaked = std::clamp(amount, 0.0f, std::max(before.armour, 0.0f));
    return {before.health - (amount - soaked), before.armour - soaked};
}

AimFrame MakeAimFrame(const glm::vec3& cameraForward) {
    AimFrame a;
    const float length = glm::length(cameraForward);
    a.forward = length > 0.0001f ? cameraForward / length : glm::vec3(0.0f, 0.0f, 1.0f);
    const glm::vec3 side{a.forward.z, 0.0f, -a.forward.x};
    const float sideLength = glm::length(side);
    a.right = sideLength > 0.0001f ? side / sideLength : glm::vec3(1.0f, 0.0f, 0.0f);
    a.up = glm::cross(a.right, a.forward);
    return a;
}

std::optional<float> RayPass(const glm::vec3& origin, const glm::vec3& direction, const glm::vec3& centre,
                             float radius, float limit) {
    const glm::vec3 c = centre - origin;
    const float s = glm::dot(direction, c);
    if (!(s > 0.0f && s < limit)) return std::nullopt;
    // Measures the ray's closest approach, so the result is the distance abreast of the centre,
    // not the sphere's entry point.
    if (!(glm::length(c - s * direction) < radius)) return std::nullopt;
    return s;
}

glm::quat RotationFromZ(const glm::vec3& u) {
    if (u.z >= 0.9999f) return {1.0f, 0.0f, 0.0f, 0.0f};
    const glm::vec3 axis{-u.y, u.x, 0.0f};
    const float length = glm::length(axis);
    // Straight back along -Z: any half turn about an axis across Z will do.
    if (length < 0.00001f) return glm::angleAxis(glm::pi<float>(), glm::vec3(0.0f, 1.0f, 0.0f));
    // Rounding can push u.z past 1, where acos gives NaN.
    return glm::angleAxis(std::acos(std::clamp(u.z, -1.0f, 1.0f)), axis / length);
}

float BlastPlayerDamage(float distance) {
    if (!(distance < 8.0f)) return 0.0f;
    return (1.0f - distance / 8.0f) * 55.0f + 15.0f;
}

float BlastCarDamage(float distance) { return distance <= 8.0f ? (1.0f - distance / 8.0f) * 60.0f : 0.0f; }
float BlastImpulse(float distance) { return distance <= 8.0f ? (1.0f - distance / 8.0f) * 7000.0f : 0.0f; }

}  // namespace zorv::game
