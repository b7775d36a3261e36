// "vfx_component_system": entities with a VFX component get, move, pause and
// lose their instances; a copied component or a reloaded system never makes
// one entity play another's effect.

#include <gtest/gtest.h>

#include <cstring>

#include "effects/VFXComponentSystem.h"
#include "effects/VFXManager.h"
#include "tests/core/CapturedLog.h"
#include "tests/core/TempFolder.h"
#include "world/Components.h"
#include "world/Transform.h"
#include "world/World.h"

namespace {

using namespace zorv;
using namespace zorv::rhi;

constexpr double kStep = 1.0 / 60.0;

struct VFXComponentSystemTest : ::testing::Test {
    test::CapturedLog log;
    test::TempFolder dir{"vfx_components"};
    core::World world;
    VFXManager manager;
    void SetUp() override { vfx_component_system::Register(world, manager); }
    VFXComponent& Component(EntityID e) { return world.GetComponent<VFXComponent>(e); }
    EntityID WithPath(const std::string& path, glm::vec3 at = {}) {
        const EntityID e = world.CreateEntity();
        Transform t;
        t.position = at;
        world.AddComponent<Transform>(e, t);
        VFXComponent c;
        std::strncpy(c.path, path.c_str(), sizeof(c.path) - 1);
        world.AddComponent<VFXComponent>(e, c);
        return e;
    }
};

TEST_F(VFXComponentSystemTest, RegisteredWithItsPlace) {
    bool found = false;
    for (const core::SystemDescriptor& s : world.GetSystems())
        if (s.name == "vfx_component_system") found = s.phase == 1 && s.priority == 100;
    EXPECT_TRUE(found);
}

TEST_F(VFXComponentSystemTest, SpawnPlaysAtTheOffsetAndFollowsTheEntity) {
    const uint32_t system = manager.RegisterSystem(MakeDefaultVFXSystem());
    const EntityID e = vfx_component_system::Spawn(world, system, {1, 2, 3}, {0, 1, 0});
    EXPECT_EQ(Component(e).instance, kNoVFXSlot);
    world.RunSystems(kStep);
    const uint32_t instance = Component(e).instance;
    ASSERT_NE(instance, kNoVFXSlot);
    EXPECT_EQ(manager.GetInstancePosition(instance), glm::vec3(1, 3, 3));
    Transform& t = world.GetComponent<Transform>(e);
    t.position = {5, 0, 0};
    t.rotation = glm::quat(0.0f, 0.0f, 0.0f, 1.0f);
    t.scale = glm::vec3(3.0f);
    world.RunSystems(kStep);
    EXPECT_EQ(Component(e).instance, instance);
    EXPECT_EQ(manager.GetInstancePosition(instance), glm::vec3(5, 1, 0));
    vfx_component_system::Spawn(world, kNoVFXSlot, {}, {});
    vfx_component_system::Spawn(world, 9, {}, {});
    world.RunSystems(kStep);
    EXPECT_EQ(manager.GetInstanceCount(), 1u);
}

TEST_F(VFXComponentSystemTest, InactiveFreezesTheSameInstance) {
    const EntityID e = vfx_component_system::Spawn(world, manager.RegisterSystem(MakeDefaultVFXSystem()), {}, {});
    for (int i = 0; i < 10; ++i) {
        world.RunSystems(kStep);
        manager.Tick(static_cast<float>(kStep));
    }
    const uint32_t instance = Component(e).instance;
    const uint32_t alive = manager.GetRuntime(instance)->GetAliveCount();
    ASSERT_GT(alive, 0u);
    Component(e).active = false;
    for (int i = 0; i < 10; ++i) {
        world.RunSystems(kStep);
        manager.Tick(static_cast<float>(kStep));
    }
    EXPECT_TRUE(manager.GetRuntime(instance)->paused);
    EXPECT_EQ(manager.GetRuntime(instance)->GetAliveCount(), alive);
    Component(e).active = true;
    world.RunSystems(kStep);
    EXPECT_EQ(Component(e).instance, instance);
    EXPECT_FALSE(manager.GetRuntime(instance)->paused);
}

TEST_F(VFXComponentSystemTest, LosingTheComponentOrTransformOrEntityDestroysTheInstance) {
    const uint32_t system = manager.RegisterSystem(MakeDefaultVFXSystem());
    const EntityID a = vfx_component_system::Spawn(world, system, {}, {});
    const EntityID b = vfx_component_system::Spawn(world, system, {}, {});
    const EntityID c = vfx_component_system::Spawn(world, system, {}, {});
    world.RunSystems(kStep);
    EXPECT_EQ(manager.GetInstanceCount(), 3u);
    world.RemoveComponent<Transform>(a);
    world.RunSystems(kStep);
    EXPECT_EQ(manager.GetInstanceCount(), 2u);
    world.RemoveComponent<VFXComponent>(b);
    world.DestroyEntity(c);
    world.RunSystems(kStep);
    EXPECT_EQ(manager.GetInstanceCount(), 0u);
}

TEST_F(VFXComponentSystemTest, AFailedPathIsLoggedOnceForAllEntities) {
    const std::string path = dir / "missing.zorvvfx";
    for (int i = 0; i < 3; ++i) WithPath(path);
    const EntityID empty = WithPath("");
    for (int i = 0; i < 5; ++i) world.RunSystems(kStep);
    EXPECT_EQ(log.Count("VFX " + path + ": not found"), 1u);
    EXPECT_EQ(manager.GetInstanceCount(), 0u);
    EXPECT_EQ(Component(empty).system, kNoVFXSlot);
}

TEST_F(VFXComponentSystemTest, ACopiedComponentGetsItsOwnInstance) {
    const uint32_t system = manager.RegisterSystem(MakeDefaultVFXSystem());
    const EntityID a = vfx_component_system::Spawn(world, system, {0, 0, 0}, {});
    world.RunSystems(kStep);
    const EntityID b = world.CreateEntity();
    Transform far;
    far.position = {50, 0, 0};
    world.AddComponent<Transform>(b, far);
    world.AddComponent<VFXComponent>(b, Component(a));
    world.RunSystems(kStep);
    EXPECT_NE(Component(b).instance, Component(a).instance);
    EXPECT_EQ(manager.GetInstancePosition(Component(a).instance), glm::vec3(0.0f));
    EXPECT_EQ(manager.GetInstancePosition(Component(b).instance), glm::vec3(50, 0, 0));
    EXPECT_EQ(manager.GetInstanceCount(), 2u);
}

TEST_F(VFXComponentSystemTest, AReloadedFileIsFollowedIntoItsNewSlot) {
    const std::string path = dir / "fx.zorvvfx";
    test::WriteTextFile(path, R"({"emitters": [{"name": "Old"}]})");
    const EntityID e = WithPath(path);
    world.RunSystems(kStep);
    const uint32_t first = Component(e).system;
    ASSERT_NE(Component(e).instance, kNoVFXSlot);
    // The file changes: its slot is freed and another system takes it first.
    manager.InvalidatePath(path);
    const uint32_t other = manager.RegisterSystem(MakeDefaultVFXSystem());
    EXPECT_EQ(other, first);
    const uint32_t otherInstance = manager.SpawnInstance(other, {9, 9, 9});
    test::WriteTextFile(path, R"({"emitters": [{"name": "New"}]})");
    world.RunSystems(kStep);
    const VFXComponent& c = Component(e);
    EXPECT_NE(c.system, other);
    EXPECT_NE(c.instance, otherInstance);
    EXPECT_EQ(manager.GetSystem(c.system)->emitters[0].name, "New");
    EXPECT_EQ(manager.GetInstanceSystem(c.instance), c.system);
    EXPECT_EQ(manager.GetInstancePosition(otherInstance), glm::vec3(9, 9, 9)) << "the other instance is untouched";
}

}  // namespace
