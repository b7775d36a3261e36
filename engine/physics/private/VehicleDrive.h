#pragma once
// A physics-backed wheeled vehicle: Bullet's raycast vehicle for suspension,
// tyre friction and wheel contact, driven by our own drivetrain (engine torque
// curve, automatic gearbox with clutch, differentials with limited slip,
// brakes and hand brake) that runs right before it in every internal step.

#include <cstdint>
#include <memory>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "physics/PhysicsWorld.h"

namespace zorv::physics::detail {

// Wheel rays of one vehicle: its own chassis, sensors and filtered layers are skipped.
class VehicleRaycaster : public btVehicleRaycaster {
public:
    VehicleRaycaster(const PhysicsWorld::Impl& impl, const btCollisionObject* chassis, uint16_t layer)
        : m_impl(impl), m_chassis(chassis), m_layer(layer) {}
    void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override;

private:
    const PhysicsWorld::Impl& m_impl;
    const btCollisionObject* m_chassis;
    uint16_t m_layer;
};

struct Differential {
    int leftWheel = -1;
    int rightWheel = -1;
    float ratio = 3.42f;
    float leftRightSplit = 0.5f;
    float limitedSlipRatio = 1.4f;
    float engineTorqueRatio = 1.0f;
};

struct WheelSetup {
    float radius = 0.35f;
    float maxSteerAngle = 0.0f;
    float maxBrakeTorque = 2000.0f;
    float maxHandBrakeTorque = 0.0f;
};

class VehicleDrive : public btActionInterface {
public:
    VehicleDrive(const VehicleDescription& description, btRigidBody* chassis, VehicleRaycaster* raycaster,
                 const btVector3& chassisComOffset, uint32_t wheelCount);

    void updateAction(btCollisionWorld* world, btScalar step) override;
    void debugDraw(btIDebugDraw*) override {}

    void SetInput(float forward, float right, float brake, float handBrake);
    btRaycastVehicle& Vehicle() { return *m_vehicle; }
    const btRaycastVehicle& Vehicle() const { return *m_vehicle; }
    uint32_t DrivenWheelCount() const { return static_cast<uint32_t>(m_driven.size()); }
    int Gear() const { return m_gear; }
    // Holds the chassis within 60 degrees of upright, as a pitch-and-roll limit.
    static void LimitTilt(btRigidBody& chassis);
    // Drive forces pitch the chassis only by the wheels' roll influence of their lever.
    void EaseDrivePitch(btRigidBody& chassis, float dt);
    float Rpm() const { return m_rpm; }

private:
    void UpdateTransmission(float forwardSpeed, float dt);
    float EngineTorque() const;

    std::unique_ptr<btRaycastVehicle> m_vehicle;
    std::vector<WheelSetup> m_wheels;
    std::vector<int> m_driven;
    std::vector<Differential> m_differentials;
    std::vector<float> m_forwardGears;
    float m_reverseGear = -2.9f;
    float m_maxTorque, m_idleRpm, m_maxRpm;
    float m_forward = 0, m_right = 0, m_brake = 0, m_handBrake = 0;
    int m_gear = 1;  // -1 reverse, 0 neutral, 1.. forward
    int m_targetGear = 1;
    float m_switchTimer = 0;    // gear change in progress: clutch open
    float m_clutchTimer = 0;    // clutch closing after a change
    float m_latencyTimer = 0;   // no new change before this runs out
    float m_rpm;
};

}  // namespace zorv::physics::detail
