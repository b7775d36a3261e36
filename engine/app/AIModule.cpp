/*
 * Ties the AI runtime and the navigation grid to the engine's life cycle and to scene loading.
 * Start creates the runtime and points it at the module's grid, which exists from construction on.
 * LoadSceneNavMesh refills that same grid, either from the scene's sidecar or by building it from
 * static colliders and the landscape. Release drops the runtime but keeps the grid.
 */
#include "app/AIModule.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <vector>

#include "ai/AIRuntime.h"
#include "ai/AISystem.h"
#include "ai/NavMesh.h"
#include "ai/NavigationGeometry.h"
#include "app/Engine.h"
#include "core/Log.h"
#include "rhi/assets/Heightmap.h"
#include "world/SceneOFPA.h"

namespace zorv::app {

AIModule::AIModule() : m_navMesh(std::make_unique<ai::NavMesh>()) {}
AIModule::~AIModule() = default;

bool AIModule::Start(Engine& engine) {
    core::World* world = engine.GetWorld();
    // Having no world is not a failure: the module starts without a runtime, which is why
    // DocumentChanged tests for one.
    if (!world) return true;
    m_runtime = std::make_unique<ai::AIRuntime>();
    ai::ai_system::Register(*world, *m_runtime);
    // The runtime gets a plain pointer while the module keeps ownership, so the grid object is
    // refilled in place when scenes change and must not be replaced.
    m_runtime->navMesh = m_navMesh.get();
    m_runtime->skipGroundSnap = &ai::IsDynamicRigidBody;
    return true;
}

void AIModule::Release() { m_runtime.reset(); }

void AIModule::LoadSceneNavMesh(const std::string& scenePath, core::World& world, const rhi::Heightmap* landscape) {
    // Cleared first, so that no path out of here leaves the previous scene's grid in use.
    m_navMesh->Clear();
    nlohmann::json sidecar;
    const bool hasSidecar = core::ReadSceneSidecar(scenePath, sidecar) && sidecar.is_object();
    auto it = hasSidecar ? sidecar.find("navmesh") : sidecar.end();
    if (!hasSidecar || it == sidecar.end()) {
        BuildSceneNavMesh(scenePath, world, landscape);
        return;
    }
    // A stored grid that is refused is not replaced by a built one; only a sidecar without a
    // "navmesh" entry, or no sidecar, leads to a build.
    if (!m_navMesh->FromJson(*it)) {
        core::Log<"AI">(core::LogLevel::Warning, "Scene '{}': its navigation grid was refused; the grid stays empty",
                        scenePath);
        return;
    }
    core::Log<"AI">(core::LogLevel::Info, "Navigation mesh loaded with the scene: {} cells", m_navMesh->polygons.size());
}

namespace {

// Landscapes are sampled at most this densely for navigation; a finer one is read every n-th sample.
constexpr uint64_t kLandscapeNavigationSamples = 1u << 20;

void AddLandscape(const rhi::Heightmap& landscape, ai::NavigationGeometry& geometry) {
    // Widened before multiplying, as the product of two 32-bit sizes can overflow.
    const uint64_t samples = static_cast<uint64_t>(landscape.cellsX) * landscape.cellsZ;
    if (landscape.cellsX < 2 || landscape.cellsZ < 2 || landscape.heights.size() < samples) return;
    // The stride applies to both axes, hence the square root. 2048 x 2048 samples are four times
    // the limit, so every 2nd is read and 1024 x 1024 remain; rounding up keeps the result within
    // the limit.
    const uint32_t stride = samples <= kLandscapeNavigationSamples
                                ? 1u
                                : static_cast<uint32_t>(std::ceil(std::sqrt(static_cast<double>(samples) /
                                                                            static_cast<double>(kLandscapeNavigationSamples))));
    const uint32_t cols = (landscape.cellsX - 1) / stride + 1, rows = (landscape.cellsZ - 1) / stride + 1;
    std::vector<float> heights;
    heights.reserve(static_cast<size_t>(cols) * rows);
    for (uint32_t row = 0; row < rows; ++row)
        for (uint32_t col = 0; col < cols; ++col) heights.push_back(landscape.GetHeight(col * stride, row * stride));
    (void)geometry.AddHeightGrid(heights.data(), cols, rows, landscape.cellSize * static_cast<float>(stride));
}

}  // namespace

void AIModule::BuildSceneNavMesh(const std::string& scenePath, core::World& world, const rhi::Heightmap* landscape) {
    ai::NavigationGeometry geometry;
    (void)ai::AddStaticBoxColliders(world, geometry);
    if (landscape) AddLandscape(*landscape, geometry);
    // Passing the limit only warns; the grid is still built from the triangles gathered so far.
    if (geometry.truncated)
        core::Log<"AI">(core::LogLevel::Warning,
                        "Scene '{}': its level geometry passes {} triangles; the navigation mesh leaves the rest out",
                        scenePath, ai::kNavigationTriangleLimit);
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

}  // namespace zorv::app
