#include "app/engine/Engine.h"

#include <algorithm>
#include <cassert>
#include <utility>

#include "app/effects/EffectsModule.h"
#include "app/engine/EngineModule.h"
#include "app/engine/ModuleRegistry.h"
#include "app/physics/PhysicsModule.h"
#include "app/render/RenderModule.h"
#include "app/demo/RenderTest.h"
#include "app/engine/SceneLandscape.h"
#include "app/screens/ScreensModule.h"
#include "app/script/ScriptValues.h"
#include "app/ui/UIModule.h"
#include "app/voice/VoiceModule.h"
#include "core/ConsoleSystem.h"
#include "core/EventBus.h"
#include "core/Log.h"
#include "project/ProjectManager.h"
#include "effects/DecalManager.h"
#include "physics/PhysicsWorld.h"
#include "platform/MobileHostState.h"
#include "rhi/Renderer.h"
#include "world/World.h"
#include "world/WorldSettings.h"

namespace zorv::app {

using core::LogLevel;

uint32_t NextModuleTypeIndex() {
    static uint32_t next = 0;
    return next++;
}

// The registered modules in start-up order; the frame runs their steps in it and
// the shutdown stops them newest first within each stage. Those that join at
// start-up take their place then.
Engine::Engine() : m_landscape(std::make_unique<SceneLandscape>()) {
    for (const ModuleRegistration& registration : ModuleRegistry::Instance().Registered()) {
        if (registration.join == ModuleJoin::WithEngine) AddModule(registration, registration.make(*this));
    }
}

Engine::~Engine() = default;

bool Engine::IsTouchControlsVisible() const {
    const ScreensModule* screens = Find<ScreensModule>();
    return TouchControlsVisible(m_touchControls, screens ? screens->Manager() : nullptr);
}

bool Engine::ShowSettingsMenu(bool push) { return Get<ScreensModule>().ShowSettingsMenu(push); }
bool Engine::ShowVoiceMenu(bool push) {
    return Get<ScreensModule>().ShowVoiceMenu(Get<VoiceModule>().GetVoiceControl(), push);
}

void Engine::AddModule(const ModuleRegistration& registration, std::unique_ptr<EngineModule> module) {
    if (m_byType.size() <= registration.typeIndex) m_byType.resize(registration.typeIndex + 1, nullptr);
    m_byType[registration.typeIndex] = module.get();
    // After every module ordered ahead of it that the list holds.
    auto at = m_modules.begin();
    for (const ModuleRegistration& earlier : ModuleRegistry::Instance().Registered()) {
        if (earlier.typeIndex == registration.typeIndex) break;
        EngineModule* held = earlier.typeIndex < m_byType.size() ? m_byType[earlier.typeIndex] : nullptr;
        if (!held) continue;
        at = std::next(std::find_if(m_modules.begin(), m_modules.end(),
                                    [held](const auto& listed) { return listed.get() == held; }));
    }
    m_modules.insert(at, std::move(module));
}

void Engine::RemoveModule(const ModuleRegistration& registration) {
    if (registration.typeIndex >= m_byType.size()) return;
    EngineModule* held = std::exchange(m_byType[registration.typeIndex], nullptr);
    std::erase_if(m_modules, [held](const auto& listed) { return listed.get() == held; });
}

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

ViewportRect Engine::GetGameViewportRect() const {
    const platform::SafeAreaInsets host = platform::GetSafeAreaInsets();
    const SafeAreaInsets insets{static_cast<float>(host.left), static_cast<float>(host.right),
                                static_cast<float>(host.top), static_cast<float>(host.bottom)};
    return ComputeGameViewport(m_window.GetPixelWidth(), m_window.GetPixelHeight(), insets, Get<UIModule>().EditorViewport());
}

void Engine::DestroyWindow() {
    m_window.Destroy();
    m_windowCreated = false;
}

std::string Engine::GetScriptValuesPath() const {
    editor::ProjectManager& projects = editor::ProjectManager::Get();
    return ScriptValuesPath(m_savedDirectory, projects.IsOpen() ? projects.GetProject().name : std::string());
}

rhi::Renderer* Engine::GetRenderer() const { return Get<RenderModule>().GetRenderer(); }
physics::PhysicsWorld* Engine::GetPhysicsWorld() const { return Get<PhysicsModule>().GetPhysicsWorld(); }

int Engine::RunRenderTest() {
    Get<RenderModule>().EnsureSceneContent(*this);
    RenderTestHost host;
    host.renderer = GetRenderer();
    host.world = m_world.get();
    host.pumpEvents = [this] { return !m_windowCreated || m_window.PumpEvents(); };
    host.isMinimized = [this] { return m_windowCreated && m_window.IsMinimized(); };
    host.aspect = [this] {
        const int32_t h = m_window.GetPixelHeight();
        return h > 0 ? static_cast<float>(m_window.GetPixelWidth()) / static_cast<float>(h) : 16.0f / 9.0f;
    };
    host.executeCommand = [](const std::string& line) { return core::ConsoleSystem::Instance().Execute(line); };
    host.frameDone = [this] { ++m_framesCompleted; };
    host.updateAssets = [this](float dt) { Get<RenderModule>().UpdateRenderAssets(*this, dt); };
    host.drawUI = [this](const std::string& scene) {
        rhi::Renderer* renderer = GetRenderer();
        return renderer && renderer->HasUIOverlay() &&
               Get<UIModule>().SubmitScene(scene, static_cast<float>(renderer->DisplayWidth()),
                                 static_cast<float>(renderer->DisplayHeight()), *renderer);
    };
    EffectsModule& effects = Get<EffectsModule>();
    host.startEffects = [&effects](const RenderTestScenario& s) {
        bool ok = true;
        for (const RenderTestEffect& e : s.effects) ok = effects.PlayEffect(e.path, e.position) && ok;
        rhi::DecalManager* decals = effects.Decals();
        if (decals) {
            for (const RenderTestDecal& d : s.decals) decals->AddDecal(d.position, d.normal, d.tangent, d.size, 0, d.colour, 0.0f);
            decals->Update(0.0f);
        }
        return ok && (decals || s.decals.empty());
    };
    // The same steps every run, whatever the frame time.
    host.effectsFrame = [this, &effects] {
        effects.FixedStep(*this, 1.0 / 60.0);
        if (rhi::Renderer* renderer = GetRenderer()) effects.SubmitDraws(*renderer);
    };
    host.clearEffects = [this, &effects] {
        effects.ClearEffects();
        if (rhi::Renderer* renderer = GetRenderer()) {
            effects.SubmitDraws(*renderer);
            renderer->DebugLines().clear();
        }
    };
    host.acceptMissingBaselines = m_options.renderTestAccept;
    return RunRenderTestScenarios(m_renderTestOption, host);
}

void Engine::SetWorldForTesting(std::unique_ptr<core::World> world) { m_world = std::move(world); }

void Engine::SetPhysicsWorldForTesting(std::unique_ptr<physics::PhysicsWorld> physicsWorld) {
    Get<PhysicsModule>().SetPhysicsWorldForTesting(std::move(physicsWorld));
}

void Engine::SetModeForTesting(bool headless, bool renderTest, std::string savedDirectory) {
    m_headless = headless;
    m_renderTest = renderTest;
    m_savedDirectory = std::move(savedDirectory);
}

}  // namespace zorv::app
