/*
 * Starts a DemoGame with and without a visual script runtime in its context and looks for the
 * entity that the graph drives. With the runtime, its system is registered in the world, so
 * running the world's systems is enough to move the entity and the game's own update is not
 * called. Without it the game still initialises but creates no such entity.
 */
#include <gtest/gtest.h>

#include "visualscript/VisualScriptRuntime.h"
#include "visualscript/VisualScriptSystem.h"
#include "game/demo/DemoGame.h"
#include "physics/PhysicsWorld.h"
#include "tests/core/CapturedLog.h"
#include "world/Components.h"
#include "world/Transform.h"
#include "world/World.h"

namespace zorv::game {
namespace {

EntityID Named(core::World& world, const char* name) {
    // Stays a default, invalid id when no entity has the name; among duplicates the last one
    // visited wins.
    EntityID found{};
    world.Each<NameComponent>([&](EntityID e, NameComponent& n) {
        if (std::string(n.name) == name) found = e;
    });
    return found;
}

TEST(DemoVisualScript, TheScriptedMoverIsPushedAlongZByItsGraph) {
    zorv::test::CapturedLog log;
    core::World world;
    physics::PhysicsWorld physics;
    editor::VisualScriptRuntime runtime;
    world.AddSystem(editor::visual_script_system::MakeSystem(runtime));
    GameContext context;
    context.world = &world;
    context.physicsWorld = &physics;
    context.visualScripts = &runtime;
    DemoGame game;
    ASSERT_TRUE(game.Initialize(context));
    const EntityID mover = Named(world, "ScriptedMover");
    ASSERT_TRUE(mover.IsValid());
    EXPECT_EQ(log.Count("Demo visual script entity created (ScriptedMover, graph=0)"), 1u) << log.Dump();
    ASSERT_EQ(runtime.InstanceCount(), 1u);
    EXPECT_EQ(runtime.GetInstance(0)->graph->links.size(), 2u);
    // The handle is the instance's index in the runtime, the same 0 passed to GetInstance above.
    EXPECT_EQ(world.GetComponent<BlueprintComponent>(mover).instanceHandle, 0u);
    // No rigid body: the force moves the Transform, 2 m for each second of steps.
    for (int i = 0; i < 60; ++i) world.RunSystems(1.0 / 60.0);
    const glm::vec3 p = world.GetComponent<Transform>(mover).position;
    EXPECT_NEAR(p.z, 2.0f, 1e-3f);
    EXPECT_FLOAT_EQ(p.x, -5.0f);
    EXPECT_FLOAT_EQ(p.y, 1.0f);
    game.Shutdown();
}

TEST(DemoVisualScript, WithoutTheRuntimeThereIsNoScriptedMover) {
    core::World world;
    physics::PhysicsWorld physics;
    GameContext context;
    context.world = &world;
    context.physicsWorld = &physics;
    DemoGame game;
    ASSERT_TRUE(game.Initialize(context));
    EXPECT_FALSE(Named(world, "ScriptedMover").IsValid());
    game.Shutdown();
}

}  // namespace
}  // namespace zorv::game
