/*
 * Calls the entity functions offered to scripts directly through the registry and checks their
 * effect on a real World. One entity is followed from spawning through moving to destruction, then
 * its old handle is used again after a new spawn. The steps build on each other, so their order
 * matters.
 */
#include "verse/VerseEcsBindings.h"

#include <cmath>

#include <gtest/gtest.h>

#include "world/Transform.h"
#include "world/World.h"

namespace zorv::verse {
namespace {

class VerseEcsBindings : public ::testing::Test {
protected:
    void SetUp() override { RegisterEcsBindings(natives, world); }
    // Skips compiler and type checker, so a test can pass arguments that don't match a
    // declaration, or none at all. The name must be registered, as the result of Find is used
    // unchecked.
    Value Call(const char* name, std::vector<Value> args = {}) { return natives.Find(name)->fn(args); }
    // Declared before natives and therefore destroyed after it, so the world outlives the
    // functions registered to work on it.
    core::World world;
    NativeRegistry natives;
};

TEST_F(VerseEcsBindings, SpawnMoveAndDestroy) {
    ASSERT_EQ(natives.Count(), 8u);
    const uint32_t before = world.GetEntityCount();
    const Value e = Call("SpawnEntity");
    ASSERT_EQ(e.kind, ValueKind::Int);
    EXPECT_TRUE(Call("IsAlive", {e}).logicValue);
    EXPECT_EQ(Call("EntityCount").intValue, before + 1);
    EXPECT_EQ(Call("GetPositionX", {e}).floatValue, 0.0);
    // Reading the position of an entity without a Transform gives 0 and must not add the component
    // as a side effect.
    EXPECT_FALSE(world.HasComponent<Transform>(EntityID::FromValue(static_cast<uint64_t>(e.intValue))));

    // Y is passed as an int on purpose: it is converted and reads back as 2.0.
    Call("SetPosition", {e, Value::MakeFloat(1.0), Value::MakeInt(2), Value::MakeFloat(3.0)});
    EXPECT_EQ(Call("GetPositionX", {e}).floatValue, 1.0);
    EXPECT_EQ(Call("GetPositionY", {e}).floatValue, 2.0);
    EXPECT_EQ(Call("GetPositionZ", {e}).floatValue, 3.0);

    // Only the position moves; rotation and scale stay.
    const EntityID id = EntityID::FromValue(static_cast<uint64_t>(e.intValue));
    world.GetComponent<Transform>(id).scale = {2.0f, 2.0f, 2.0f};
    Call("SetPosition", {e, Value::MakeFloat(-1.0), Value::MakeFloat(0.0), Value::MakeFloat(1e300)});
    EXPECT_EQ(world.GetComponent<Transform>(id).scale.x, 2.0f);
    EXPECT_EQ(world.GetComponent<Transform>(id).position.x, -1.0f);
    EXPECT_FALSE(std::isinf(world.GetComponent<Transform>(id).position.z));  // clamped, not infinite

    Call("DestroyEntity", {e});
    EXPECT_FALSE(Call("IsAlive", {e}).logicValue);
    EXPECT_EQ(Call("EntityCount").intValue, before);
    // Destroying a dead entity again does nothing; the count must not drop a second time.
    Call("DestroyEntity", {e});
    EXPECT_EQ(Call("EntityCount").intValue, before);

    // A stale handle does not reach the entity that reuses its slot.
    const Value reused = Call("SpawnEntity");
    Call("SetPosition", {e, Value::MakeFloat(9.0), Value::MakeFloat(9.0), Value::MakeFloat(9.0)});
    EXPECT_EQ(Call("GetPositionX", {reused}).floatValue, 0.0);
    EXPECT_EQ(Call("GetPositionX", {e}).floatValue, 0.0);
    EXPECT_FALSE(Call("IsAlive", {Value::MakeInt(0)}).logicValue);
    EXPECT_FALSE(Call("IsAlive", {}).logicValue);
    Call("DestroyEntity", {reused});
}

}  // namespace
}  // namespace zorv::verse
