#pragma once
// What a wheeled vehicle is made of: chassis, engine, gears and up to eight
// wheels. The vehicle manager keeps a copy per slot and updates its state
// fields; the physics world reads it when it builds a physics-backed vehicle.

#include <cstdint>

#include <glm/glm.hpp>

namespace zorv::physics {

inline constexpr uint32_t kMaxVehicleWheels = 8;

struct VehicleWheel {
    glm::vec3 position{0.0f};  // attachment point relative to the chassis origin
    float radius = 0.35f;
    float width = 0.2f;
    float suspensionMinLength = 0.1f;
    float suspensionMaxLength = 0.5f;
    float maxSteerAngle = 0.0f;  // radians; 0 = does not steer
    float maxBrakeTorque = 2000.0f;
    bool driven = false;
};

struct VehicleDescription {
    int32_t vehicleId = -1;
    float chassisMass = 1500.0f;
    glm::vec3 chassisHalfExtents{2.0f, 0.5f, 1.0f};
    float maxTorque = 500.0f;
    float maxRpm = 6000.0f;
    float idleRpm = 800.0f;
    float rpm = 800.0f;  // state
    float gearRatios[6] = {3.5f, 2.1f, 1.4f, 1.0f, 0.8f, 0.0f};
    uint8_t gear = 1;  // state: 1-based, 0 = neutral
    uint8_t gearCount = 5;
    float finalDrive = 3.42f;
    float throttle = 0.0f;
    float brake = 0.0f;
    float steering = 0.0f;
    bool handbrake = false;
    VehicleWheel wheels[kMaxVehicleWheels]{};
    uint32_t wheelCount = 4;
    float speedKmh = 0.0f;   // state
    bool grounded = false;   // state
};

}  // namespace zorv::physics
