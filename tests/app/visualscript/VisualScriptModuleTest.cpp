// The engine's visual-script module: the system on the world, the host
// services it fills (physics impulses first), the debugger commands and
// reloads of changed documents.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include <nlohmann/json.hpp>

#include "app/content/AssetFileChanges.h"
#include "app/engine/Engine.h"
#include "app/physics/PhysicsModule.h"
#include "app/visualscript/VisualScriptModule.h"
#include "asset/VirtualFileSystem.h"
#include "core/ConsoleSystem.h"
#include "visualscript/VisualScriptRuntime.h"
#include "physics/PhysicsWorld.h"
#include "tests/core/CapturedLog.h"
#include "tests/core/TempFolder.h"
#include "world/Components.h"
#include "world/FixedText.h"
#include "world/World.h"

namespace {

using zorv::EntityID;
using zorv::app::Engine;
using zorv::editor::VScriptGraph;
using zorv::editor::VScriptNodeKind;
using zorv::editor::VisualScriptRuntime;

// The log and the folder are declared before the engine and so outlive it. Each test gets a world
// but has to start the module itself, which lets it set up physics or files first.
struct VisualScriptModuleTest : ::testing::Test {
    zorv::test::CapturedLog log;
    zorv::test::TempFolder dir{"vscript"};
    Engine engine;
    void SetUp() override {
        engine.SetModeForTesting(true, false, dir.Path().string());
        engine.SetWorldForTesting(std::make_unique<zorv::core::World>());
    }
    // Stop runs while the world with the registered system still exists, then the world goes, and
    // Release comes last. The first test has already stopped the module and another never starts
    // it on this engine, so Stop must accept both cases.
    void TearDown() override {
        engine.Find<zorv::app::VisualScriptModule>()->Stop(engine);
        engine.SetWorldForTesting(nullptr);
        engine.Find<zorv::app::VisualScriptModule>()->Release();
    }
    zorv::core::World& World() { return *engine.GetWorld(); }
};

TEST_F(VisualScriptModuleTest, RegistersTheSystemAndTheCommands) {
    ASSERT_TRUE(engine.Find<zorv::app::VisualScriptModule>()->Start(engine));
    ASSERT_NE(engine.Find<zorv::app::VisualScriptModule>()->Runtime(), nullptr);
    EXPECT_TRUE(log.Contains("Visual script system registered"));
    // Without this flag, a system that was not registered would skip the checks in the loop and
    // the test would pass.
    bool found = false;
    for (const zorv::core::SystemDescriptor& s : World().GetSystems()) {
        if (s.name != "VisualScriptUpdate") continue;
        found = true;
        // Phase and priority decide where the system stands among the others, so a change at the
        // registration has to be made here as well.
        EXPECT_EQ(s.phase, 1);
        EXPECT_EQ(s.priority, 80);
    }
    EXPECT_TRUE(found);
    // The console is one instance for the whole process. Commands left behind by Stop would still
    // be found by later tests, after this engine is gone.
    zorv::core::ConsoleSystem& console = zorv::core::ConsoleSystem::Instance();
    EXPECT_EQ(console.Execute("editor.bp"), "running");
    // The node number is required: with the file alone the command answers with its usage and sets
    // nothing.
    EXPECT_EQ(console.Execute("editor.breakpoint a.zorvbp"), "usage: editor.breakpoint <file.zorvbp> <node #>");
    EXPECT_EQ(console.Execute("editor.breakpoint a.zorvbp 2"), "breakpoint on");
    engine.Find<zorv::app::VisualScriptModule>()->Stop(engine);
    EXPECT_FALSE(console.HasCommand("editor.bp"));
}

TEST_F(VisualScriptModuleTest, WithoutAWorldThereIsNoRuntime) {
    // A second engine is used because the fixture's own already has a world.
    Engine bare;
    EXPECT_TRUE(bare.Find<zorv::app::VisualScriptModule>()->Start(bare));
    EXPECT_EQ(bare.Find<zorv::app::VisualScriptModule>()->Runtime(), nullptr);
}

// Add Force on a body goes through physics; without a body the runtime moves the Transform.
TEST_F(VisualScriptModuleTest, ImpulsesReachPhysicsBodies) {
    auto physicsWorld = std::make_unique<zorv::physics::PhysicsWorld>();
    // The module takes ownership below, so this plain pointer is kept to start, use and shut down
    // physics later on.
    zorv::physics::PhysicsWorld* physics = physicsWorld.get();
    engine.Find<zorv::app::PhysicsModule>()->SetPhysicsWorldForTesting(std::move(physicsWorld));
    ASSERT_TRUE(engine.Find<zorv::app::VisualScriptModule>()->Start(engine));
    VisualScriptRuntime& runtime = *engine.Find<zorv::app::VisualScriptModule>()->Runtime();
    // The module fills this callable when it starts. It returns true if physics took the impulse,
    // and false tells the runtime to move the Transform itself.
    ASSERT_TRUE(runtime.applyForce);

    // From here the conditions are met one at a time: physics running, a rigid body component,
    // then a real body. The impulse is refused until the last one holds.
    const EntityID plain = World().CreateEntity();
    EXPECT_FALSE(runtime.applyForce(World(), plain, {1, 0, 0})) << "physics not started";
    ASSERT_TRUE(physics->Initialize(zorv::physics::PhysicsWorldSettings{}));
    EXPECT_FALSE(runtime.applyForce(World(), plain, {1, 0, 0})) << "no rigid body";

    zorv::RigidBodyComponent rb;
    rb.motionType = zorv::motion_type::Dynamic;
    const EntityID ball = World().CreateEntity();
    World().AddComponent<zorv::RigidBodyComponent>(ball, rb);
    EXPECT_FALSE(runtime.applyForce(World(), ball, {1, 0, 0})) << "no body yet";
    // The component is the link between entity and body. Adding the body to physics is not enough;
    // its id must be stored here for the impulse to find it.
    World().GetComponent<zorv::RigidBodyComponent>(ball).bodyId = physics->AddBody(rb, {0, 0, 0}, {1, 0, 0, 0});
    EXPECT_TRUE(runtime.applyForce(World(), ball, {2, 0, 0}));
    // Just the direction is checked, so the mass may change without breaking the test.
    EXPECT_GT(physics->GetLinearVelocity(World().GetComponent<zorv::RigidBodyComponent>(ball).bodyId).x, 0.0f);
    // The id of a destroyed entity may still be held by a script, so the call has to refuse it
    // instead of reading its component.
    World().DestroyEntity(ball);
    EXPECT_FALSE(runtime.applyForce(World(), ball, {1, 0, 0})) << "dead entity";
    physics->Shutdown();
}

// A changed document under the watched project folder is read again on the next step.
TEST_F(VisualScriptModuleTest, ChangedDocumentsAreReadAgain) {
    ASSERT_TRUE(engine.Find<zorv::app::VisualScriptModule>()->Start(engine));
    // Writes a document with three nodes: the create event leads to a print node, whose second
    // input takes its message from a string node. Running it logs the text once the entity's
    // script starts. A later call replaces the file, and the unnamed stream closes it before the
    // lambda returns.
    auto write = [&](const char* text) {
        VScriptGraph g;
        const uint32_t create = g.AddNode(VScriptNodeKind::OnCreate, {0, 0});
        const uint32_t print = g.AddNode(VScriptNodeKind::PrintLog, {0, 0});
        const uint32_t message = g.AddNode(VScriptNodeKind::String, {0, 0});
        g.SetValue(message, std::string(text));
        g.Connect(create, g.FindNode(create)->outputs[0].id, print, g.FindNode(print)->inputs[0].id);
        g.Connect(message, g.FindNode(message)->outputs[0].id, print, g.FindNode(print)->inputs[1].id);
        std::filesystem::create_directories(dir.Path() / "Blueprints");
        std::ofstream(dir.Path() / "Blueprints" / "a.zorvbp", std::ios::trunc) << g.ToJson().dump(2) << "\n";
    };
    write("first");
    // The component holds a relative path, which is looked up below this root. Without it the
    // document in the temporary folder would not be found.
    zorv::asset::VirtualFileSystem::Get().SetLooseRoot(dir.Path().lexically_normal().generic_string());
    const EntityID e = World().CreateEntity();
    zorv::BlueprintComponent c;
    zorv::core::CopyText(c.path, "Blueprints/a.zorvbp");
    World().AddComponent<zorv::BlueprintComponent>(e, c);
    // The first step loads the document and fires its create event.
    World().RunSystems(1.0 / 60.0);
    EXPECT_TRUE(log.Contains("[VisualScript] first"));

    write("second");
    const std::string folder = dir.Path().lexically_normal().generic_string();
    // The changed path and the folder are built from the same normalized text, so one is a true
    // prefix of the other. The returned label names the kind of asset that was handled.
    EXPECT_EQ(zorv::app::ApplyAssetChange(engine, folder + "/Blueprints/a.zorvbp", folder, zorv::app::AssetChangeSource::Watch),
              "Visual Script");
    // The entity already existed, so the second message shows that a reload starts the script
    // again from its create event and does not merely swap the graph.
    World().RunSystems(1.0 / 60.0);
    // The file system is shared by the process, so the root is cleared or later tests would keep
    // reading from this temporary folder.
    zorv::asset::VirtualFileSystem::Get().SetLooseRoot({});
    EXPECT_TRUE(log.Contains("[VisualScript] second")) << log.Dump();
}

}  // namespace
