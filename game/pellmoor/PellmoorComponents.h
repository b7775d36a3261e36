#pragma once
// The city game's own components on its car entities, plain structures.

#include <glm/glm.hpp>

#include "physics/VehicleDescription.h"
#include "world/EntityID.h"

namespace zorv::game {

struct CarDamageComponent {
    float health = 100.0f;
    float hitCooldown = 0.0f;
    float smokeTimer = 0.0f;
    float fuse = 0.0f;
    glm::vec3 lastPosition{0.0f};
    bool lastPositionValid = false;
    bool fuseLit = false;
    bool exploded = false;
    glm::vec4 paintColor{1.0f, 1.0f, 1.0f, 1.0f};
};

// A car's light and snow parts: separate entities the car places every step.
struct CarLightsComponent {
    EntityID brakeLight{};
    EntityID reverseLight{};
    EntityID turnSignalLeft{};
    EntityID turnSignalRight{};
    EntityID snowCover{};
    float lastSpeed = 0.0f;
    float lastYaw = 0.0f;
    float vapourTimer = 0.0f;
    glm::vec3 lastTrackPoint{1e9f, 1e9f, 1e9f};  // none yet
};

// The vehicle the manager builds when the car is first driven: slot (-1 until then), settings, speed.
struct CarComponent {
    physics::VehicleDescription vehicle;
    int32_t slot = -1;       // in the game's vehicle manager
    float speedKmh = 0.0f;   // of the whole body velocity, written every step
};

}  // namespace zorv::game

namespace zorv::game {

// The lane a traffic car drives and its unsticking timers.
struct TrafficDriverComponent {
    uint32_t lane = 0;
    float stuckTimer = 0.0f;
    float reverseTimer = 0.0f;
    int32_t nextLane = -1;  // chosen on the approach to the lane's end; -1 until then
    // The junction the car has been let into (a road node, -1 none), its way through, and when it was
    // let in: of two cars let in on crossing ways, the earlier goes first.
    int32_t junction = -1;
    int32_t junctionIn = -1;
    int32_t junctionOut = -1;
    uint32_t ticket = 0;
    EntityID waitingFor{};    // the car it stands for this step; null when none
    float waitTimer = 0.0f;   // standing for another car
    float stillTimer = 0.0f;  // standing in a junction while nothing it waits for moves
    float backOffTimer = 0.0f;  // backing out of a deadlock, then holding back
    float walkerTimer = 0.0f;   // waiting for people in its way
    // Metres driven, and in the last whole 30 s of driving (-1 before the first has passed).
    float odometer = 0.0f;
    float windowStart = 0.0f;
    float windowAge = 0.0f;
    float lastWindow = -1.0f;
};

// A police car's pursuit state; set up when the car is dispatched.
struct PoliceDriverComponent {
    uint32_t lane = 0;
    float stuckTimer = 0.0f;
    float reverseTimer = 0.0f;
    float lostTimer = 0.0f;
    float health = 100.0f;
    float shotCooldown = 1.0f;
    float age = 0.0f;
    EntityID beacon{};
};

struct PedestrianComponent {
    int32_t agent = -1;  // crowd agent; -1 once removed
    float wanderTimer = 0.0f;
    uint8_t state = 0;
    glm::vec3 knockVelocity{0.0f};
    float knockTime = 0.0f;
    glm::vec3 tumbleAxis{1.0f, 0.0f, 0.0f};
    float breathTimer = 0.0f;
    float yaw = 0.0f;
    float walkPhase = 0.0f;
    glm::vec3 goal{0.0f};
    glm::vec3 waypoint{0.0f};
    float waveWeight = 0.0f;
    float animTime = 0.0f;
};

enum class PickupKind : uint8_t { Health = 0, Armour = 1, Cash = 2 };

struct PickupStateComponent {
    uint8_t kind = 0;
    float amount = 0.0f;
    float respawnTimer = 0.0f;  // 0 while it can be taken
    float baseHeight = 1.0f;
};

}  // namespace zorv::game
