#pragma once
// A distance constraint with a minimum and a maximum between two attachment
// points. Rigid limits are one solver row, active only while the distance is
// outside [min, max]; with a spring frequency the limits are a damped spring
// applied as impulses before every internal step instead.

#include <BulletDynamics/ConstraintSolver/btTypedConstraint.h>

namespace zorv::physics::detail {

class DistanceJoint : public btTypedConstraint {
public:
    DistanceJoint(btRigidBody& a, btRigidBody& b, const btVector3& pivotInA, const btVector3& pivotInB,
                       btScalar minDistance, btScalar maxDistance, btScalar frequency, btScalar damping);

    void getInfo1(btConstraintInfo1* info) override;
    void getInfo2(btConstraintInfo2* info) override;
    void setParam(int, btScalar, int) override {}
    btScalar getParam(int, int) const override { return 0; }

    bool IsSpring() const { return m_frequency > 0; }
    void ApplySpring(btScalar timeStep);

private:
    struct State {
        btVector3 pointA, pointB, normal;  // world space; normal from A to B
        btScalar distance;
    };
    State Measure() const;
    // Distance minus the violated limit: > 0 beyond max, < 0 below min, 0 inside.
    btScalar Violation(btScalar distance) const;

    btVector3 m_pivotInA, m_pivotInB;  // centre-of-mass space
    btScalar m_min, m_max, m_frequency, m_damping;
};

}  // namespace zorv::physics::detail
