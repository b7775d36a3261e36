#pragma once
// The city game's combat arithmetic: the weapon table, wanted stars, how
// armour soaks damage, the aim frame, the closed-form shot test and the blast falloffs.

#include <array>
#include <cstdint>
#include <optional>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace zorv::game {

struct WeaponSpec {
    const char* name;
    float fireInterval;  // s
    int32_t pellets;
    float spreadDegrees;
    float range;  // m
    float damage;  // per pellet
    int32_t startAmmo;
    float pitchScale;  // of the gunshot
};

inline constexpr int32_t kWeaponCount = 3;
inline constexpr std::array<WeaponSpec, kWeaponCount> kWeapons{{
    {"PISTOL", 0.16f, 1, 0.6f, 140.0f, 34.0f, 180, 1.0f},
    {"SHOTGUN", 0.7f, 6, 6.5f, 34.0f, 24.0f, 40, 0.8f},
    {"SMG", 0.07f, 1, 1.8f, 110.0f, 18.0f, 240, 1.18f},
}};
inline constexpr float kMaxHeat = 5.0f;

// 0 with no heat, else the heat rounded up (a hundredth of slack), at most 5.
int32_t StarsForHeat(float heat);
// Police cars wanted on the streets for a star count.
inline int32_t WantedUnits(int32_t stars) { return stars < 4 ? stars : 4; }
// Heat after a step: it fades only once the police have not seen the player for more than 6 s.
float FadedHeat(float heat, float unseen, float dt);

struct Vitals {
    float health;
    float armour;
};
// Armour takes what it can of the hit, health the rest.
Vitals AbsorbHit(Vitals before, float amount);

struct AimFrame {
    glm::vec3 forward;
    glm::vec3 right;
    glm::vec3 up;
};
// From the camera's forward; a degenerate forward aims along +Z, straight up or down keeps +X as right.
AimFrame MakeAimFrame(const glm::vec3& cameraForward);

// The distance along a unit ray at which it passes the centre, when that is in (0, limit) and the
// centre lies closer than the radius to the ray.
std::optional<float> RayPass(const glm::vec3& origin, const glm::vec3& direction, const glm::vec3& centre,
                             float radius, float limit);

// Turns +Z onto the unit direction.
glm::quat RotationFromZ(const glm::vec3& direction);

// What a blast deals to the player on foot at a horizontal distance: 70 at the centre, 15 at 8 m, none beyond.
float BlastPlayerDamage(float distance);
// Car health a blast takes at a horizontal distance (0 beyond 8 m), and the push's strength.
float BlastCarDamage(float distance);
float BlastImpulse(float distance);

}  // namespace zorv::game
