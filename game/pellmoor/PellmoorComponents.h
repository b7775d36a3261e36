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
};

}  // namespace zorv::game
