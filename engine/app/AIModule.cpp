#include "app/AIModule.h"

#include <nlohmann/json.hpp>

#include "ai/AIRuntime.h"
#include "ai/AISystem.h"
#include "ai/NavMesh.h"
#include "app/Engine.h"
#include "core/Log.h"
#include "world/SceneOFPA.h"

namespace zorv::app {

AIModule::AIModule() : m_navMesh(std::make_unique<ai::NavMesh>()) {}
AIModule::~AIModule() = default;

bool AIModule::Start(Engine& engine) {
    core::World* world = engine.GetWorld();
    if (!world) return true;
    m_runtime = std::make_unique<ai::AIRuntime>();
    ai::ai_system::Register(*world, *m_runtime);
    m_runtime->navMesh = m_navMesh.get();
    m_runtime->skipGroundSnap = &ai::IsDynamicRigidBody;
    return true;
}

void AIModule::Release() { m_runtime.reset(); }

void AIModule::LoadSceneNavMesh(const std::string& scenePath) {
    m_navMesh->Clear();
    nlohmann::json sidecar;
    if (!core::ReadSceneSidecar(scenePath, sidecar) || !sidecar.is_object()) return;
    auto it = sidecar.find("navmesh");
    if (it == sidecar.end()) return;
    if (!m_navMesh->FromJson(*it)) {
        core::Log<"AI">(core::LogLevel::Warning, "Scene '{}': its navigation grid was refused; the grid stays empty",
                        scenePath);
        return;
    }
    core::Log<"AI">(core::LogLevel::Info, "Navigation grid loaded with the scene: {} polygons ({} x {} cells)",
                    m_navMesh->polygons.size(), m_navMesh->cols, m_navMesh->rows);
}

void AIModule::DocumentChanged(const std::string& path) {
    if (m_runtime) m_runtime->Invalidate(path);
}

}  // namespace zorv::app
