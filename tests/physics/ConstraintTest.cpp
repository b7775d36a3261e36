// Constraints: ids, errors, and what each kind holds while simulated.

#include <cmath>

#include "physics/PhysicsWorld.h"
#include "tests/physics/PhysicsTestSupport.h"

namespace zorv::test {
namespace {

using physics::ConstraintDesc;
using physics::ConstraintType;
using physics::kInvalidId;

struct ConstraintTest : PhysicsFixture {
    uint32_t Anchor(glm::vec3 at = {0, 0, 0}) {
        return world.AddBody(BoxBody(motion_type::Static, glm::vec3(0.1f), 1, 0), at, kIdentity);
    }
    uint32_t Dynamic(glm::vec3 at, glm::vec3 half = glm::vec3(0.1f)) {
        RigidBodyComponent rb = BoxBody(motion_type::Dynamic, half, 1.0f, 0);
        return world.AddBody(rb, at, kIdentity);
    }
    ConstraintDesc Desc(ConstraintType type, uint32_t a, uint32_t b) {
        ConstraintDesc d;
        d.type = static_cast<uint8_t>(type);
        d.bodyA = a;
        d.bodyB = b;
        return d;
    }
    float Distance(uint32_t a, uint32_t b) { return glm::length(Position(a) - Position(b)); }
};

TEST_F(ConstraintTest, IdsErrorsAndDebugLines) {
    CapturedLog log;
    // The anchors and bodies sit apart so that nothing touches.
    const uint32_t a = Anchor(), b = Dynamic({0, -1, 0});
    const ConstraintDesc point = [&] {
        ConstraintDesc d = Desc(ConstraintType::Point, a, b);
        d.pointA = d.pointB = {0, -0.5f, 0};
        return d;
    }();
    EXPECT_EQ(world.CreateConstraint(point), 0u);
    EXPECT_EQ(world.CreateConstraint(point), 1u);
    world.DestroyConstraint(0);
    world.DestroyConstraint(0);
    EXPECT_EQ(CountLines(log, "Constraint destroyed"), 2u);
    EXPECT_EQ(world.CreateConstraint(point), 2u);

    ConstraintDesc bad = point;
    bad.type = 6;
    EXPECT_EQ(world.CreateConstraint(bad), kInvalidId);
    EXPECT_EQ(CountLines(log, "Failed to create constraint (type 6)"), 1u);
    bad = point;
    bad.bodyA = kInvalidId;
    log.Clear();
    EXPECT_EQ(world.CreateConstraint(bad), kInvalidId);
    EXPECT_TRUE(log.Lines().empty());
    // A removed body's id no longer names a body: refused, not handed to Bullet.
    const uint32_t gone = Dynamic({5, 5, 5});
    world.RemoveBody(gone);
    bad = point;
    bad.bodyB = gone;
    EXPECT_EQ(world.CreateConstraint(bad), kInvalidId);
    EXPECT_EQ(CountLines(log, "Failed to create constraint (type 2)"), 1u);

    world.SetConstraintMotorEnabled(2, true);
    world.SetConstraintMotorVelocity(2, 1.5f);
    EXPECT_EQ(CountLines(log, "Constraint motor enabled"), 1u);
    EXPECT_EQ(CountLines(log, "Constraint motor velocity: 1.5"), 1u);
}

// A 2 m bar hinged at its left end about z; gravity swings it down (negative angle).
float HingeSwing(ConstraintTest& t, bool limits, float& lowest) {
    const uint32_t anchor = t.Anchor({0, 5, 0});
    const uint32_t bar = t.Dynamic({1.2f, 5, 0}, {1.0f, 0.05f, 0.05f});
    ConstraintDesc d = t.Desc(ConstraintType::Hinge, anchor, bar);
    d.pointA = d.pointB = {0.2f, 5, 0};
    d.axisA = d.axisB = {0, 0, 1};
    d.hasLimits = limits;
    d.limitMin = -0.5f;
    d.limitMax = 0.5f;
    EXPECT_NE(t.world.CreateConstraint(d), kInvalidId);
    lowest = 0.0f;
    float angle = 0.0f;
    for (int i = 0; i < 240; ++i) {
        t.world.Step(kStep);
        const glm::vec3 c = t.Position(bar) - glm::vec3(0.2f, 5, 0);
        angle = std::atan2(c.y, c.x);
        lowest = std::min(lowest, angle);
        EXPECT_NEAR(glm::length(c), 1.0f, 0.02f);  // the pivot holds
    }
    return angle;
}

TEST_F(ConstraintTest, HingeSwingsFreelyOrStopsAtItsLimit) {
    float lowest = 0.0f;
    HingeSwing(*this, false, lowest);
    EXPECT_LT(lowest, -1.3f);
}

TEST_F(ConstraintTest, HingeKeepsItsLimit) {
    float lowest = 0.0f;
    const float end = HingeSwing(*this, true, lowest);
    EXPECT_GT(lowest, -0.56f);
    EXPECT_NEAR(end, -0.5f, 0.04f);
}

TEST_F(ConstraintTest, DistanceLimitsAreRigidOrSprung) {
    struct Case {
        float frequency, damping;
        float maxAllowed;  // longest distance seen
        float restExpected;
    };
    // Rigid: never past 2. Sprung at 2 Hz: it stretches by g / (2 pi f)^2 = 0.062 at rest.
    const Case cases[] = {{0.0f, 0.0f, 2.03f, 2.0f}, {2.0f, 0.5f, 10.0f, 2.062f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frequency);
        const uint32_t anchor = Anchor({20 * c.frequency, 10, 0});
        const uint32_t ball = Dynamic({20 * c.frequency, 8.5f, 0});
        ConstraintDesc d = Desc(ConstraintType::Distance, anchor, ball);
        d.pointA = Position(anchor);
        d.pointB = Position(ball);
        d.minDistance = 1.0f;
        d.maxDistance = 2.0f;
        d.springFrequency = c.frequency;
        d.springDamping = c.damping;
        ASSERT_NE(world.CreateConstraint(d), kInvalidId);
        float longest = 0.0f;
        for (int i = 0; i < 300; ++i) {
            world.Step(kStep);
            longest = std::max(longest, Distance(anchor, ball));
        }
        EXPECT_LT(longest, c.maxAllowed);
        if (c.frequency > 0.0f) {
            EXPECT_GT(longest, 2.1f);  // soft limits overshoot
        }
        EXPECT_NEAR(Distance(anchor, ball), c.restExpected, 0.03f);
        // Thrown at the anchor, it stops at the minimum.
        world.SetLinearVelocity(ball, {0, 8, 0});
        float shortest = 10.0f;
        for (int i = 0; i < 30; ++i) {
            world.Step(kStep);
            shortest = std::min(shortest, Distance(anchor, ball));
        }
        if (c.frequency == 0.0f) {
            EXPECT_GT(shortest, 0.97f);
        } else {
            EXPECT_LT(shortest, 1.0f);
        }
    }
}

TEST_F(ConstraintTest, FixedPointSliderAndConeHoldTheirShape) {
    // Fixed: hangs in the air beside its anchor.
    {
        const uint32_t anchor = Anchor({0, 5, 0});
        const uint32_t box = Dynamic({0.5f, 5, 0});
        ASSERT_NE(world.CreateConstraint(Desc(ConstraintType::Fixed, anchor, box)), kInvalidId);
        StepN(120);
        EXPECT_NEAR(glm::length(Position(box) - glm::vec3(0.5f, 5, 0)), 0.0f, 0.02f);
    }
    // Point: a bar hanging from its end keeps its end on the pivot while it swings.
    {
        const uint32_t anchor = Anchor({10, 5, 0});
        const uint32_t bar = Dynamic({11.05f, 5, 0}, {0.75f, 0.05f, 0.05f});
        ConstraintDesc d = Desc(ConstraintType::Point, anchor, bar);
        d.pointA = d.pointB = {10.3f, 5, 0};
        ASSERT_NE(world.CreateConstraint(d), kInvalidId);
        float lowest = 5.0f;
        for (int i = 0; i < 120; ++i) {
            world.Step(kStep);
            EXPECT_NEAR(glm::length(Position(bar) - glm::vec3(10.3f, 5, 0)), 0.75f, 0.03f);
            lowest = std::min(lowest, Position(bar).y);
        }
        EXPECT_LT(lowest, 4.4f);  // it did swing
    }
    // Slider along x with limits: gravity cannot pull it down, a push stops at the limit.
    {
        const uint32_t anchor = Anchor({20, 5, 0});
        const uint32_t slider = Dynamic({21, 5, 0});
        ConstraintDesc d = Desc(ConstraintType::Slider, anchor, slider);
        d.axisA = d.axisB = {1, 0, 0};
        d.hasLimits = true;
        d.limitMin = -0.5f;
        d.limitMax = 0.5f;
        ASSERT_NE(world.CreateConstraint(d), kInvalidId);
        world.SetLinearVelocity(slider, {3, 0, 0});
        float furthest = 0.0f;
        for (int i = 0; i < 120; ++i) {
            world.Step(kStep);
            const glm::vec3 p = Position(slider);
            EXPECT_NEAR(p.y, 5.0f, 0.02f);
            EXPECT_NEAR(p.z, 0.0f, 0.02f);
            EXPECT_GT(p.x, 20.45f);
            furthest = std::max(furthest, p.x);
        }
        EXPECT_NEAR(furthest, 21.5f, 0.06f);
    }
    // Cone of half angle 0.3 round the downward axis: a sideways kick stays inside it.
    {
        const uint32_t anchor = Anchor({30, 5, 0});
        const uint32_t bar = Dynamic({30, 4.3f, 0}, {0.05f, 0.5f, 0.05f});
        const glm::vec3 pivot{30, 4.8f, 0};
        ConstraintDesc d = Desc(ConstraintType::Cone, anchor, bar);
        d.pointA = d.pointB = pivot;
        d.axisA = d.axisB = {0, -1, 0};
        d.halfConeAngle = 0.3f;
        ASSERT_NE(world.CreateConstraint(d), kInvalidId);
        world.SetLinearVelocity(bar, {2, 0, 0});
        float widest = 0.0f, lateWidest = 0.0f;
        for (int i = 0; i < 120; ++i) {
            world.Step(kStep);
            const glm::vec3 arm = Position(bar) - pivot;
            const float angle = std::acos(std::clamp(-arm.y / glm::length(arm), -1.0f, 1.0f));
            widest = std::max(widest, angle);
            if (i >= 90) lateWidest = std::max(lateWidest, angle);
        }
        // One step of overshoot at the moment it hits the cone, then inside it.
        EXPECT_LT(widest, 0.4f);
        EXPECT_GT(widest, 0.25f);
        EXPECT_LT(lateWidest, 0.33f);
    }
}

TEST_F(ConstraintTest, RemovingABodyDetachesItsConstraintsFirst) {
    const uint32_t anchor = Anchor({0, 5, 0});
    const uint32_t bob = Dynamic({1, 5, 0});
    ConstraintDesc d = Desc(ConstraintType::Point, anchor, bob);
    d.pointA = d.pointB = {0, 5, 0};
    const uint32_t id = world.CreateConstraint(d);
    ASSERT_NE(id, kInvalidId);
    world.RemoveBody(bob);
    StepN(10);                   // Bullet would touch the freed body here if the constraint stayed
    world.DestroyConstraint(id);  // already gone: nothing to remove
    const uint32_t other = Dynamic({0, 3, 0});
    EXPECT_NE(world.CreateConstraint(Desc(ConstraintType::Fixed, anchor, other)), kInvalidId);
    StepN(10);
}

}  // namespace
}  // namespace zorv::test
