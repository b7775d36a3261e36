/*
 * Turns stored driver input into steering, engine force and brake values for each wheel, lets
 * btRaycastVehicle apply them, then corrects the chassis. updateAction sets the order: the gearbox
 * advances, engine speed follows from chassis speed, torque passes through clutch and
 * differentials to the wheels, and pitch and tilt are corrected after Bullet's update. Wheel
 * contacts read while splitting torque therefore come from the previous step, while the pitch
 * correction sees fresh ones. Wheel index i means the same wheel in m_wheels, m_driven and
 * Bullet's own list.
 */
#include "physics/private/VehicleDrive.h"

#include <algorithm>
#include <cmath>

#include "physics/private/PhysicsWorldImpl.h"

namespace zorv::physics::detail {

namespace {

constexpr float kTwoPi = 6.2831853f;
// Suspension spring of 1.5 Hz with a damping ratio of 0.5 for the mass each wheel carries.
constexpr float kSuspensionFrequency = 1.5f;
constexpr float kSuspensionDampingRatio = 0.5f;
constexpr float kTyreFriction = 1.2f;
// Automatic gearbox.
constexpr float kSwitchTime = 0.5f;
// Torque fades in over this time once a gear engages: with 0.1 s left the clutch passes 1 - 0.1 /
// 0.3 = 0.67 of it.
constexpr float kClutchReleaseTime = 0.3f;
// Counted from the moment a gear engages, and holds back only shifts between forward gears, not a
// change of direction.
constexpr float kSwitchLatency = 0.5f;
// The gap to the shift-down speed prevents hunting. Going from ratio 3 to 2 at 4000 rpm lands near
// 2667, above 2000; a step that more than halves the ratio could shift straight back.
constexpr float kShiftUpRpm = 4000.0f;
constexpr float kShiftDownRpm = 2000.0f;
// The chassis may pitch or roll at most this far from upright (cos 60 degrees).
constexpr float kMaxTiltCos = 0.5f;

// Replaces Bullet's group and mask test, so the layer matrix decides what a wheel can stand on.
// The chassis is excluded because wheel rays start at or inside it.
struct WheelRayCallback : btCollisionWorld::ClosestRayResultCallback {
    WheelRayCallback(const btVector3& from, const btVector3& to, const PhysicsWorld::Impl& i,
                     const btCollisionObject* c, uint16_t l)
        : ClosestRayResultCallback(from, to), impl(i), chassis(c), layer(l) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (object == chassis || IsSensor(object)) return false;
        return impl.LayersCollide(layer, LayerOf(object));
    }
    const PhysicsWorld::Impl& impl;
    const btCollisionObject* chassis;
    uint16_t layer;
};

}  // namespace

// A null return tells Bullet the wheel is in the air. Only the closest hit counts: if it is not a
// rigid body, the wheel finds no ground.
void* VehicleRaycaster::castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) {
    WheelRayCallback callback(from, to, m_impl, m_chassis, m_layer);
    m_impl.world->rayTest(from, to, callback);
    if (!callback.hasHit()) return nullptr;
    btRigidBody* body = const_cast<btRigidBody*>(btRigidBody::upcast(callback.m_collisionObject));
    if (!body) return nullptr;
    result.m_hitPointInWorld = callback.m_hitPointWorld;
    result.m_hitNormalInWorld = callback.m_hitNormalWorld.normalized();
    // Bullet multiplies this by the ray length to get the current suspension length.
    result.m_distFraction = callback.m_closestHitFraction;
    return body;
}

// Bullet keeps plain pointers to chassis and raycaster, so both must outlive this object.
VehicleDrive::VehicleDrive(const VehicleDescription& d, btRigidBody* chassis, VehicleRaycaster* raycaster,
                           const btVector3& chassisComOffset, uint32_t wheelCount)
    : m_maxTorque(d.maxTorque), m_idleRpm(d.idleRpm), m_maxRpm(d.maxRpm), m_rpm(d.idleRpm) {
    // Stiffness per unit of mass is omega squared: 9.42 squared is about 88.8, or 22.2 for each of
    // four wheels.
    const float omega = kTwoPi * kSuspensionFrequency;
    const float perWheel = 1.0f / static_cast<float>(std::max<uint32_t>(wheelCount, 1));
    btRaycastVehicle::btVehicleTuning tuning;
    // Bullet scales stiffness and damping by the chassis mass; each wheel carries its share.
    tuning.m_suspensionStiffness = omega * omega * perWheel;
    tuning.m_suspensionCompression = 2.0f * kSuspensionDampingRatio * omega * perWheel;
    tuning.m_suspensionDamping = tuning.m_suspensionCompression;
    tuning.m_frictionSlip = kTyreFriction;
    // A high cap, so that Bullet's force clamp does not cut the spring short under a heavy
    // chassis.
    tuning.m_maxSuspensionForce = 1.0e7f;
    m_vehicle = std::make_unique<btRaycastVehicle>(tuning, chassis, raycaster);
    m_vehicle->setCoordinateSystem(0, 1, 2);  // right X, up Y, forward Z

    for (uint32_t i = 0; i < wheelCount; ++i) {
        const VehicleWheel& w = d.wheels[i];
        // Metres to centimetres: lengths of 0.3 and 0.5 give 20. Swapped limits give no travel
        // instead of a negative one.
        tuning.m_maxSuspensionTravelCm = std::max(0.0f, w.suspensionMaxLength - w.suspensionMinLength) * 100.0f;
        // Wheel positions are given from the body origin, but Bullet measures from the centre of
        // mass.
        const btVector3 connection = btVector3(w.position.x, w.position.y, w.position.z) - chassisComOffset;
        btWheelInfo& info = m_vehicle->addWheel(connection, btVector3(0, -1, 0), btVector3(-1, 0, 0),
                                                w.suspensionMaxLength, w.radius, tuning, w.maxSteerAngle > 0.0001f);
        info.m_maxSuspensionTravelCm = tuning.m_maxSuspensionTravelCm;
        WheelSetup setup;
        // The floor keeps later divisions by the radius finite.
        setup.radius = std::max(w.radius, 0.01f);
        setup.maxSteerAngle = w.maxSteerAngle;
        setup.maxBrakeTorque = w.maxBrakeTorque;
        // The hand brake works on the wheels that do not steer.
        setup.maxHandBrakeTorque = w.maxSteerAngle <= 0.0001f ? 2.0f * w.maxBrakeTorque : 0.0f;
        m_wheels.push_back(setup);
        if (w.driven) m_driven.push_back(static_cast<int>(i));
    }
    // With no wheel marked as driven, all of them are.
    if (m_driven.empty())
        for (uint32_t i = 0; i < wheelCount; ++i) m_driven.push_back(static_cast<int>(i));
    // Pairs follow list order: driven wheels 0, 1, 2 become (0, 1) and (2, none).
    for (size_t k = 0; k < m_driven.size(); k += 2) {
        Differential diff;
        diff.leftWheel = m_driven[k];
        diff.rightWheel = k + 1 < m_driven.size() ? m_driven[k + 1] : -1;
        diff.ratio = d.finalDrive;
        m_differentials.push_back(diff);
    }
    const uint32_t gears = std::min<uint32_t>(d.gearCount, 6);
    // Ratios of zero or less are dropped and the rest close up, so {3.5, 0, 1.4} makes 1.4 second
    // gear.
    for (uint32_t g = 0; g < gears; ++g)
        if (d.gearRatios[g] > 0.0f) m_forwardGears.push_back(d.gearRatios[g]);
    // Gear 1 is the starting gear and indexes this list, so it must hold at least one entry.
    if (m_forwardGears.empty()) m_forwardGears.push_back(3.0f);
}

// Only stores the values; the next updateAction uses them. The sign of forward also asks for first
// gear or reverse.
void VehicleDrive::SetInput(float forward, float right, float brake, float handBrake) {
    m_forward = forward;
    m_right = right;
    m_brake = brake;
    m_handBrake = handBrake;
}

float VehicleDrive::EngineTorque() const {
    // Normalised torque curve over rpm / maxRpm: 0.8 at 0, 1.0 at 0.66, 0.8 at 1.
    const float x = m_maxRpm > 0 ? std::clamp(m_rpm / m_maxRpm, 0.0f, 1.0f) : 0.0f;
    // Two straight lines meeting at 0.66: x = 0.33 and x = 0.83 both give 0.9.
    const float curve = x < 0.66f ? 0.8f + 0.2f * (x / 0.66f) : 1.0f - 0.2f * ((x - 0.66f) / 0.34f);
    return m_maxTorque * curve;
}

void VehicleDrive::UpdateTransmission(float forwardSpeed, float dt) {
    auto change = [&](int gear) {
        m_targetGear = gear;
        m_switchTimer = kSwitchTime;
    };
    // During a change the old gear stays in m_gear and no new request is looked at.
    if (m_switchTimer > 0) {
        m_switchTimer -= dt;
        if (m_switchTimer <= 0) {
            m_switchTimer = 0;
            m_gear = m_targetGear;
            m_clutchTimer = kClutchReleaseTime;
            m_latencyTimer = kSwitchLatency;
        }
        return;
    }
    m_clutchTimer = std::max(0.0f, m_clutchTimer - dt);
    m_latencyTimer = std::max(0.0f, m_latencyTimer - dt);
    // A change of direction waits until the vehicle has nearly stopped: rolling back at 3 m/s, it
    // stays in reverse until slower than 1 m/s.
    if (m_forward > 0.0f && m_gear <= 0 && forwardSpeed > -1.0f) {
        change(1);
    } else if (m_forward < 0.0f && m_gear >= 0 && forwardSpeed < 1.0f) {
        change(-1);
    } else if (m_gear > 0 && m_latencyTimer <= 0) {
        // This rpm is from the previous step, as updateAction computes the new one after this
        // call.
        if (m_rpm > kShiftUpRpm && m_gear < static_cast<int>(m_forwardGears.size()))
            change(m_gear + 1);
        else if (m_rpm < kShiftDownRpm && m_gear > 1)
            change(m_gear - 1);
    }
}

void VehicleDrive::updateAction(btCollisionWorld*, btScalar step) {
    const float dt = static_cast<float>(step);
    btRigidBody* chassis = m_vehicle->getRigidBody();
    const float forwardSpeed = static_cast<float>(chassis->getLinearVelocity().dot(m_vehicle->getForwardVector()));
    UpdateTransmission(forwardSpeed, dt);

    const int wheelCount = m_vehicle->getNumWheels();
    // Bullet turns towards +X for a positive angle; our right is -X (forward Z, up Y).
    for (int i = 0; i < wheelCount; ++i) m_vehicle->setSteeringValue(-m_right * m_wheels[i].maxSteerAngle, i);

    const float ratio = m_switchTimer > 0 ? 0.0f
                        : m_gear > 0      ? m_forwardGears[m_gear - 1]
                        : m_gear < 0      ? m_reverseGear
                                          : 0.0f;
    const float finalDrive = m_differentials.empty() ? 1.0f : m_differentials[0].ratio;
    // Input against the engaged gear gives no drive. The magnitude is enough because the reverse
    // ratio is already negative.
    const float throttle = (m_gear > 0 && m_forward > 0) || (m_gear < 0 && m_forward < 0) ? std::fabs(m_forward) : 0;
    if (ratio != 0.0f) {
        float radius = 0;
        for (int w : m_driven) radius += m_wheels[w].radius;
        radius /= static_cast<float>(m_driven.size());
        const float wheelRate = std::fabs(forwardSpeed) / radius;
        // Example: 10 m/s on 0.35 m wheels is 28.6 rad/s; with ratio 3 and final drive 3.42 that
        // is about 2800 rpm. The clamp needs m_idleRpm no greater than m_maxRpm.
        m_rpm = std::clamp(wheelRate * std::fabs(ratio) * finalDrive * 60.0f / kTwoPi, m_idleRpm, m_maxRpm);
    } else {
        // With the drive open the engine revs freely with the pedal: half input between 1000 and
        // 6000 gives 3500.
        m_rpm = m_idleRpm + (m_maxRpm - m_idleRpm) * std::clamp(std::fabs(m_forward), 0.0f, 1.0f);
    }
    const float clutch = m_switchTimer > 0 ? 0.0f : 1.0f - m_clutchTimer / kClutchReleaseTime;
    // Cutting torque at the top speed acts as the rev limiter.
    const float engine = m_rpm >= m_maxRpm ? 0.0f : EngineTorque() * throttle;
    const float gearboxTorque = engine * ratio * clutch;

    std::vector<float> wheelTorque(static_cast<size_t>(wheelCount), 0.0f);
    float shares = 0;
    for (const Differential& d : m_differentials) shares += d.engineTorqueRatio;
    for (const Differential& d : m_differentials) {
        // Shares are normalised, so two differentials of 1.0 each take half.
        const float torque = gearboxTorque * d.ratio * (shares > 0 ? d.engineTorqueRatio / shares : 0.0f);
        if (d.rightWheel < 0) {
            wheelTorque[d.leftWheel] += torque;
            continue;
        }
        // Limited slip: a wheel without grip may take at most 1 / (1 + ratio) of the torque.
        float left = d.leftRightSplit;
        const bool leftGrip = m_vehicle->getWheelInfo(d.leftWheel).m_raycastInfo.m_isInContact;
        const bool rightGrip = m_vehicle->getWheelInfo(d.rightWheel).m_raycastInfo.m_isInContact;
        // With ratio 1.4 the gripping wheel gets 1.4 / 2.4 = 0.58 and the other 0.42. If both or
        // neither touch the ground, the normal split stays.
        if (leftGrip != rightGrip) left = leftGrip ? d.limitedSlipRatio / (1.0f + d.limitedSlipRatio)
                                                   : 1.0f / (1.0f + d.limitedSlipRatio);
        wheelTorque[d.leftWheel] += torque * left;
        wheelTorque[d.rightWheel] += torque * (1.0f - left);
    }
    for (int i = 0; i < wheelCount; ++i) {
        const WheelSetup& w = m_wheels[i];
        m_vehicle->applyEngineForce(wheelTorque[i] / w.radius, i);
        const float brakeTorque = std::max(0.0f, m_brake) * w.maxBrakeTorque +
                                  std::max(0.0f, m_handBrake) * w.maxHandBrakeTorque;
        // Bullet's brake is the rolling-friction impulse limit of one step.
        m_vehicle->setBrake(brakeTorque / w.radius * dt, i);
    }
    // Casts the wheel rays and applies suspension and tyre impulses, so forces and brakes must be
    // set before it, and EaseDrivePitch must run after it.
    m_vehicle->updateVehicle(step);
    EaseDrivePitch(*chassis, dt);
    LimitTilt(*chassis);
}

void VehicleDrive::EaseDrivePitch(btRigidBody& chassis, float dt) {
    // Bullet pushes each tyre at its contact patch, far below a tall chassis' centre of mass, so full
    // throttle lifts the nose until the car stands on its tail. Side forces already act at the wheel's
    // roll influence of that height; drive forces get the same, by taking back the rest of their pitch.
    const btVector3 com = chassis.getCenterOfMassPosition();
    const btVector3 up = chassis.getWorldTransform().getBasis() * btVector3(0, 1, 0);
    btVector3 correction(0, 0, 0);
    for (int i = 0; i < m_vehicle->getNumWheels(); ++i) {
        const btWheelInfo& wheel = m_vehicle->getWheelInfo(i);
        if (!wheel.m_raycastInfo.m_isInContact || wheel.m_engineForce == 0) continue;
        // The tyre's rolling direction as Bullet takes it: ground normal across the steered axle.
        const btVector3 axle =
            chassis.getWorldTransform().getBasis() * btMatrix3x3(btQuaternion(wheel.m_wheelDirectionCS, wheel.m_steering)) *
            wheel.m_wheelAxleCS;
        // On flat ground, up across the -X axle gives +Z, the forward direction.
        btVector3 forward = wheel.m_raycastInfo.m_contactNormalWS.cross(axle);
        if (forward.fuzzyZero()) continue;
        forward.normalize();
        // The skid factor drops below 1 when a tyre slides, so only the push that really reached
        // the ground is taken back.
        const btVector3 impulse = forward * (wheel.m_engineForce * dt * wheel.m_skidInfo);
        // Only the part of the lever along the chassis' up axis is corrected. A roll influence of
        // 0.1 removes 90 percent of its torque.
        const btVector3 below = up * up.dot(wheel.m_raycastInfo.m_contactPointWS - com);
        correction -= (1 - wheel.m_rollInfluence) * below.cross(impulse);
    }
    // A pure torque impulse leaves the forward push itself unchanged.
    if (!correction.fuzzyZero()) chassis.applyTorqueImpulse(correction);
}

void VehicleDrive::LimitTilt(btRigidBody& chassis) {
    const btVector3 worldUp(0, 1, 0);
    btTransform pose = chassis.getWorldTransform();
    const btVector3 up = pose.getBasis() * worldUp;
    const btScalar cosTilt = up.dot(worldUp);
    if (cosTilt >= kMaxTiltCos) return;
    // Turning about up x worldUp by a positive angle brings the chassis back toward upright.
    btVector3 axis = up.cross(worldUp);
    if (axis.length2() < 1e-12f) axis = pose.getBasis() * btVector3(1, 0, 0);  // upside down: roll back over the side
    axis.normalize();
    // Only the part beyond the limit is undone: a tilt of 75 degrees is turned back by 15.
    const btScalar excess = std::acos(std::clamp(cosTilt, btScalar(-1), btScalar(1))) - std::acos(kMaxTiltCos);
    // The turn is about a world axis, so it multiplies from the left; the origin stays, which
    // pivots the chassis on its centre of mass.
    pose.setRotation(btQuaternion(axis, excess) * pose.getRotation());
    chassis.setWorldTransform(pose);
    // Bullet interpolates motion states from this transform, so leaving it old would bring the
    // tilted pose back on screen.
    chassis.setInterpolationWorldTransform(pose);
    if (chassis.getMotionState()) chassis.getMotionState()->setWorldTransform(pose);
    // Keep turning back allowed; drop the spin that tips it further.
    btVector3 spin = chassis.getAngularVelocity();
    const btScalar along = spin.dot(axis);
    if (along < 0) chassis.setAngularVelocity(spin - axis * along);
}

}  // namespace zorv::physics::detail
