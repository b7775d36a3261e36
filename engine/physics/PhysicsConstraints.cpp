// PhysicsWorld: two-body constraints (fixed, hinge, point, cone, slider, distance).

#include <cfloat>
#include <cmath>

#include "core/Log.h"
#include "physics/PhysicsWorld.h"
#include "physics/private/BulletConvert.h"
#include "physics/private/DistanceJoint.h"
#include "physics/private/PhysicsWorldImpl.h"

namespace zorv::physics {

using core::Log;
using core::LogLevel;
using namespace detail;

namespace {

// A right-handed world frame at a point: X = primary, Y = secondary made orthogonal to X.
btTransform FrameFrom(const btVector3& origin, btVector3 primary, btVector3 secondary) {
    // An axis too short to normalise would divide by almost zero, so world X stands in for it.
    if (primary.length2() < btScalar(1e-12)) primary = btVector3(1, 0, 0);
    primary.normalize();
    // Subtracting the part along primary leaves secondary square to it. When the two are parallel
    // nothing is left, for example axis (0, 1, 0) with the hint (0, 1, 0) that cones and sliders
    // pass, and btPlaneSpace1 then supplies some perpendicular direction instead.
    secondary -= primary * primary.dot(secondary);
    if (secondary.length2() < btScalar(1e-8)) {
        btVector3 unused;
        btPlaneSpace1(primary, secondary, unused);
    }
    secondary.normalize();
    const btVector3 third = primary.cross(secondary);
    // btMatrix3x3 takes its values row by row, so this order puts each axis into a column.
    btMatrix3x3 basis(primary.x(), secondary.x(), third.x(), primary.y(), secondary.y(), third.y(), primary.z(),
                      secondary.z(), third.z());
    return btTransform(basis, origin);
}

// Hinge frames turn about their Z axis; X is the normal axis.
btTransform HingeFrame(const btVector3& origin, btVector3 hinge, const btVector3& normal) {
    // The same axes relabelled: hinge moves from X to Z, the normal from Y to X, and Y is
    // recomputed as Z cross X to stay right-handed. Hinge (0, 1, 0) with normal (1, 0, 0) gives X
    // = (1, 0, 0), Y = (0, 0, -1), Z = (0, 1, 0).
    const btTransform f = FrameFrom(origin, hinge, normal);  // X = hinge, Y = normal
    const btMatrix3x3& b = f.getBasis();
    const btVector3 x = b.getColumn(1), z = b.getColumn(0), y = z.cross(x);
    return btTransform(btMatrix3x3(x.x(), y.x(), z.x(), x.y(), y.y(), z.y(), x.z(), y.z(), z.z()), origin);
}

// Where a fixed or slider joint sits when the point is found automatically: the centres of
// mass weighted by inverse mass (closer to the heavier body).
btVector3 AutoPoint(const btRigidBody& a, const btRigidBody& b) {
    // Masses 1 and 4 at x = 0 and x = 10 have weights 1 and 0.25, which puts the point at 2.5 /
    // 1.25 = 2. A static body has weight 0, so the point is then the other body's centre.
    const btScalar wa = a.getInvMass(), wb = b.getInvMass();
    // Neither body can move: the weights would give 0 / 0.
    if (wa + wb <= 0) return a.getCenterOfMassPosition();
    return (a.getCenterOfMassPosition() * wa + b.getCenterOfMassPosition() * wb) / (wa + wb);
}

}  // namespace

// An id is an index into the vector, so the slot is emptied and not erased, which keeps the ids
// behind it valid. Ids out of range or already destroyed are ignored.
void PhysicsWorld::Impl::DestroyConstraintSlot(uint32_t id) {
    if (id >= constraints.size()) return;
    ConstraintSlot& slot = constraints[id];
    if (!slot.constraint) return;
    // Bullet holds a raw pointer to the joint, so it must leave the world before the slot frees
    // it.
    world->removeConstraint(slot.constraint.get());
    slot = ConstraintSlot{};
}

// Builds the Bullet joint from world-space input, adds it to the world, wakes both bodies and
// returns the index of the new slot. Each failure returns kInvalidId before anything has been
// added.
uint32_t PhysicsWorld::CreateConstraint(const ConstraintDesc& desc) {
    if (!m_initialized || desc.bodyA == kInvalidId || desc.bodyB == kInvalidId) return kInvalidId;
    MaskFloatingPointExceptions();
    Impl& impl = *m_impl;
    btRigidBody* a = impl.Body(desc.bodyA);
    btRigidBody* b = impl.Body(desc.bodyB);
    // The range check comes before the cast to ConstraintType in the switch. A joint also needs
    // two different bodies.
    if (desc.type > 5 || !a || !b || a == b) {
        Log<"Physics">(LogLevel::Error, "Failed to create constraint (type {})", desc.type);
        return kInvalidId;
    }
    // Bullet wants joint frames relative to each centre of mass, so world frames are multiplied by
    // these inverses. With body A unrotated at x = 5, a point at x = 7 becomes x = 2 in its frame.
    const btTransform invA = a->getCenterOfMassTransform().inverse();
    const btTransform invB = b->getCenterOfMassTransform().inverse();
    const btVector3 pointA = ToBt(desc.pointA), pointB = ToBt(desc.pointB);

    ConstraintSlot slot;
    slot.bodyA = desc.bodyA;
    slot.bodyB = desc.bodyB;
    switch (static_cast<ConstraintType>(desc.type)) {
        case ConstraintType::Fixed: {
            // One world frame expressed in both bodies makes their relative pose at creation the
            // pose that is held.
            const btTransform frame(btQuaternion::getIdentity(), AutoPoint(*a, *b));
            slot.constraint = std::make_unique<btFixedConstraint>(*a, *b, invA * frame, invB * frame);
            break;
        }
        case ConstraintType::Hinge: {
            // Both frames start from the same normal, so equal hinge axes give equal frames and
            // the pose at creation counts as angle 0 for the limits.
            const btVector3 normal(1, 0, 0);
            const btTransform fa = HingeFrame(pointA, ToBt(desc.axisA), normal);
            const btTransform fb = HingeFrame(pointB, ToBt(desc.axisB), normal);
            auto hinge = std::make_unique<btHingeConstraint>(*a, *b, invA * fa, invB * fb, false);
            // Without limits setLimit is not called and Bullet leaves the hinge free to turn.
            if (desc.hasLimits) hinge->setLimit(desc.limitMin, desc.limitMax, 1.0f, 0.3f, 1.0f);
            slot.constraint = std::move(hinge);
            break;
        }
        case ConstraintType::Point:
            slot.constraint = std::make_unique<btPoint2PointConstraint>(*a, *b, invA * pointA, invB * pointB);
            break;
        case ConstraintType::Cone: {
            // The twist axis is the frame's X axis; twist itself stays free.
            const btTransform fa = FrameFrom(pointA, ToBt(desc.axisA), btVector3(0, 1, 0));
            const btTransform fb = FrameFrom(pointB, ToBt(desc.axisB), btVector3(0, 1, 0));
            auto cone = std::make_unique<btConeTwistConstraint>(*a, *b, invA * fa, invB * fb);
            // Equal spans for both swing directions make the cone round; a twist span of pi is
            // what leaves twist free.
            cone->setLimit(desc.halfConeAngle, desc.halfConeAngle, SIMD_PI);
            slot.constraint = std::move(cone);
            break;
        }
        case ConstraintType::Slider: {
            // The points in the description are not used here. Both frames sit at one shared
            // point, so limits count from the pose at creation: -1 and 2 allow 1 metre one way and
            // 2 the other.
            const btVector3 at = AutoPoint(*a, *b);
            const btTransform fa = FrameFrom(at, ToBt(desc.axisA), btVector3(0, 1, 0));
            const btTransform fb = FrameFrom(at, ToBt(desc.axisB), btVector3(0, 1, 0));
            auto slider = std::make_unique<btSliderConstraint>(*a, *b, invA * fa, invB * fb, true);
            if (desc.hasLimits) {
                slider->setLowerLinLimit(desc.limitMin);
                slider->setUpperLinLimit(desc.limitMax);
            } else {
                slider->setLowerLinLimit(1.0f);  // lower above upper: free along the axis
                slider->setUpperLinLimit(-1.0f);
            }
            // Equal limits of 0 also lock rotation about the slide axis.
            slider->setLowerAngLimit(0.0f);
            slider->setUpperAngLimit(0.0f);
            // Limits stop the motion without bouncing back.
            slider->setRestitutionLimLin(0.0f);
            slider->setRestitutionLimAng(0.0f);
            slot.constraint = std::move(slider);
            break;
        }
        case ConstraintType::Distance: {
            // A frequency of 0 or less selects the rigid form, and the damping is dropped with it.
            const float frequency = desc.springFrequency > 0.0f ? desc.springFrequency : 0.0f;
            const float damping = desc.springFrequency > 0.0f ? desc.springDamping : 0.0f;
            auto distance = std::make_unique<DistanceJoint>(*a, *b, invA * pointA, invB * pointB,
                                                                 desc.minDistance, desc.maxDistance, frequency,
                                                                 damping);
            // Taken before the move empties the local pointer. The slot owns the joint through
            // constraint; this typed pointer only lets OnPreTick reach ApplySpring.
            slot.distance = distance.get();
            slot.constraint = std::move(distance);
            break;
        }
    }
    if (!slot.constraint) {
        Log<"Physics">(LogLevel::Error, "Failed to create constraint (type {})", desc.type);
        return kInvalidId;
    }
    // False keeps collisions between the two joined bodies switched on.
    impl.world->addConstraint(slot.constraint.get(), false);
    // A sleeping body would not react to its new joint.
    a->activate(true);
    b->activate(true);
    // The world points at the joint on the heap, not at the slot, so growth of the vector does not
    // disturb it.
    impl.constraints.push_back(std::move(slot));
    return static_cast<uint32_t>(impl.constraints.size() - 1);
}

void PhysicsWorld::DestroyConstraint(uint32_t id) {
    if (!m_initialized) return;
    m_impl->DestroyConstraintSlot(id);
    Log<"Physics">(LogLevel::Debug, "Constraint destroyed");
}

void PhysicsWorld::SetConstraintMotorEnabled(uint32_t, bool enabled) {
    if (!m_initialized) return;
    Log<"Physics">(LogLevel::Debug, "Constraint motor {}", enabled ? "enabled" : "disabled");
}

void PhysicsWorld::SetConstraintMotorVelocity(uint32_t, float velocity) {
    if (!m_initialized) return;
    Log<"Physics">(LogLevel::Debug, "Constraint motor velocity: {}", velocity);
}

}  // namespace zorv::physics
