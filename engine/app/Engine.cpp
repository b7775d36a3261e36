#include "app/Engine.h"

#include <cassert>

#include "asset/DlcMountManager.h"
#include "core/EventBus.h"
#include "gameplay/ShatterDestructibleManager.h"
#include "physics/ClothSimulator.h"
#include "physics/FractureManager.h"
#include "physics/PhysicsWorld.h"
#include "physics/RopeSimulator.h"
#include "core/Log.h"
#include "core/UserSettings.h"
#include "world/Components.h"
#include "rhi/Renderer.h"
#include "rhi/RendererAssetHost.h"
#include "rhi/assets/AnimatedMeshRuntime.h"
#include "rhi/RendererStreamedTextures.h"
#include "world/WorldStreamingSubsystem.h"
#include "world/World.h"
#include "world/WorldSettings.h"

namespace zorv::app {

using core::LogLevel;

Engine::Engine() = default;
Engine::~Engine() = default;

Engine& Engine::Instance() {
    static Engine engine;
    return engine;
}

void Engine::Run() {
    assert(m_initialized && "Engine::Run before a successful Initialize");
    if (m_renderTest) {
        core::Log<"App">(LogLevel::Info, "Entering --render-test loop ({})", m_renderTestOption);
        m_renderTestExitCode = RunRenderTest();
        core::Log<"App">(LogLevel::Info, "--render-test loop exited with code {}", m_renderTestExitCode);
        return;
    }
    const char* mode = m_server ? " (dedicated server)" : (m_headless ? " (headless)" : "");
    core::Log<"App">(LogLevel::Info, "Entering main loop{}", mode);
    MainLoop();
    core::Log<"App">(LogLevel::Info, "Main loop exited");
}

void Engine::RequestQuit() {
    m_quit = true;
    core::EventBus::Instance().Enqueue(QuitRequestedEvent{});
}

float Engine::GetTimeScale() const {
    if (!m_world || !m_world->HasResource<WorldSettings>()) return 1.0f;
    const float scale = m_world->GetOrAddResource<WorldSettings>().timeScale;
    // NaN compares false both ways and falls through to 0, like any value below the range.
    if (scale > static_cast<float>(SimulationClock::kMaxTimeScale)) return static_cast<float>(SimulationClock::kMaxTimeScale);
    return scale >= 0.0f ? scale : 0.0f;
}

void Engine::ApplyKillZ() {
    if (!m_world || !m_world->HasResource<WorldSettings>()) return;
    const WorldSettings& settings = m_world->GetOrAddResource<WorldSettings>();
    if (!settings.killZEnabled) return;
    const float killZ = settings.killZ;
    std::vector<EntityID> below;
    m_world->Each<Transform, RigidBodyComponent>(
        [&](EntityID e, Transform& t, RigidBodyComponent&) {
            if (t.position.y < killZ) below.push_back(e);
        },
        core::Exclude<ParentComponent>{});
    for (EntityID e : below) {
        if (m_world->IsAlive(e)) m_world->DestroyEntity(e);
    }
    if (!below.empty()) {
        core::Log<"App">(LogLevel::Info, "Kill Z: removed {} bod{} below y = {}", below.size(),
                         below.size() == 1 ? "y" : "ies", killZ);
    }
}

void Engine::SetFrameCap(double fps, std::string_view reason) {
    if (fps == m_frameCap) return;
    core::Log<"App">(LogLevel::Info, "Frame cap {} -> {} ({})", FrameCapText(m_frameCap), FrameCapText(fps), reason);
    m_frameCap = fps;
    m_nextFrameDeadline = 0.0;
}

void Engine::LogFrameStats(double now, double frameDelta, double busyTime) {
    // Desktop builds have no thermal sensor to read: the state stays nominal.
    if (std::optional<std::string> line = m_frameStats.Update(now, frameDelta, busyTime, "Nominal", m_frameCap)) {
        core::Log<"App">(LogLevel::Info, "{}", *line);
    }
}

void Engine::SaveUserSettingsIfChanged(bool force) {
    if (m_savedDirectory.empty() || m_headless || m_renderTest) return;
    std::string text = core::SerializeUserSettings();
    if (!force && text == m_lastWrittenSettings) return;
    const std::string path = m_savedDirectory + "/Config/user.ini";
    // A failed write leaves the baseline alone, so the next check retries.
    if (core::SaveUserSettings(path)) m_lastWrittenSettings = std::move(text);
}

void Engine::TickUserSettingsAutosave(double frameDelta) {
    m_settingsSaveTimer += static_cast<float>(frameDelta);
    if (m_settingsSaveTimer >= 1.0f) {
        m_settingsSaveTimer = 0.0f;
        SaveUserSettingsIfChanged(false);
    }
}

ViewportRect Engine::GetGameViewportRect() const {
    return ComputeGameViewport(m_window.GetPixelWidth(), m_window.GetPixelHeight(), SafeAreaInsets{}, std::nullopt);
}

void Engine::SetWorldForTesting(std::unique_ptr<core::World> world) { m_world = std::move(world); }

void Engine::SetPhysicsWorldForTesting(std::unique_ptr<physics::PhysicsWorld> physicsWorld) {
    m_physicsWorld = std::move(physicsWorld);
}

void Engine::SetModeForTesting(bool headless, bool renderTest, std::string savedDirectory) {
    m_headless = headless;
    m_renderTest = renderTest;
    m_savedDirectory = std::move(savedDirectory);
}

}  // namespace zorv::app
