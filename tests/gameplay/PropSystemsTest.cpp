// Doors, interactables and pickups together, as a level uses them.

#include <gtest/gtest.h>

#include <cmath>

#include "gameplay/DoorSystem.h"
#include "gameplay/InteractionSystem.h"
#include "gameplay/PickupVisualSystem.h"
#include "tests/gameplay/GameplayTestSupport.h"

namespace {

using zorv::DoorComponent;
using zorv::EntityID;
using zorv::InteractableComponent;
using zorv::PickupComponent;
using zorv::Transform;
using zorv::core::World;
using zorv::gameplay::FindNearestInteractable;

// GoogleTest builds a new fixture for each test, so each starts with an empty world that has all
// three systems. Tests drive it as a game would: change components, run steps, read the components
// back.
class PropSystems : public ::testing::Test {
protected:
    void SetUp() override {
        world.AddSystem(zorv::gameplay::MakeInteractionSystem());
        world.AddSystem(zorv::gameplay::MakeDoorSystem());
        world.AddSystem(zorv::gameplay::MakePickupVisualSystem());
    }
    // Both components sit on one entity: the interactable decides whether it can be used, the door
    // component how it swings. At the default speed a swing of 90 degrees takes one second, or 60
    // steps.
    EntityID Door(glm::vec3 at, float speed = 90.0f) {
        const EntityID e = zorv::test::MakeNamed(world, "Door", at);
        DoorComponent d;
        d.openSpeed = speed;
        world.AddComponent(e, d);
        InteractableComponent i;
        i.cooldown = 0.5f;
        world.AddComponent(e, i);
        return e;
    }
    // What a game does when the player presses "use".
    bool Use(const glm::vec3& player) {
        // The range of 10 only limits the search; the interactable's own radius must reach the
        // player too.
        const EntityID e = FindNearestInteractable(world, player, 10.0f);
        if (!e.IsValid()) return false;
        InteractableComponent& i = world.GetComponent<InteractableComponent>(e);
        i.cooldownRemaining = i.cooldown;
        if (world.HasComponent<DoorComponent>(e)) {
            DoorComponent& d = world.GetComponent<DoorComponent>(e);
            d.isOpen = !d.isOpen;
        }
        return true;
    }
    World world;
};

TEST_F(PropSystems, DoorOpensOnInteractionAndStopsAtItsAngle) {
    const EntityID door = Door({0, 0, 0});
    EXPECT_FALSE(Use({5, 0, 0}));  // outside the interactable's radius of 2
    ASSERT_TRUE(Use({1, 0, 0}));
    EXPECT_FALSE(Use({1, 0, 0}));  // cooling down
    zorv::test::RunSteps(world, 60);
    const DoorComponent& d = world.GetComponent<DoorComponent>(door);
    EXPECT_NEAR(d.currentAngle, 90.0f, 1e-3f);
    const glm::quat open = world.GetComponent<Transform>(door).rotation;
    // The w of a rotation is the cosine of half its angle: for 90 degrees, cos 45 = 0.7071.
    EXPECT_NEAR(open.w, std::cos(90.0f * 3.14159f / 180.0f * 0.5f), 1e-5f);
    // A planted rotation shows whether the system still writes: a write would bring the open pose
    // back.
    world.GetComponent<Transform>(door).rotation = glm::quat(1, 0, 0, 0);
    zorv::test::RunSteps(world, 5);
    EXPECT_EQ(world.GetComponent<Transform>(door).rotation, glm::quat(1, 0, 0, 0));  // at its target: untouched
    ASSERT_TRUE(Use({1, 0, 0}));  // the cooldown of 0.5 s ran out long ago
    zorv::test::RunSteps(world, 60);
    EXPECT_NEAR(world.GetComponent<DoorComponent>(door).currentAngle, 0.0f, 1e-3f);
}

TEST_F(PropSystems, LockedDoorStillSwingsAndTheAxisIsNotNormalised) {
    const EntityID door = Door({0, 0, 0}, 1000.0f);
    DoorComponent& d = world.GetComponent<DoorComponent>(door);
    d.isLocked = true;
    d.isOpen = true;
    d.hingeAxis = {0, 2, 0};
    world.RunSystems(zorv::test::kStep);
    const glm::quat q = world.GetComponent<Transform>(door).rotation;
    EXPECT_GT(glm::length(glm::vec4(q.x, q.y, q.z, q.w)), 1.0f);
}

// The three unusable ones lie nearer than the expected winner, so ignoring one of their flags
// picks the wrong entity. Two usable ones tie at 1.5, and the one added first wins.
TEST_F(PropSystems, NearestUsableInteractable) {
    auto add = [&](glm::vec3 at, auto edit) {
        const EntityID e = zorv::test::MakeNamed(world, "I", at);
        InteractableComponent i;
        edit(i);
        world.AddComponent(e, i);
        return e;
    };
    add({0.5f, 0, 0}, [](InteractableComponent& i) { i.enabled = false; });
    add({0.6f, 0, 0}, [](InteractableComponent& i) { i.used = true; });
    add({0.7f, 0, 0}, [](InteractableComponent& i) { i.cooldownRemaining = 1.0f; });
    add({3.0f, 0, 0}, [](InteractableComponent&) {});  // outside its radius
    const EntityID tieFirst = add({1.5f, 0, 0}, [](InteractableComponent&) {});
    add({-1.5f, 0, 0}, [](InteractableComponent&) {});
    EXPECT_EQ(FindNearestInteractable(world, {0, 0, 0}, 10.0f), tieFirst);
    // With a range of 1 the pair at 1.5 drops out and the nearer three are still unusable, so the
    // default ID comes back.
    EXPECT_EQ(FindNearestInteractable(world, {0, 0, 0}, 1.0f), EntityID{});
}

TEST_F(PropSystems, PickupBobsAndSpinsUntilCollected) {
    const EntityID coin = zorv::test::MakeNamed(world, "Coin", {0, 1, 0});
    world.AddComponent(coin, PickupComponent{});
    zorv::test::RunSteps(world, 30);
    // A copy, not a reference: later steps must not change what the comparison below uses.
    const Transform spun = world.GetComponent<Transform>(coin);
    EXPECT_NE(spun.rotation, glm::quat(1, 0, 0, 0));
    EXPECT_NE(spun.position.y, 1.0f);
    // The game collects it: the item freezes where it is.
    world.GetComponent<PickupComponent>(coin).inactive = true;
    zorv::test::RunSteps(world, 30);
    EXPECT_EQ(world.GetComponent<Transform>(coin).position, spun.position);
    EXPECT_EQ(world.GetComponent<Transform>(coin).rotation, spun.rotation);
}

// 0.01 s is less than one step, so plain subtraction would leave about -0.007. The system has to
// clamp, and the flag set beforehand must be down after the step.
TEST_F(PropSystems, CooldownEndsAtExactlyZero) {
    const EntityID e = zorv::test::MakeNamed(world, "I");
    InteractableComponent i;
    i.cooldownRemaining = 0.01f;
    i.stepFlag = true;
    world.AddComponent(e, i);
    world.RunSystems(zorv::test::kStep);
    EXPECT_EQ(world.GetComponent<InteractableComponent>(e).cooldownRemaining, 0.0f);
    EXPECT_FALSE(world.GetComponent<InteractableComponent>(e).stepFlag);
}

}  // namespace
