/*
 * Keeps vehicles in a fixed slot array and advances them once per Update. Creation resets a free
 * slot, copies the description and tries to build a physics vehicle if a world and a chassis body
 * are given; otherwise the slot runs on the built-in drivetrain. SetInput only stores values,
 * which take effect at the next Update. In the drivetrain, engine speed from one update selects
 * the torque of the next, and that torque spins the wheels that set the new engine speed.
 */
#include "physics/VehicleManager.h"

#include <algorithm>
#include <cmath>

#include "core/Log.h"
#include "physics/PhysicsWorld.h"

namespace zorv::physics {

using core::Log;
using core::LogLevel;

namespace {

constexpr float kTurn = 6.2831f;  // the model's own two pi

// Share of full engine torque over rpm / maxRpm: rising to 0.3, flat, falling after 0.7.
float TorqueCurve(float x) {
    // Both slopes are linear: 0.15 gives 0.5, 0.85 gives 0.5, and 0 and 1 both give 0.
    if (x < 0.3f) return x / 0.3f;
    if (x > 0.7f) return 1.0f - (x - 0.7f) / 0.3f;
    return 1.0f;
}

}  // namespace

VehicleManager::Slot* VehicleManager::Active(int32_t slot) {
    if (slot < 0 || slot >= kMaxVehicles || !m_slots[slot].active) return nullptr;
    return &m_slots[slot];
}

const VehicleManager::Slot* VehicleManager::Active(int32_t slot) const {
    return const_cast<VehicleManager*>(this)->Active(slot);
}

int32_t VehicleManager::CreateVehicle(const VehicleDescription& description, uint32_t chassisBodyId) {
    int32_t index = 0;
    while (index < kMaxVehicles && m_slots[index].active) ++index;
    if (index == kMaxVehicles) {
        Log<"Physics">(LogLevel::Warning, "Max vehicles reached ({})", kMaxVehicles);
        return -1;
    }
    Slot& slot = m_slots[index];
    // Slots are reused, lowest free index first, so the previous vehicle's inputs and wheel states
    // must be cleared here.
    slot = Slot{};
    slot.description = description;
    slot.active = true;
    slot.chassisBodyId = chassisBodyId;
    const uint32_t wheelCount = std::min(slot.description.wheelCount, kMaxVehicleWheels);
    for (uint32_t w = 0; w < wheelCount; ++w) {
        const VehicleWheel& wheel = slot.description.wheels[w];
        slot.wheels[w].suspensionLength = (wheel.suspensionMinLength + wheel.suspensionMaxLength) * 0.5f;
        slot.wheels[w].steerAngle = slot.wheels[w].rotation = slot.wheels[w].angularVelocity = 0.0f;
    }
    if (m_physicsWorld && chassisBodyId != kInvalidId) {
        const uint32_t id = m_physicsWorld->CreateWheeledVehicle(slot.description, chassisBodyId);
        // If the world returns no vehicle, the slot stays valid with id -1 and Update treats it as
        // standalone.
        slot.physicsVehicleId = id == kInvalidId ? -1 : static_cast<int32_t>(id);
        if (slot.physicsVehicleId != -1) slot.description.vehicleId = slot.physicsVehicleId;
    }
    ++m_activeCount;
    Log<"Physics">(LogLevel::Info, "Vehicle {} created ({} wheels, {})", index, slot.description.wheelCount,
                   slot.physicsVehicleId != -1 ? "Bullet-backed" : "standalone");
    return index;
}

void VehicleManager::DestroyVehicle(int32_t index) {
    Slot* slot = Active(index);
    if (!slot) return;
    if (m_physicsWorld && slot->physicsVehicleId != -1)
        m_physicsWorld->DestroyWheeledVehicle(static_cast<uint32_t>(slot->physicsVehicleId));
    slot->active = false;
    slot->physicsVehicleId = -1;
    --m_activeCount;
}

void VehicleManager::SetInput(int32_t index, float throttle, float steering, float brake, float handbrake) {
    Slot* slot = Active(index);
    if (!slot) return;
    // Inputs are stored twice: the raw values are forwarded to the physics world, while the copies
    // in the description feed the standalone model, where the handbrake is a switch that is on
    // only above 0.5.
    slot->throttleInput = throttle;
    slot->steeringInput = steering;
    slot->brakeInput = brake;
    slot->handbrakeInput = handbrake;
    slot->description.throttle = throttle;
    slot->description.steering = steering;
    slot->description.brake = brake;
    slot->description.handbrake = handbrake > 0.5f;
}

VehicleWheelState* VehicleManager::GetWheelStates(int32_t index) {
    Slot* slot = Active(index);
    return slot ? slot->wheels : nullptr;
}

const VehicleDescription* VehicleManager::GetVehicle(int32_t index) const {
    const Slot* slot = Active(index);
    return slot ? &slot->description : nullptr;
}

bool VehicleManager::IsPhysicsBacked(int32_t index) const {
    const Slot* slot = Active(index);
    return slot && slot->physicsVehicleId != -1;
}

void VehicleManager::Update(float dt) {
    // Written as a negation so that a NaN step is rejected along with zero and negative ones.
    if (!(dt > 0.0f)) return;
    for (Slot& slot : m_slots) {
        if (!slot.active) continue;
        if (m_physicsWorld && slot.physicsVehicleId != -1) {
            const auto id = static_cast<uint32_t>(slot.physicsVehicleId);
            m_physicsWorld->SetVehicleInput(id, slot.throttleInput, slot.steeringInput, slot.brakeInput,
                                            slot.handbrakeInput);
            // Metres per second become km/h, so 10 gives 36. Being a vector length, the speed has
            // no sign, and it includes vertical motion.
            slot.description.speedKmh = glm::length(m_physicsWorld->GetLinearVelocity(slot.chassisBodyId)) * 3.6f;
            slot.description.grounded = true;
        } else {
            UpdateStandalone(slot, dt);
        }
    }
}

void VehicleManager::UpdateStandalone(Slot& slot, float dt) {
    VehicleDescription& d = slot.description;
    const uint32_t wheelCount = std::min(d.wheelCount, kMaxVehicleWheels);
    for (uint32_t w = 0; w < wheelCount; ++w)
        if (d.wheels[w].maxSteerAngle > 0.0f) slot.wheels[w].steerAngle = d.wheels[w].maxSteerAngle * d.steering;

    // Neutral or a gear outside the table gives ratio 0, which cuts the drive torque and selects
    // the free-revving branch at the end.
    const float ratio = (d.gear >= 1 && d.gear <= d.gearCount && d.gear <= 6) ? d.gearRatios[d.gear - 1] : 0.0f;
    // The 0.1 floor keeps some torque where the curve falls to zero. With the default description
    // at 800 rpm and full throttle, the curve gives 0.444, so the engine yields about 222 and
    // first gear with the final drive raises it to about 2660.
    const float engineTorque = d.throttle * d.maxTorque * std::max(0.1f, TorqueCurve(d.rpm / d.maxRpm));
    const float driveTorque = engineTorque * ratio * d.finalDrive;
    uint32_t drivenCount = 0;
    for (uint32_t w = 0; w < wheelCount; ++w)
        if (d.wheels[w].driven) ++drivenCount;
    const float share = drivenCount > 0 ? driveTorque / static_cast<float>(drivenCount) : driveTorque;

    bool grounded = false;
    for (uint32_t w = 0; w < wheelCount; ++w) {
        const VehicleWheel& wheel = d.wheels[w];
        VehicleWheelState& state = slot.wheels[w];
        // Contact is judged from suspension length alone. Creation sets it midway, 0.3 for the
        // default limits, which is under the 0.495 threshold; this model does not change it
        // afterwards.
        state.inContact = state.suspensionLength < 0.99f * wheel.suspensionMaxLength;
        if (state.inContact) {
            grounded = true;
            const float r = wheel.radius;
            float& omega = state.angularVelocity;
            float brake = wheel.maxBrakeTorque * d.brake;
            // The handbrake applies full brake torque to undriven wheels whatever the pedal says;
            // driven wheels keep the pedal value.
            if (d.handbrake && !wheel.driven) brake = wheel.maxBrakeTorque;
            float force = (wheel.driven ? share : 0.0f) / r;
            if (omega > 0.01f)
                force -= brake / r;
            else if (omega < -0.01f)
                force += brake / r;
            else
                omega = 0.0f;
            // The wheel's inertia is taken as 5 r squared: at radius 0.35 that is 0.6125, so a net
            // torque of 61.25 over 0.01 s adds 1 rad/s.
            omega += (r * force) / (5.0f * r * r) * dt;
            if (brake > 0.0f) {
                const float drop = brake / r / 10.0f * dt;
                omega = drop > std::fabs(omega) ? 0.0f : omega - std::copysign(drop, omega);
            }
        }
        state.rotation += dt * state.angularVelocity;
        if (state.rotation > kTurn) state.rotation -= kTurn;
    }
    d.grounded = grounded;

    float meanDriven = 0.0f;
    if (drivenCount > 0) {
        for (uint32_t w = 0; w < wheelCount; ++w)
            if (d.wheels[w].driven) meanDriven += slot.wheels[w].angularVelocity;
        meanDriven /= static_cast<float>(drivenCount);
        // Speed keeps the sign of the wheel spin and uses the first wheel's radius: 10 rad/s at
        // 0.35 is 12.6 km/h. Without driven wheels it keeps its old value.
        d.speedKmh = meanDriven * d.wheels[0].radius * 3.6f;
    }
    if (ratio > 0.0f) {
        // Wheel spin is geared back up to engine speed: 10 rad/s in first gear with the default
        // final drive gives about 1143 rpm, which is then held between idle and maximum.
        d.rpm = std::fabs(meanDriven) * 60.0f / kTurn * ratio * d.finalDrive;
        if (d.rpm < d.idleRpm) d.rpm = d.idleRpm;
        if (d.rpm > d.maxRpm) d.rpm = d.maxRpm;
    } else {
        // With no gear engaged, the throttle alone sets engine speed: half throttle on the
        // defaults gives 3400 rpm.
        d.rpm = d.idleRpm + (d.maxRpm - d.idleRpm) * d.throttle;
    }
}

}  // namespace zorv::physics
