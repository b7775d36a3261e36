#pragma once
// Physics in the engine: the physics world and its ECS systems, fracture
// debris and destructibles, and the visual cloth and ropes stepped each frame.

#include <memory>
#include <string>
#include <vector>

#include "app/engine/EngineModule.h"
#include "core/JobSystem.h"
#include "world/EntityID.h"

namespace zorv::core {
class World;
}
namespace zorv::physics {
class PhysicsWorld;
class FractureManager;
class ClothSimulator;
class RopeSimulator;
}  // namespace zorv::physics
namespace zorv::gameplay {
class ShatterDestructibleManager;
}

namespace zorv::app {

class MeshColliderShapes;

// The live entities whose rigid body names `path` as its physical material, in archetype order.
std::vector<EntityID> CollectBodiesWithPhysicalMaterial(core::World& world, const std::string& path);

class PhysicsModule final : public EngineModule {
public:
    PhysicsModule();
    ~PhysicsModule() override;

    // A physics world that fails to start is logged and left out; the run goes on.
    bool Start(Engine& engine) override;
    // The physics world, the cloth and the ropes.
    void Publish(ModulePublisher& publisher) override {
        publisher.Publish<physics::PhysicsWorld>([this] { return m_physicsWorld.get(); });
        publisher.Publish<physics::ClothSimulator>([this] { return m_clothSimulator.get(); });
        publisher.Publish<physics::RopeSimulator>([this] { return m_ropeSimulator.get(); });
    }
    // stat.physics; r.fracture.test and r.shatter.test.
    void RegisterCommands(Engine& engine, CommandBlock block, ModuleCommands& commands) override;
    // Builds the physics world's collision memory; safe on a worker.
    void Prepare(Engine& engine) override;
    void FinishPrepare(Engine& engine) override;
    void Frame(Engine& engine, double frameDelta) override;
    // The collider is the last reader of a load's models: their shared reads age here.
    void EndFrame(Engine& engine, double frameStart, double frameDelta) override;
    StopStage GetStopStage() const override { return StopStage::Simulation; }
    void Stop(Engine& engine) override;
    void Release() override;

    physics::PhysicsWorld* GetPhysicsWorld() const { return m_physicsWorld.get(); }
    physics::FractureManager* GetFractureManager() const { return m_fractureManager.get(); }
    gameplay::ShatterDestructibleManager* GetDestructibleManager() const { return m_destructibleManager.get(); }
    const physics::ClothSimulator* GetClothSimulator() const { return m_clothSimulator.get(); }
    const physics::RopeSimulator* GetRopeSimulator() const { return m_ropeSimulator.get(); }
    physics::ClothSimulator* GetClothSimulator() { return m_clothSimulator.get(); }
    physics::RopeSimulator* GetRopeSimulator() { return m_ropeSimulator.get(); }
    void SetPhysicsWorldForTesting(std::unique_ptr<physics::PhysicsWorld> physicsWorld);

private:
    void StartDestruction(Engine& engine);

    std::unique_ptr<physics::PhysicsWorld> m_physicsWorld;
    std::unique_ptr<physics::PhysicsWorld> m_prepared;  // handed over by Start
    core::JobCounterRef m_preparing;  // the worker building m_prepared
    std::unique_ptr<MeshColliderShapes> m_meshShapes;
    std::unique_ptr<physics::FractureManager> m_fractureManager;
    std::unique_ptr<gameplay::ShatterDestructibleManager> m_destructibleManager;
    std::unique_ptr<physics::ClothSimulator> m_clothSimulator;
    std::unique_ptr<physics::RopeSimulator> m_ropeSimulator;
};

}  // namespace zorv::app
