/*
 * Runs ApplyKillZ over a small world and checks which entities it destroys, how many it returns
 * and what it logs. An entity goes only if it has a rigid body, has no parent and lies below the
 * height in the WorldSettings resource. Without that resource the call does nothing.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "gameplay/KillZ.h"
#include "tests/core/CapturedLog.h"
#include "world/Components.h"
#include "world/World.h"
#include "world/WorldSettings.h"

namespace {

using zorv::gameplay::ApplyKillZ;
using zorv::test::CapturedLog;

std::vector<std::string> Messages(CapturedLog& log) {
    std::vector<std::string> out;
    for (const auto& line : log.Lines()) out.push_back(line.message);
    return out;
}

TEST(KillZ, RemovesOnlyFreeRigidBodiesBelowThePlane) {
    CapturedLog log;
    zorv::core::World world;
    // Makes an unparented entity with a Transform and a rigid body, the kind that can be removed.
    auto body = [&](float y) {
        zorv::EntityID e = world.CreateEntity();
        zorv::Transform t;
        t.position.y = y;
        world.AddComponent(e, t);
        world.AddComponent(e, zorv::RigidBodyComponent{});
        return e;
    };
    const zorv::EntityID low = body(-20.0f);
    const zorv::EntityID lower = body(-30.0f);
    const zorv::EntityID high = body(5.0f);
    const zorv::EntityID child = body(-50.0f);
    // The child's y of -50 is far below the plane, yet having a parent spares it.
    ASSERT_TRUE(world.SetParent(child, high));
    zorv::EntityID plain = world.CreateEntity();
    zorv::Transform t;
    t.position.y = -100.0f;
    world.AddComponent(plain, t);

    EXPECT_EQ(ApplyKillZ(world), 0u);  // no settings: nothing happens
    EXPECT_TRUE(world.IsAlive(low));

    zorv::WorldSettings settings;
    settings.killZEnabled = true;
    settings.killZ = -10.0f;
    world.SetResource(settings);
    // Drops earlier lines, so the message found below comes from this call.
    log.Clear();
    EXPECT_EQ(ApplyKillZ(world), 2u);
    EXPECT_FALSE(world.IsAlive(low));
    EXPECT_FALSE(world.IsAlive(lower));
    EXPECT_TRUE(world.IsAlive(high));
    EXPECT_TRUE(world.IsAlive(child));
    EXPECT_TRUE(world.IsAlive(plain));
    std::vector<std::string> messages = Messages(log);
    EXPECT_NE(std::find(messages.begin(), messages.end(), "Kill Z: removed 2 bodies below y = -10"), messages.end());

    // One unit below the plane is enough, and a single removal is logged as "1 body", not "1
    // bodies".
    body(-11.0f);
    log.Clear();
    EXPECT_EQ(ApplyKillZ(world), 1u);
    messages = Messages(log);
    EXPECT_NE(std::find(messages.begin(), messages.end(), "Kill Z: removed 1 body below y = -10"), messages.end());
}

}  // namespace
