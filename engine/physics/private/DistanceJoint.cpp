#include "physics/private/DistanceJoint.h"

#include <BulletDynamics/Dynamics/btRigidBody.h>

namespace zorv::physics::detail {

namespace {
// A value outside every engine type: nothing in Bullet casts a constraint of this type.
constexpr auto kType = static_cast<btTypedConstraintType>(MAX_CONSTRAINT_TYPE);
}  // namespace

DistanceJoint::DistanceJoint(btRigidBody& a, btRigidBody& b, const btVector3& pivotInA,
                                       const btVector3& pivotInB, btScalar minDistance, btScalar maxDistance,
                                       btScalar frequency, btScalar damping)
    : btTypedConstraint(kType, a, b),
      m_pivotInA(pivotInA),
      m_pivotInB(pivotInB),
      m_min(minDistance),
      m_max(maxDistance),
      m_frequency(frequency),
      m_damping(damping) {}

DistanceJoint::State DistanceJoint::Measure() const {
    State s;
    s.pointA = m_rbA.getCenterOfMassTransform() * m_pivotInA;
    s.pointB = m_rbB.getCenterOfMassTransform() * m_pivotInB;
    const btVector3 d = s.pointB - s.pointA;
    s.distance = d.length();
    s.normal = s.distance > btScalar(1e-6) ? d / s.distance : btVector3(0, 1, 0);
    return s;
}

btScalar DistanceJoint::Violation(btScalar distance) const {
    if (distance > m_max) return distance - m_max;
    if (distance < m_min) return distance - m_min;
    return 0;
}

void DistanceJoint::getInfo1(btConstraintInfo1* info) {
    // One row, always: the limit nearer to the current distance. Inside the range the row only
    // stops an approach that would cross the limit within this step.
    info->m_numConstraintRows = IsSpring() ? 0 : 1;
    info->nub = (!IsSpring() && m_min >= m_max) ? 1 : 0;
}

void DistanceJoint::getInfo2(btConstraintInfo2* info) {
    const State s = Measure();
    const btVector3 rA = s.pointA - m_rbA.getCenterOfMassPosition();
    const btVector3 rB = s.pointB - m_rbB.getCenterOfMassPosition();
    const btVector3& n = s.normal;
    const btVector3 angA = rA.cross(n), angB = rB.cross(n);
    for (int k = 0; k < 3; ++k) {
        info->m_J1linearAxis[k] = n[k];
        info->m_J1angularAxis[k] = angA[k];
        info->m_J2linearAxis[k] = -n[k];
        info->m_J2angularAxis[k] = -angB[k];
    }
    // J v is the rate at which the points close in; a positive impulse pulls them together.
    if (m_min >= m_max) {
        info->m_constraintError[0] = info->fps * info->erp * (s.distance - m_max);
        return;
    }
    const bool maxSide = s.distance >= btScalar(0.5) * (m_min + m_max);
    const btScalar limit = maxSide ? m_max : m_min;
    const btScalar error = s.distance - limit;
    const bool violated = maxSide ? error > 0 : error < 0;
    // A violated limit is corrected gradually; an unviolated one allows closing the gap exactly.
    info->m_constraintError[0] = info->fps * (violated ? info->erp : btScalar(1)) * error;
    if (maxSide) {
        info->m_lowerLimit[0] = 0;
        info->m_upperLimit[0] = SIMD_INFINITY;
    } else {
        info->m_lowerLimit[0] = -SIMD_INFINITY;
        info->m_upperLimit[0] = 0;
    }
}

void DistanceJoint::ApplySpring(btScalar timeStep) {
    if (!IsSpring() || timeStep <= 0) return;
    const State s = Measure();
    const btScalar violation = Violation(s.distance);
    if (violation == 0) return;
    const btScalar invMass = m_rbA.getInvMass() + m_rbB.getInvMass();
    if (invMass <= 0) return;
    const btScalar mass = 1 / invMass;
    const btScalar omega = btScalar(2) * SIMD_PI * m_frequency;
    const btScalar k = mass * omega * omega, c = 2 * mass * m_damping * omega;
    const btVector3 rA = s.pointA - m_rbA.getCenterOfMassPosition();
    const btVector3 rB = s.pointB - m_rbB.getCenterOfMassPosition();
    const btVector3 vA = m_rbA.getVelocityInLocalPoint(rA), vB = m_rbB.getVelocityInLocalPoint(rB);
    const btScalar separating = (vB - vA).dot(s.normal);
    const btScalar force = -k * violation - c * separating;  // along the normal, on B
    const btVector3 impulse = s.normal * (force * timeStep);
    m_rbB.applyImpulse(impulse, rB);
    m_rbA.applyImpulse(-impulse, rA);
    if (!m_rbA.isStaticOrKinematicObject()) m_rbA.activate();
    if (!m_rbB.isStaticOrKinematicObject()) m_rbB.activate();
}

}  // namespace zorv::physics::detail
