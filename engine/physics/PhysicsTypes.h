#pragma once
// Plain records the physics world takes and returns: settings, ray queries,
// constraint descriptions. Vectors are three floats, rotations x, y, z, w.

#include <cstdint>

#include <glm/glm.hpp>

namespace zorv::physics {

// "No body / shape / character / constraint / vehicle" for every id of the world.
inline constexpr uint32_t kInvalidId = 0xFFFFFFFFu;

// Object layers of the 8 x 8 collision matrix; layers 8 and above collide with everything.
namespace layers {
inline constexpr uint16_t Default = 0, Player = 1, Enemy = 2, Projectile = 3, Trigger = 4, Environment = 5,
                          Ragdoll = 6, Vehicle = 7;
inline constexpr uint16_t kMatrixLayers = 8;
}  // namespace layers

struct PhysicsWorldSettings {
    glm::vec3 gravity{0.0f, -9.81f, 0.0f};
    uint32_t maxBodies = 10240;
    uint32_t maxBodyPairs = 10240;
    uint32_t maxContactConstraints = 10240;
    float fixedTimeStep = 1.0f / 60.0f;  // kept with the settings; Step uses the caller's length
    int32_t collisionSteps = 1;
};

struct RaycastRequest {
    glm::vec3 origin{0.0f};
    glm::vec3 direction{0.0f, -1.0f, 0.0f};  // any length; the cast normalises it
    float maxDistance = 100.0f;
    uint16_t layerMask = 0xFFFF;  // bit n: bodies on layer n may be hit
};

struct RaycastHit {
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f, 1.0f, 0.0f};  // world space
    float distance = 0.0f;
    bool hit = false;
};

enum class ConstraintType : uint8_t { Fixed = 0, Hinge = 1, Point = 2, Cone = 3, Slider = 4, Distance = 5 };

// Points and axes are world space, taken at creation.
struct ConstraintDesc {
    uint8_t type = static_cast<uint8_t>(ConstraintType::Fixed);
    uint32_t bodyA = kInvalidId;
    uint32_t bodyB = kInvalidId;
    glm::vec3 pointA{0.0f};
    glm::vec3 pointB{0.0f};
    glm::vec3 axisA{0.0f, 1.0f, 0.0f};
    glm::vec3 axisB{0.0f, 1.0f, 0.0f};
    float limitMin = 0.0f;  // hinge: radians; slider: metres
    float limitMax = 0.0f;
    bool hasLimits = false;
    float halfConeAngle = 0.0f;
    float springFrequency = 0.0f;  // distance: Hz of the soft limit; 0 or less = rigid
    float springDamping = 0.0f;
    float minDistance = 0.0f;
    float maxDistance = 0.0f;
};

}  // namespace zorv::physics
