#pragma once
// AI in every program (headless and server too): the one AI runtime, its
// "AISystem" on the world, and the navigation grid of the running scene,
// read from the "navmesh" value of the scene's side document or, when the
// scene stores none, built from its static colliders and landscape.

#include <memory>
#include <string>

#include "app/engine/EngineModule.h"

namespace zorv::ai {
class AIRuntime;
class NavMesh;
}  // namespace zorv::ai
namespace zorv::core {
class World;
}
namespace zorv::rhi {
class Heightmap;
}

namespace zorv::app {

class AIModule final : public EngineModule {
public:
    AIModule();
    ~AIModule() override;

    // Needs the engine's world; without one there is nothing to run and it stays empty.
    bool Start(Engine& engine) override;
    // The scene's navigation mesh, over the landscape it loaded with.
    void LandscapeLoaded(Engine& engine, const std::string& path) override;
    // After the world is gone: its system referred to the runtime.
    void Release() override;

    // Null before Start, without a world, and after Release.
    ai::AIRuntime* Runtime() const { return m_runtime.get(); }
    // The engine's grid: empty until a scene brings one.
    ai::NavMesh& NavMesh() const { return *m_navMesh; }
    // Clears the grid, then reads the scene's side document when it has a
    // "navmesh"; without one, builds the grid from the loaded scene's level geometry.
    void LoadSceneNavMesh(const std::string& scenePath, core::World& world, const rhi::Heightmap* landscape);
    // A saved asset file: agents built from it are rebuilt at the next step.
    void DocumentChanged(const std::string& path);

private:
    void BuildSceneNavMesh(const std::string& scenePath, core::World& world, const rhi::Heightmap* landscape);

    std::unique_ptr<ai::NavMesh> m_navMesh;
    std::unique_ptr<ai::AIRuntime> m_runtime;
};

}  // namespace zorv::app
