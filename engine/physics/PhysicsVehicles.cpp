// PhysicsWorld: wheeled vehicles built on existing chassis bodies.

#include <algorithm>

#include "core/Log.h"
#include "physics/PhysicsWorld.h"
#include "physics/private/BulletConvert.h"
#include "physics/private/PhysicsWorldImpl.h"
#include "physics/private/VehicleDrive.h"

namespace zorv::physics {

using core::Log;
using core::LogLevel;
using namespace detail;

// Also called for unused slots when the world is torn down, so each step tolerates an empty one.
// The chassis body itself is left in place.
void PhysicsWorld::Impl::DestroyVehicleSlot(uint32_t id) {
    if (id >= vehicles.size()) return;
    VehicleSlot& slot = vehicles[id];
    // The world calls its actions through raw pointers in each internal step, so the drive has to
    // leave it before being freed.
    if (slot.vehicle) world->removeAction(slot.vehicle.get());
    // The drive was built with a raw pointer to the tester and therefore goes first.
    slot.vehicle.reset();
    slot.tester.reset();
    slot.chassisBodyId = kInvalidId;
    slot.wheelCount = 0;
    slot.used = false;
}

uint32_t PhysicsWorld::CreateWheeledVehicle(const VehicleDescription& description, uint32_t chassisBodyId) {
    if (!m_initialized || chassisBodyId == kInvalidId) return kInvalidId;
    MaskFloatingPointExceptions();
    Impl& impl = *m_impl;
    BodySlot* chassis = impl.Slot(chassisBodyId);
    if (!chassis) {
        Log<"Physics">(LogLevel::Error, "CreateWheeledVehicle: chassis body {} not found", chassisBodyId);
        return kInvalidId;
    }
    // Wheels beyond kMaxVehicleWheels are dropped; fewer than two wheels make no vehicle.
    const uint32_t wheelCount = std::min(description.wheelCount, kMaxVehicleWheels);
    if (wheelCount < 2) return kInvalidId;

    btRigidBody* body = chassis->body.get();
    // Only a dynamic chassis (motion type 2) is given new mass properties; a chassis mass of 0 or
    // less keeps those the body already has.
    if (description.chassisMass > 0.0f && chassis->motionType == 2) {
        // Mass properties of a solid box of the chassis size, scaled to the chassis mass.
        const btVector3 full = ToBt(description.chassisHalfExtents) * 2;
        const btScalar m = description.chassisMass;
        // Each axis takes m / 12 times the sum of the squares of the other two full sizes. Half
        // extents (1, 0.5, 2) and mass 1200 give full sizes (2, 1, 4) and inertia (1700, 2000,
        // 500).
        const btVector3 inertia(m / 12 * (full.y() * full.y() + full.z() * full.z()),
                                m / 12 * (full.x() * full.x() + full.z() * full.z()),
                                m / 12 * (full.x() * full.x() + full.y() * full.y()));
        body->setMassProps(m, inertia);
        // setMassProps changes the local inertia only; the world-space tensor has to be rebuilt
        // from it.
        body->updateInertiaTensor();
    }
    auto tester = std::make_shared<VehicleRaycaster>(impl, body, chassis->layer);
    auto vehicle = std::make_shared<VehicleDrive>(description, body, tester.get(), chassis->comOffset, wheelCount);
    impl.world->addAction(vehicle.get());

    // The lowest unused slot is taken, so ids are handed out again: after vehicle 1 of 0, 1 and 2
    // is destroyed, the next one created is 1. Callers must drop the id of a destroyed vehicle.
    uint32_t id = 0;
    while (id < impl.vehicles.size() && impl.vehicles[id].used) ++id;
    if (id == impl.vehicles.size()) impl.vehicles.emplace_back();
    VehicleSlot& slot = impl.vehicles[id];
    // Read before the move below empties the pointer.
    const uint32_t driven = vehicle->DrivenWheelCount();
    slot.vehicle = std::move(vehicle);
    slot.tester = std::move(tester);
    slot.chassisBodyId = chassisBodyId;
    slot.wheelCount = wheelCount;
    slot.used = true;
    Log<"Physics">(LogLevel::Info, "Wheeled vehicle {} created on body {} ({} wheels, {} driven)", id, chassisBodyId,
                   wheelCount, driven);
    return id;
}

void PhysicsWorld::DestroyWheeledVehicle(uint32_t id) {
    if (!m_initialized || id >= m_impl->vehicles.size() || !m_impl->vehicles[id].used) return;
    m_impl->DestroyVehicleSlot(id);
}

void PhysicsWorld::SetVehicleInput(uint32_t id, float forward, float right, float brake, float handBrake) {
    if (!m_initialized || id >= m_impl->vehicles.size()) return;
    VehicleSlot& slot = m_impl->vehicles[id];
    if (!slot.used || !slot.vehicle) return;
    slot.vehicle->SetInput(forward, right, brake, handBrake);
    // Input wakes a sleeping chassis, while near-zero input does not, so a parked vehicle can
    // still fall asleep. Forward and right are signed and need their magnitude.
    if (std::fabs(forward) > 0.001f || std::fabs(right) > 0.001f || brake > 0.001f || handBrake > 0.001f)
        slot.vehicle->Vehicle().getRigidBody()->activate(true);
}

uint32_t PhysicsWorld::GetVehicleWheelCount(uint32_t id) const {
    if (!m_initialized || id >= m_impl->vehicles.size() || !m_impl->vehicles[id].used) return 0;
    return m_impl->vehicles[id].wheelCount;
}

void PhysicsWorld::GetWheelTransform(uint32_t id, uint32_t wheel, glm::vec3& position, glm::quat& rotation) const {
    if (!m_initialized || id >= m_impl->vehicles.size()) return;
    VehicleSlot& slot = m_impl->vehicles[id];
    // On a bad vehicle or wheel the output arguments stay as the caller set them.
    if (!slot.used || !slot.vehicle || wheel >= slot.wheelCount) return;
    btRaycastVehicle& v = slot.vehicle->Vehicle();
    // Recomputes the wheel from the chassis pose of the last step; false asks for the actual pose,
    // not Bullet's interpolated one.
    v.updateWheelTransform(static_cast<int>(wheel), false);
    const btTransform& t = v.getWheelTransformWS(static_cast<int>(wheel));
    position = ToGlm(t.getOrigin());
    rotation = ToGlm(t.getRotation());
}

}  // namespace zorv::physics
