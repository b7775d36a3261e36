#pragma once
// The city game's driving rules as plain functions of numbers: steering toward
// a point, the clear-line test against buildings, the player's pedals on a wet
// road, impact damage, wear paint, the traffic-light cycle and lane following.

#include <span>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "game/pellmoor/WeatherRules.h"

namespace zorv::game {

struct BuildingFootprint;

struct DriverInput {
    float throttle = 0.0f;
    float steering = 0.0f;
    float brake = 0.0f;
    float handbrake = 0.0f;
};

// In [-1, 1], positive toward the car's local +X; a target behind turns fully to its side.
float SteerToward(const glm::vec3& direction, const glm::vec3& forward, const glm::vec3& right);
// No footprint within its radius + 1 m of the ground segment; a zero length looks along the fallback.
bool IsPathClear(const glm::vec3& from, const glm::vec3& direction, float length, const glm::vec3& fallback,
                 std::span<const BuildingFootprint> footprints);
// 0..1: how far the tyres float at this speed on this road.
float AquaplaneFactor(float speedKmh, float snowfall, float wetness);
// The player's pedals: pulling back brakes while rolling forward faster than 1.5 m/s, then reverses.
DriverInput PlayerDriveInput(float forward, float right, bool handbrakeHeld, float aquaplane, float forwardSpeed);
// Where the player stands after leaving a car: 3 m to its local -X side, at standing height.
glm::vec3 CarExitPoint(const glm::vec3& carPosition, const glm::quat& carRotation);
// Health a deceleration takes; 0 when it is too soft to count.
float ImpactDamage(float deceleration);

struct WornLook {
    glm::vec4 baseColor{1.0f};
    float roughness = 0.7f;
    float metallic = 0.08f;
};
// A damaged car darkens toward near-black and loses its gloss.
WornLook WornPaint(const glm::vec4& paint, float health, bool textured);
// Seconds between smoke puffs at this wear (above 0.4).
float SmokeInterval(float wear);

// The drivers read the same 15 s lamp cycle the lamps show.
using LightPhase = LampState;
// Indicators blink 0.35 s on, 0.35 s off.
bool IndicatorBlinkOn(double elapsed);
// Change of heading brought into [-pi, pi] by one full-turn step.
float YawDelta(float yaw, float lastYaw);
// Horizontal part of v, normalised; v itself when too short to normalise.
glm::vec3 Flatten(const glm::vec3& v);

// Where a car stands against a one-way lane: metres along it from its start, metres toward its
// kerb side (negative toward the road's middle), and the lane's length.
struct LanePlace {
    float along = 0.0f;
    float across = 0.0f;
    float length = 0.0f;
};
LanePlace PlaceOnLane(const glm::vec3& start, const glm::vec3& end, const glm::vec3& position);
// The point `along` metres from the lane's start, held on the lane, moved `shift` metres toward its kerb.
glm::vec3 PointOnLane(const glm::vec3& start, const glm::vec3& end, float along, float shift);
// A traffic car's cruising speed in m/s: slower while steering hard and near the lane's end.
float TrafficTargetSpeed(float steer, float remaining, bool turning);
// Pedals toward a target speed: the driving throttle below it, coasting just above, braking beyond.
DriverInput TrafficPedals(float speed, float target, float steer);
// On red a car stops before the junction mouth unless it is too close and fast to stop there.
bool TrafficMustStop(LightPhase light, float remaining, float speed);

// A police car's pedals toward its aim point; aimAlignment is fwd . normalise(aim - pos).
DriverInput PoliceChaseInput(float steer, float aimAlignment, float speed, float targetDistance);

}  // namespace zorv::game
