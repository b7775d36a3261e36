// The VFX manager: the path cache and its sticky failures, slot reuse,
// invalidation, ticking, the step's shared work and the instances' shared memory.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "asset/VirtualFileSystem.h"
#include "effects/VFXManager.h"
#include "tests/core/CapturedLog.h"
#include "tests/core/TempFolder.h"

namespace {

using namespace zorv::rhi;

struct VFXManagerTest : ::testing::Test {
    zorv::test::CapturedLog log;
    zorv::test::TempFolder dir{"vfx_manager"};
    VFXManager manager;
    std::string Write(const char* name, const char* text) {
        const std::string path = dir / name;
        zorv::test::WriteTextFile(path, text);
        return path;
    }
};

TEST_F(VFXManagerTest, SamePathSameSlotReadOnce) {
    const std::string path = Write("a.zorvvfx", R"({"emitters": [{"name": "A"}]})");
    const uint32_t a = manager.LoadSystem(path);
    ASSERT_NE(a, kNoVFXSlot);
    std::filesystem::remove(path);
    EXPECT_EQ(manager.LoadSystem(path), a);
    EXPECT_EQ(manager.GetSystemPath(a), path);
    EXPECT_EQ(manager.GetSystem(a)->emitters[0].name, "A");
}

// A scene's path leaving the open project is refused once; the file layer refuses it to any other caller
// too, and without a project the path is the caller's own.
TEST_F(VFXManagerTest, SceneNamedSystemsStayInsideTheOpenProject) {
    Write("a.zorvvfx", R"({"emitters": [{"name": "A"}]})");
    std::filesystem::create_directories(dir / "Game");
    zorv::asset::VirtualFileSystem& vfs = zorv::asset::VirtualFileSystem::Get();
    vfs.SetLooseRoot(dir / "Game");
    EXPECT_EQ(manager.LoadSystem("../a.zorvvfx", true), kNoVFXSlot);
    EXPECT_EQ(manager.LoadSystem("../a.zorvvfx", true), kNoVFXSlot);
    EXPECT_EQ(log.Count("Refusing VFX '../a.zorvvfx': the path leaves its folder"), 1u) << log.Dump();
    const std::string absolute = dir / "a.zorvvfx";
    EXPECT_EQ(manager.LoadSystem(absolute, true), kNoVFXSlot);
    EXPECT_EQ(VFXManager().LoadSystem(absolute), kNoVFXSlot);
    vfs.SetLooseRoot({});
    EXPECT_NE(VFXManager().LoadSystem(absolute), kNoVFXSlot);
    EXPECT_EQ(log.Count("Refusing VFX '" + absolute + "': the path is absolute"), 1u) << log.Dump();
}

TEST_F(VFXManagerTest, FailuresAreLoggedOnceUntilInvalidated) {
    struct Case {
        const char* name;
        const char* text;  // null: no file
        const char* reason;
    };
    const Case cases[] = {
        {"missing.zorvvfx", nullptr, "not found"},
        {"array.zorvvfx", "[1]", "not a particle system file"},
        {"number.zorvvfx", "4", "not a particle system file"},
        {"broken.zorvvfx", "{\"emitters\": [", "not a particle system file"},
        {"typed.zorvvfx", R"({"emitters": [{"spawnRate": "fast"}]})",
         R"(not a particle system file (emitter 0 "spawnRate": type must be number, but is string))"},
    };
    for (const Case& k : cases) {
        const std::string path = k.text ? Write(k.name, k.text) : dir / k.name;
        log.Clear();
        EXPECT_EQ(manager.LoadSystem(path), kNoVFXSlot) << k.name;
        EXPECT_EQ(manager.LoadSystem(path), kNoVFXSlot) << k.name;
        EXPECT_EQ(log.Count("VFX " + path + ": " + k.reason), 1u) << log.Dump();
        EXPECT_EQ(log.Count("VFX "), 1u) << log.Dump();
        Write(k.name, "{}");
        EXPECT_EQ(manager.LoadSystem(path), kNoVFXSlot) << "sticky until invalidated";
        manager.InvalidatePath(path);
        const uint32_t s = manager.LoadSystem(path);
        ASSERT_NE(s, kNoVFXSlot) << k.name;
        EXPECT_TRUE(manager.GetSystem(s)->emitters.empty());
        EXPECT_EQ(manager.GetSystem(s)->duration, 5.0f);
    }
}

TEST_F(VFXManagerTest, SpellingsOfOnePathAreTwoSlots) {
    Write("b.zorvvfx", "{}");
    const std::string forward = dir.Path().string() + "/b.zorvvfx";
    std::string back = forward;
    back.replace(back.rfind('/'), 1, "\\");
    EXPECT_NE(manager.LoadSystem(forward), manager.LoadSystem(back));
}

TEST_F(VFXManagerTest, SlotsAreReusedLowestFirst) {
    for (int i = 0; i < 3; ++i) EXPECT_EQ(manager.RegisterSystem(MakeDefaultVFXSystem()), static_cast<uint32_t>(i));
    const VFXSystemAsset* second = manager.GetSystem(1);
    const uint32_t i0 = manager.SpawnInstance(0, {1, 0, 0});
    const uint32_t i1 = manager.SpawnInstance(1, {2, 0, 0});
    manager.UnloadSystem(0);
    EXPECT_EQ(manager.GetInstanceCount(), 1u);
    EXPECT_EQ(manager.GetRuntime(i0), nullptr);
    EXPECT_EQ(manager.RegisterSystem(VFXSystemAsset{}), 0u);
    EXPECT_EQ(manager.GetSystem(1), second) << "adding a slot moves no other";
    EXPECT_EQ(manager.SpawnInstance(2, {3, 0, 0}), i0);
    EXPECT_EQ(manager.GetInstanceSystem(i1), 1u);
    EXPECT_EQ(manager.GetSystemPath(1), "");
    for (uint32_t bad : {kNoVFXSlot, 17u}) {
        EXPECT_EQ(manager.SpawnInstance(bad, {}), kNoVFXSlot);
        manager.DestroyInstance(bad);
        manager.SetInstancePosition(bad, {1, 1, 1});
        EXPECT_EQ(manager.GetInstancePosition(bad), glm::vec3(0.0f));
        EXPECT_EQ(manager.GetParticleManager(bad), nullptr);
    }
    manager.UnloadSystem(0);
    EXPECT_EQ(manager.SpawnInstance(0, {}), kNoVFXSlot);
    EXPECT_EQ(manager.GetInstanceCount(), 2u);
    EXPECT_EQ(manager.GetSystemCount(), 2u);
}

TEST_F(VFXManagerTest, InvalidateDestroysOnlyThatPathsInstances) {
    const std::string path = Write("c.zorvvfx", "{}");
    const uint32_t loaded = manager.LoadSystem(path);
    const uint32_t coded = manager.RegisterSystem(MakeDefaultVFXSystem());
    const uint32_t a = manager.SpawnInstance(loaded, {});
    const uint32_t b = manager.SpawnInstance(coded, {});
    manager.InvalidatePath(path);
    EXPECT_EQ(manager.GetRuntime(a), nullptr);
    EXPECT_NE(manager.GetRuntime(b), nullptr);
    EXPECT_EQ(manager.GetSystem(loaded), nullptr);
}

TEST_F(VFXManagerTest, TickAdvancesInstancesAtTheirPositions) {
    manager.Tick(1.0f / 60.0f);
    VFXSystemAsset s = MakeDefaultVFXSystem();
    s.loop = false;
    s.duration = 0.1f;
    const uint32_t instance = manager.SpawnInstance(manager.RegisterSystem(std::move(s)), {0, 0, 0});
    manager.SetInstancePosition(instance, {10, 0, 0});
    for (int i = 0; i < 60; ++i) manager.Tick(1.0f / 60.0f);
    const VFXSystemRuntime* runtime = manager.GetRuntime(instance);
    ASSERT_NE(runtime, nullptr);
    EXPECT_EQ(manager.GetInstanceCount(), 1u) << "a finished non-looping instance stays";
    EXPECT_GT(runtime->GetAliveCount(), 20u);
    const ParticlePool& pool = manager.GetParticleManager(instance)->GetPool(0);
    EXPECT_NEAR(pool.particles[0].position.x, 10.0f, 3.0f);
    manager.GetRuntime(instance)->paused = true;
    const glm::vec3 held = pool.particles[0].position;
    manager.Tick(1.0f / 60.0f);
    EXPECT_EQ(pool.particles[0].position, held);
}

// Emitters of 4096 particles with 64 modules: a first turn spawns and moves a
// full pool, so about four of them spend a step's work. Whether they are one
// system's or several instances', the step's work is shared and the next step
// starts with the emitters that waited.
TEST_F(VFXManagerTest, EmittersPastTheStepsWorkWaitTheirTurnAndTheSystemIsReportedOnce) {
    struct Case {
        int emitters;
        int instances;
        std::vector<int> turnsAfterEachStep;  // emitters that have run at least once, over all instances
    };
    const Case cases[] = {{8, 1, {4, 8}}, {4, 4, {4, 8, 12, 16}}};
    for (const Case& c : cases) {
        nlohmann::json emitter = {{"maxParticles", 4096}, {"spawnRate", 1e9}, {"defaultLifetime", 1e9}};
        for (int m = 0; m < 64; ++m) emitter["modules"].push_back({{"type", VFXModuleType::Gravity}});
        nlohmann::json system = {{"emitters", nlohmann::json::array()}};
        for (int e = 0; e < c.emitters; ++e) system["emitters"].push_back(emitter);
        const std::string path = Write("heavy.zorvvfx", system.dump().c_str());
        VFXManager vfx;
        log.Clear();
        const uint32_t loaded = vfx.LoadSystem(path);
        ASSERT_NE(loaded, kNoVFXSlot) << log.Dump();
        std::vector<uint32_t> instances;
        for (int i = 0; i < c.instances; ++i) instances.push_back(vfx.SpawnInstance(loaded, {}));
        for (size_t step = 0; step < c.turnsAfterEachStep.size(); ++step) {
            vfx.Tick(1.0f / 60.0f);
            int turns = 0;
            for (uint32_t instance : instances)
                for (int e = 0; e < c.emitters; ++e)
                    turns += vfx.GetRuntime(instance)->GetEmitterAliveCount(static_cast<uint32_t>(e)) > 0;
            EXPECT_EQ(turns, c.turnsAfterEachStep[step]) << c.emitters << " x " << c.instances << ", step " << step;
        }
        for (int step = 0; step < 4; ++step) vfx.Tick(1.0f / 60.0f);
        EXPECT_EQ(log.Count("VFX " + path + ": the emitters of one step need more than " +
                            std::to_string(kMaxVFXStepWork) + " particle updates; the rest wait for the next step"),
                  1u)
            << log.Dump();
    }
}

// Instances share one memory budget. A system of two emitters that want all
// their particles at once grows until the budget is spent: its first emitter
// stops, the next instance is refused. A system whose first slots alone do not
// fit is refused at once. Either way the document is named once, and
// destroying the instances gives the memory back.
TEST_F(VFXManagerTest, InstancesShareOneMemoryBudgetAndTheSystemIsNamedOnce) {
    struct Case {
        int emitters;
        const char* first;  // what the one line says
        uint32_t played;    // instances that got to play
    };
    const Case cases[] = {{2, "emitter 0 'e' stops at ", 1}, {64, "an instance of it is refused", 0}};
    for (const Case& c : cases) {
        nlohmann::json system = {{"emitters", nlohmann::json::array()}};
        for (int e = 0; e < c.emitters; ++e)
            system["emitters"].push_back(
                {{"name", "e"}, {"maxParticles", 65536}, {"spawnRate", 1e9}, {"defaultLifetime", 1e9}});
        const std::string path = Write("big.zorvvfx", system.dump().c_str());
        log.Clear();
        VFXManager vfx(256u << 10);
        const uint32_t loaded = vfx.LoadSystem(path);
        ASSERT_NE(loaded, kNoVFXSlot) << log.Dump();
        std::vector<uint32_t> played;
        for (int step = 0; step < 4; ++step) {
            const uint32_t instance = vfx.SpawnInstance(loaded, {});
            if (instance != kNoVFXSlot) played.push_back(instance);
            vfx.Tick(1.0f / 60.0f);
            EXPECT_LE(vfx.Memory().Used(), vfx.Memory().Limit());
        }
        ASSERT_EQ(played.size(), c.played) << c.emitters;
        if (!played.empty()) EXPECT_GT(vfx.GetRuntime(played[0])->GetEmitterAliveCount(0), 3000u);
        const std::string line = "VFX " + path + ": the effects' memory limit of 0.25 MB is reached; ";
        EXPECT_EQ(log.Count(line), 1u) << log.Dump();
        EXPECT_EQ(log.Count(line + c.first), 1u) << log.Dump();
        for (uint32_t instance : played) vfx.DestroyInstance(instance);
        EXPECT_EQ(vfx.Memory().Used(), 0u);
    }
}

}  // namespace
