/*
 * Computes steering, pedals, lane positions, damage and car looks for player, police and traffic
 * cars from the numbers passed in. A driver's step runs from a direction through SteerToward to a
 * steer value, which then shapes the target speed and pedals. SteerToward is positive toward local
 * +X, while DriverInput.steering has the opposite sign, so the police and player functions negate
 * it. TrafficPedals leaves steering at zero for its caller to fill in.
 */
#include "game/pellmoor/DrivingMath.h"

#include <algorithm>
#include <cmath>

#include "game/pellmoor/PellmoorSlice.h"

namespace zorv::game {
namespace {

constexpr float kPi = 3.14159265f;

float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

}  // namespace

float SteerToward(const glm::vec3& direction, const glm::vec3& forward, const glm::vec3& right) {
    const float length = glm::length(direction);
    const glm::vec3 n = length > 0.0001f ? direction / length : forward;
    const float side = glm::dot(n, right);
    // Behind the car the sideways part shrinks again, so a proportional steer would fade just when
    // the sharpest turn is needed. The cut at -0.2 lies about 102 degrees off the nose, and a
    // target dead astern turns toward +X.
    if (glm::dot(n, forward) < -0.2f) return side >= 0.0f ? 1.0f : -1.0f;
    // The gain of 1.8 reaches full lock at a sideways part of about 0.56, some 34 degrees off the
    // nose.
    return std::clamp(1.8f * side, -1.0f, 1.0f);
}

bool IsPathClear(const glm::vec3& from, const glm::vec3& direction, float length, const glm::vec3& fallback,
                 std::span<const BuildingFootprint> footprints) {
    // The direction is divided by the given length, so the two must belong together or the
    // distances along the line come out wrong.
    glm::vec2 u = length > 0.0001f ? glm::vec2(direction.x, direction.z) / length : glm::vec2(fallback.x, fallback.z);
    const glm::vec2 origin{from.x, from.z};
    for (const BuildingFootprint& f : footprints) {
        const glm::vec2 c{f.center.x, f.center.z};
        const float t = glm::dot(c - origin, u);
        // A building counts only if its centre projects onto the segment.
        if (t < 0.0f || t > length) continue;
        if (glm::length(c - (origin + t * u)) < f.radius + 1.0f) return false;
    }
    return true;
}

float AquaplaneFactor(float speedKmh, float snowfall, float wetness) {
    // Speed counts from 45 km/h and is full at 100. At 72.5 km/h with wetness 0.6 and no snow the
    // factor is 0.5 * 0.6 = 0.3. Wetness is not clamped, so it must come in as 0..1.
    return Clamp01((speedKmh - 45.0f) / 55.0f) * std::max(Clamp01(snowfall / 0.4f), wetness);
}

DriverInput PlayerDriveInput(float forward, float right, bool handbrakeHeld, float aquaplane, float forwardSpeed) {
    DriverInput in;
    in.throttle = forward;
    if (forward < 0.0f && forwardSpeed > 1.5f) {
        in.throttle = 0.0f;
        in.brake = 1.0f;
    }
    // Full aquaplaning leaves 22% of the steering, and 40% of the handbrake below.
    in.steering = -(1.0f - 0.78f * aquaplane) * right;
    in.handbrake = (1.0f - 0.6f * aquaplane) * (handbrakeHeld ? 1.0f : 0.0f);
    return in;
}

glm::vec3 CarExitPoint(const glm::vec3& carPosition, const glm::quat& carRotation) {
    const glm::vec3 side = carRotation * glm::vec3(-1.0f, 0.0f, 0.0f);
    // The height is absolute; the car's own height is ignored.
    return {carPosition.x + 3.0f * side.x, 0.95f, carPosition.z + 3.0f * side.z};
}

float ImpactDamage(float deceleration) {
    if (!(deceleration > 40.0f)) return 0.0f;
    // A deceleration of 60 costs 10 health, and the cap of 45 is reached at 130. The next line
    // drops results up to 2, so damage really begins above 44.
    const float damage = std::min((deceleration - 40.0f) * 0.5f, 45.0f);
    return damage > 2.0f ? damage : 0.0f;
}

WornLook WornPaint(const glm::vec4& paint, float health, bool textured) {
    const float wear = 1.0f - health / 100.0f;
    // Darkening runs ahead of the wear and is complete at about 17 health. At 50 health k is 0.6,
    // which leaves 40% of the paint.
    const float k = std::min(1.2f * wear, 1.0f);
    const float tint = textured ? 1.6f : 1.0f;
    WornLook look;
    look.baseColor = glm::vec4(glm::vec3(0.05f * k) + glm::vec3(paint) * tint * (1.0f - k), 1.0f);
    look.roughness = std::min(0.7f + 0.3f * wear, 1.0f);
    look.metallic = std::max(0.08f - 0.08f * wear, 0.0f);
    return look;
}

float SmokeInterval(float wear) {
    // Only the upper end is held, so wear below 0.4 would stretch the interval past 0.3 s. Wear
    // 0.7 gives 0.185 s.
    const float j = std::min((wear - 0.4f) / 0.6f, 1.0f);
    return 0.3f * (1.0f - j) + 0.07f * j;
}

bool IndicatorBlinkOn(double elapsed) { return std::fmod(elapsed, 0.7) < 0.35; }

float YawDelta(float yaw, float lastYaw) {
    // A single correction suffices only if both yaws lie within one turn: from -3.1 to 3.1 the raw
    // 6.2 becomes about -0.08.
    float d = yaw - lastYaw;
    if (d > kPi) d -= 2.0f * kPi;
    else if (d < -kPi) d += 2.0f * kPi;
    return d;
}

glm::vec3 Flatten(const glm::vec3& v) {
    const glm::vec3 flat{v.x, 0.0f, v.z};
    const float length = glm::length(flat);
    return length >= 0.0001f ? flat / length : v;
}

DriverInput PoliceChaseInput(float steer, float aimAlignment, float speed, float dist) {
    DriverInput in;
    in.steering = -steer;
    // Facing away while rolling, the car sheds speed first. Below 1.5 m/s it falls through to the
    // throttle and turns round under power.
    if (aimAlignment < -0.3f && speed > 1.5f) {
        in.brake = 1.0f;
        return in;
    }
    in.throttle = dist > 8.0f ? 1.0f - 0.25f * std::min(std::fabs(steer), 1.0f) : dist > 3.5f ? 0.4f : 0.0f;
    in.brake = dist < 4.5f && speed > 3.0f ? 0.8f : 0.0f;
    return in;
}

LanePlace PlaceOnLane(const glm::vec3& start, const glm::vec3& end, const glm::vec3& position) {
    const glm::vec2 d{end.x - start.x, end.z - start.z};
    const float length = glm::length(d);
    if (length <= 0.0001f) return {0.0f, 0.0f, 0.0f};
    // For a lane running along +Z the kerb side is +X. PointOnLane builds the same vector, and the
    // two must agree for a measured offset to be usable as a shift.
    const glm::vec2 u = d / length, kerb{u.y, -u.x};
    const glm::vec2 r{position.x - start.x, position.z - start.z};
    return {glm::dot(r, u), glm::dot(r, kerb), length};
}

glm::vec3 PointOnLane(const glm::vec3& start, const glm::vec3& end, float along, float shift) {
    const glm::vec2 d{end.x - start.x, end.z - start.z};
    const float length = glm::length(d);
    if (length <= 0.0001f) return start;
    const glm::vec2 u = d / length, kerb{u.y, -u.x};
    const glm::vec2 p = glm::vec2(start.x, start.z) + u * std::clamp(along, 0.0f, length) + kerb * shift;
    return {p.x, start.y, p.y};
}

float TrafficTargetSpeed(float steer, float remaining, bool turning) {
    float target = 9.0f - 6.0f * std::min(std::fabs(steer), 1.0f);
    // Slow enough near a junction to stop for its light, and slower still for a turn.
    if (remaining < 16.0f) target = std::min(target, turning ? 4.5f : 6.0f);
    return target;
}

DriverInput TrafficPedals(float speed, float target, float steer) {
    DriverInput in;
    if (speed < target)
        in.throttle = 0.9f - 0.35f * std::min(std::fabs(steer), 1.0f);
    else if (speed > target + 0.5f)
        in.brake = std::clamp((speed - target) / 3.0f, 0.2f, 1.0f);
    return in;
}

bool TrafficMustStop(LightPhase light, float remaining, float speed) {
    if (light != LightPhase::Red || remaining >= 9.0f) return false;
    // 5.2 m short of the lane's end the car's nose is at the junction's edge; braking takes ~6 m/s^2.
    return remaining - speed * speed / 12.0f >= 5.2f;
}

}  // namespace zorv::game
