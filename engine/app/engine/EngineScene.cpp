// Scene loading into the engine's world, and the document reads that scenes,
// prefabs and sidecars take through the virtual file system.

#include <string>

#include "app/engine/Engine.h"
#include "app/engine/EngineModule.h"
#include "app/engine/SceneLandscape.h"
#include "asset/ContentDocumentScope.h"
#include "asset/VirtualFileSystem.h"
#include "core/Log.h"
#include "core/LoggedName.h"
#include "world/DocumentFiles.h"
#include "world/SceneFile.h"
#include "world/World.h"
#include "world/WorldSettings.h"

namespace zorv::app {

using core::LogLevel;

void InstallDocumentReadHooks() {
    core::SetDocumentFileHooks(
        [](const std::string& path, std::uint64_t maxBytes) -> std::optional<std::string> {
            std::optional<asset::ByteVector> bytes = asset::VirtualFileSystem::Get().ReadFile(path, maxBytes);
            if (!bytes) return std::nullopt;
            return std::string(bytes->begin(), bytes->end());
        },
        [](const std::string& path) { return asset::VirtualFileSystem::Get().Exists(path); });
}

void Engine::RequestSceneLoad(std::string path) { m_pendingScenePath = std::move(path); }

bool Engine::LoadScene(const std::string& path) {
    if (!m_world) return false;
    // The new document is read and checked before anything of the old scene
    // goes: a scene that cannot load leaves the running one as it was.
    for (const auto& module : m_modules) module->SceneLoading(*this);
    const bool hadSettings = m_world->HasResource<WorldSettings>();
    const WorldSettings previous = hadSettings ? m_world->GetOrAddResource<WorldSettings>() : WorldSettings{};
    m_world->SetResource(WorldSettings{});
    const asset::ContentDocumentScope document(path);
    if (!core::ClearAndLoadScene(*m_world, path)) {
        m_world->SetResource(previous);
        core::Log<"App">(LogLevel::Error, "Scene '{}' failed to load", core::LoggedName(path));
        return false;
    }
    core::Log<"App">(LogLevel::Info, "Scene '{}' loaded", core::LoggedName(path));
    for (const auto& module : m_modules) module->SceneLoaded(*this, path);
    LoadSceneTerrainAndNavMesh(path);
    return true;
}

void Engine::LoadSceneTerrainAndNavMesh(const std::string& path) {
    m_landscape->LoadFromScene(path, GetPhysicsWorld());
    for (const auto& module : m_modules) module->LandscapeLoaded(*this, path);
}

}  // namespace zorv::app
