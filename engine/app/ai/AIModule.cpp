/*
 * Keeps one AI runtime and one navigation grid for the engine. Start ties the runtime to the world
 * and lends it the grid by raw pointer, so the grid is made earlier and freed later than the
 * runtime. Once a landscape has loaded, the grid is cleared and refilled, either from the scene's
 * side document or from triangles gathered out of the world. Changed AI documents come in through
 * the reload route registered near the end and are passed on to the runtime.
 */
#include "app/ai/AIModule.h"

#include "app/engine/SceneLandscape.h"
#include <nlohmann/json.hpp>

#include "ai/AIRuntime.h"
#include "ai/AISystem.h"
#include "ai/NavMesh.h"
#include "ai/NavigationGeometry.h"
#include "app/content/AssetFileChanges.h"
#include "app/engine/Engine.h"
#include "app/engine/ModuleRegistry.h"
#include "core/Log.h"
#include "core/LoggedName.h"
#include "rhi/assets/Heightmap.h"
#include "scripting/ScriptEngine.h"
#include "world/SceneOFPA.h"

namespace zorv::app {

// NavMesh() dereferences this pointer without a check, so the grid has to exist before Start and
// also when Start finds no world.
AIModule::AIModule() : m_navMesh(std::make_unique<ai::NavMesh>()) {}
// Defaulted here because the header only forward-declares NavMesh and AIRuntime, and unique_ptr
// needs the complete types to delete them.
AIModule::~AIModule() = default;

bool AIModule::Start(Engine& engine) {
    core::World* world = engine.GetWorld();
    // A missing world is not a start failure; m_runtime stays null, and users of Runtime() have to
    // test for that.
    if (!world) return true;
    m_runtime = std::make_unique<ai::AIRuntime>();
    ai::ai_system::Register(*world, *m_runtime);
    // Loading a scene refills this same NavMesh object instead of replacing it, so the borrowed
    // pointer stays valid from scene to scene.
    m_runtime->navMesh = m_navMesh.get();
    m_runtime->skipGroundSnap = &ai::IsDynamicRigidBody;
    // Agents that a script's content made count against that script when their ticks hold the step at its bound.
    m_runtime->onStepWork = [&engine](const std::vector<std::pair<EntityID, double>>& work, bool atBound) {
        // Looked up on each call, so the work goes uncharged while no script engine is published.
        // The lambda holds the engine by reference, which must therefore outlive the runtime.
        if (scripting::ScriptEngine* scripts = engine.Published<scripting::ScriptEngine>())
            scripts->ChargeStepWork(work, atBound);
    };
    return true;
}

void AIModule::Release() { m_runtime.reset(); }

void AIModule::LoadSceneNavMesh(const std::string& scenePath, core::World& world, const rhi::Heightmap* landscape) {
    // Clearing first keeps the previous scene's cells from surviving when the new grid is refused
    // or there is no geometry to build from.
    m_navMesh->Clear();
    nlohmann::json sidecar;
    const bool hasSidecar = core::ReadSceneSidecar(scenePath, sidecar) && sidecar.is_object();
    auto it = hasSidecar ? sidecar.find("navmesh") : sidecar.end();
    if (!hasSidecar || it == sidecar.end()) {
        BuildSceneNavMesh(scenePath, world, landscape);
        return;
    }
    // Only a missing "navmesh" value leads to a build; a stored one that is refused does not fall
    // back to it.
    if (!m_navMesh->FromJson(*it)) {
        core::Log<"AI">(core::LogLevel::Warning, "Scene '{}': its navigation grid was refused; the grid stays empty",
                        core::LoggedName(scenePath));
        return;
    }
    core::Log<"AI">(core::LogLevel::Info, "Navigation mesh loaded with the scene: {} cells", m_navMesh->polygons.size());
}

void AIModule::BuildSceneNavMesh(const std::string& scenePath, core::World& world, const rhi::Heightmap* landscape) {
    ai::NavigationGeometry geometry;
    (void)ai::AddStaticColliders(world, geometry);
    // The landscape's heights must be whole to be read as a grid.
    if (landscape && landscape->heights.size() >= static_cast<size_t>(landscape->cellsX) * landscape->cellsZ)
        (void)geometry.AddHeightGrid(landscape->heights.data(), landscape->cellsX, landscape->cellsZ, landscape->cellSize);
    if (geometry.truncated)
        core::Log<"AI">(core::LogLevel::Warning,
                        "Scene '{}': its level geometry passes {} triangles; the navigation mesh leaves the rest out",
                        core::LoggedName(scenePath), ai::kNavigationTriangleLimit);
    // Nothing to stand on: the scene runs without a grid, as before.
    if (geometry.indices.empty()) return;
    m_navMesh->BuildFromTriangles(geometry.points.data(), static_cast<uint32_t>(geometry.points.size()),
                                  geometry.indices.data(), static_cast<uint32_t>(geometry.indices.size()),
                                  ai::NavMeshBuildSettings{});
    core::Log<"AI">(core::LogLevel::Info, "Navigation mesh built with the scene: {} cells from {} meshes",
                    m_navMesh->polygons.size(), geometry.meshCount);
}

void AIModule::DocumentChanged(const std::string& path) {
    if (m_runtime) m_runtime->Invalidate(path);
}

namespace {

// A changed tree or blackboard rebuilds the agents made from it.
bool ReloadAiDocument(Engine& engine, const std::string& path, AssetChangeSource) {
    AIModule* ai = engine.Find<AIModule>();
    // Returning false makes ApplyAssetChange report and log nothing for this file.
    if (!ai || !ai->Runtime()) return false;
    ai->DocumentChanged(path);
    return true;
}
constexpr std::string_view kAiDocumentKinds[] = {"Behavior Tree", "AI Blackboard"};
const RegisteredAssetReload kAiDocumentReload({.name = "AI Document", .kinds = kAiDocumentKinds, .reload = &ReloadAiDocument});

const RegisteredModule<AIModule> kRegisteredAIModule("AI", {});
}  // namespace

void AIModule::LandscapeLoaded(Engine& engine, const std::string& path) {
    if (core::World* world = engine.GetWorld()) LoadSceneNavMesh(path, *world, engine.GetLandscape().GetHeightmap());
}

}  // namespace zorv::app
