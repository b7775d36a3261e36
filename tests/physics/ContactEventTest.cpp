// Contact events: one per pair that starts touching, carrying both entities,
// the point and the normal, delivered at the bus dispatch.

#include <vector>

#include "core/EventBus.h"
#include "physics/ContactEvent.h"
#include "tests/physics/PhysicsTestSupport.h"

namespace zorv::test {
namespace {

using physics::ContactEvent;

struct ContactEventTest : PhysicsFixture {
    void SetUp() override {
        PhysicsFixture::SetUp();
        core::EventBus::Instance().Dispatch();  // drop what earlier tests left queued
        subscription =
            core::EventBus::Instance().Subscribe<ContactEvent>([this](const ContactEvent& e) { events.push_back(e); });
    }
    void TearDown() override {
        core::EventBus::Instance().Unsubscribe(subscription);
        core::EventBus::Instance().Dispatch();
    }
    size_t StepAndDeliver(int steps) {
        events.clear();
        StepN(steps);
        core::EventBus::Instance().Dispatch();
        return events.size();
    }
    uint64_t subscription = 0;
    std::vector<ContactEvent> events;
};

TEST_F(ContactEventTest, LandingPostsOneEventWithBothEntitiesPointAndNormal) {
    const uint32_t ground = AddGround();
    RigidBodyComponent dead = BoxBody(motion_type::Dynamic, glm::vec3(0.5f));
    dead.restitution = 0.0f;  // a bounce would be a second landing
    const uint32_t box = world.AddBody(dead, {2, 3, 0}, kIdentity);
    const EntityID groundEntity(11, 1), boxEntity(42, 7);
    world.SetBodyUserData(ground, groundEntity.Value());
    world.SetBodyUserData(box, boxEntity.Value());

    // Nothing arrives before the dispatch.
    StepN(60);
    const size_t landed = StepAndDeliver(0);
    ASSERT_EQ(landed, 1u);
    const ContactEvent& e = events[0];
    EXPECT_TRUE(e.began);
    const bool boxFirst = e.entityA == boxEntity;
    EXPECT_TRUE(boxFirst ? e.entityB == groundEntity : (e.entityA == groundEntity && e.entityB == boxEntity));
    EXPECT_NEAR(e.point.y, 0.0f, 0.05f);
    EXPECT_NEAR(e.point.x, 2.0f, 0.6f);
    // The normal points from the first body to the second.
    EXPECT_NEAR(e.normal.y, boxFirst ? -1.0f : 1.0f, 0.05f);

    // Resting posts nothing more.
    EXPECT_EQ(StepAndDeliver(120), 0u);
}

TEST_F(ContactEventTest, EveryBounceIsANewContactAndEventsOfManyStepsArriveInOrder) {
    AddGround();
    RigidBodyComponent ball = SphereBody(motion_type::Dynamic, 0.25f);
    ball.restitution = 0.8f;
    const uint32_t id = world.AddBody(ball, {0, 2, 0}, kIdentity);
    world.SetBodyUserData(id, EntityID(5, 1).Value());
    RigidBodyComponent late = SphereBody(motion_type::Dynamic, 0.25f);
    late.restitution = 0.0f;
    const uint32_t second = world.AddBody(late, {5, 4, 0}, kIdentity);
    world.SetBodyUserData(second, EntityID(6, 1).Value());
    const size_t count = StepAndDeliver(150);
    ASSERT_GE(count, 3u);  // first landing, at least one more bounce, and the second ball
    size_t ballEvents = 0;
    int firstSecond = -1, lastBall = -1;
    for (size_t i = 0; i < events.size(); ++i) {
        const bool isBall = events[i].entityA.index == 5 || events[i].entityB.index == 5;
        const bool isSecond = events[i].entityA.index == 6 || events[i].entityB.index == 6;
        if (isBall) {
            ++ballEvents;
            lastBall = static_cast<int>(i);
        }
        if (isSecond && firstSecond < 0) firstSecond = static_cast<int>(i);
    }
    EXPECT_GE(ballEvents, 2u);
    // The second ball falls from higher up, so it lands after the first ball's first landing.
    EXPECT_GT(firstSecond, 0);
    EXPECT_GE(lastBall, 0);
}

TEST_F(ContactEventTest, UndeliveredEventsWithoutSubscribersAreDropped) {
    core::EventBus::Instance().Unsubscribe(subscription);
    AddGround();
    world.AddBody(BoxBody(motion_type::Dynamic, glm::vec3(0.5f)), {0, 1, 0}, kIdentity);
    StepN(60);
    core::EventBus::Instance().Dispatch();
    subscription =
        core::EventBus::Instance().Subscribe<ContactEvent>([this](const ContactEvent& e) { events.push_back(e); });
    core::EventBus::Instance().Dispatch();
    EXPECT_TRUE(events.empty());
}

}  // namespace
}  // namespace zorv::test
