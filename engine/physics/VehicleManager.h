#pragma once
// Up to 32 wheeled vehicles for a game. A vehicle is physics-backed (the
// physics world drives a vehicle on its chassis body and the manager forwards
// input and reads the chassis speed) or standalone (a small drivetrain model of
// the manager's own spins the wheels and moves nothing). No allocation after
// construction; main thread only.

#include <cstdint>

#include "physics/PhysicsTypes.h"
#include "physics/VehicleDescription.h"

namespace zorv::physics {

class PhysicsWorld;

struct VehicleWheelState {
    float suspensionLength = 0.3f;
    float steerAngle = 0.0f;
    float rotation = 0.0f;  // radians, kept below 6.2831
    float angularVelocity = 0.0f;
    bool inContact = false;
};

class VehicleManager {
public:
    static constexpr int32_t kMaxVehicles = 32;

    // The slot index, or -1 when all slots are taken.
    int32_t CreateVehicle(const VehicleDescription& description, uint32_t chassisBodyId);
    void DestroyVehicle(int32_t slot);
    void SetInput(int32_t slot, float throttle, float steering, float brake, float handbrake);
    void Update(float dt);
    // The slot's eight wheel states, or null for a bad or inactive slot.
    VehicleWheelState* GetWheelStates(int32_t slot);
    // The slot's description with its state fields (rpm, gear, speedKmh, grounded), or null.
    const VehicleDescription* GetVehicle(int32_t slot) const;
    bool IsPhysicsBacked(int32_t slot) const;

    void SetPhysicsWorld(PhysicsWorld* world) { m_physicsWorld = world; }
    PhysicsWorld* GetPhysicsWorld() const { return m_physicsWorld; }
    int32_t ActiveCount() const { return m_activeCount; }

private:
    struct Slot {
        VehicleDescription description{};
        VehicleWheelState wheels[kMaxVehicleWheels]{};
        bool active = false;
        int32_t physicsVehicleId = -1;
        uint32_t chassisBodyId = kInvalidId;
        float throttleInput = 0.0f;
        float steeringInput = 0.0f;
        float brakeInput = 0.0f;
        float handbrakeInput = 0.0f;
    };
    Slot* Active(int32_t slot);
    const Slot* Active(int32_t slot) const;
    void UpdateStandalone(Slot& slot, float dt);

    Slot m_slots[kMaxVehicles]{};
    int32_t m_activeCount = 0;
    PhysicsWorld* m_physicsWorld = nullptr;
};

}  // namespace zorv::physics
