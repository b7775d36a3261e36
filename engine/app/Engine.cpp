/*
 * Assembles the engine from its modules and gives the rest of the program one object to reach them
 * through. The constructor adds the modules in start-up order; after a successful initialisation
 * Run enters either the main loop or the render-test scenarios. Several accessors look up the
 * module that owns the thing asked for and pass the call on. RunRenderTest fills a host with
 * callbacks, through which the scenario runner drives the window, assets, interface and effects.
 */
#include "app/Engine.h"

#include <cassert>

#include "app/AIModule.h"
#include "app/AudioModule.h"
#include "app/ContentModule.h"
#include "app/CrashReportModule.h"
#include "app/EffectsModule.h"
#include "app/EngineModule.h"
#include "app/ExperimentsModule.h"
#include "app/FramePacingModule.h"
#include "app/GameSettingsModule.h"
#include "app/GameplayModule.h"
#include "app/HealthModule.h"
#include "app/NetworkModule.h"
#include "app/OnlineModule.h"
#include "app/PhysicsModule.h"
#include "app/ProjectModule.h"
#include "app/RenderModule.h"
#include "app/RenderTest.h"
#include "app/SceneLandscape.h"
#include "app/ScreensModule.h"
#include "app/ScriptModule.h"
#include "app/ScriptValues.h"
#include "app/StreamingModule.h"
#include "app/TelemetryModule.h"
#include "app/UIModule.h"
#include "app/UserSettingsModule.h"
#include "app/VisualScriptModule.h"
#include "app/VoiceModule.h"
#if !defined(ZORV_RUNTIME)
#include "app/DigitalHumanModule.h"
#include "app/VerseModule.h"
#endif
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

// Each call uses up a number, starting at 0, so a caller has to keep the one it gets to have a
// stable index.
uint32_t NextModuleTypeIndex() {
    static uint32_t next = 0;
    return next++;
}

// The start-up order; the frame runs the modules' steps in it and the
// shutdown stops them newest first within each stage.
Engine::Engine() : m_landscape(std::make_unique<SceneLandscape>()) {
    AddModule<PhysicsModule>();
    AddModule<GameplayModule>();
    AddModule<VisualScriptModule>();
    AddModule<AIModule>();
    AddModule<EffectsModule>();
#if !defined(ZORV_RUNTIME)
    // Builds with ZORV_RUNTIME leave this module out, so code for them cannot count on finding it.
    AddModule<VerseModule>();
#endif
    AddModule<OnlineModule>();
    AddModule<CrashReportModule>();
    AddModule<UserSettingsModule>();
    AddModule<TelemetryModule>();
    AddModule<ExperimentsModule>();
    AddModule<ContentModule>();
    AddModule<NetworkModule>();
    AddModule<HealthModule>();
    AddModule<RenderModule>();
#if !defined(ZORV_RUNTIME)
    // After the renderer: the rigs reach its point-cloud pass through a hook.
    AddModule<DigitalHumanModule>();
#endif
    UIModule& ui = AddModule<UIModule>();
    // Takes the interface module by reference, so that one has to be added first.
    AddModule<ScreensModule>(ui);
    AddModule<StreamingModule>();
    AddModule<FramePacingModule>();
    AddModule<AudioModule>();
    AddModule<VoiceModule>();
    AddModule<GameSettingsModule>();
    AddModule<ScriptModule>();
    // The engine program's Python interpreter joins here at start-up.
    AddModule<ProjectModule>();
}

Engine::~Engine() = default;

bool Engine::IsTouchControlsVisible() const {
    const ScreensModule* screens = Find<ScreensModule>();
    // Without a screens module the manager is passed as null, and the touch setting is still
    // evaluated.
    return TouchControlsVisible(m_touchControls, screens ? screens->Manager() : nullptr);
}

bool Engine::ShowSettingsMenu(bool push) { return Get<ScreensModule>().ShowSettingsMenu(push); }
bool Engine::ShowVoiceMenu(bool push) {
    return Get<ScreensModule>().ShowVoiceMenu(Get<VoiceModule>().GetVoiceControl(), push);
}

namespace {
// While this is null MakePythonModule returns no module, which its caller has to allow for.
Engine::ModuleFactory g_pythonModuleFactory = nullptr;
}  // namespace

void Engine::SetPythonModuleFactory(ModuleFactory factory) { g_pythonModuleFactory = factory; }

std::unique_ptr<EngineModule> Engine::MakePythonModule() {
    return g_pythonModuleFactory ? g_pythonModuleFactory() : nullptr;
}

Engine& Engine::Instance() {
    // Built on the first call, modules included, and destroyed at program exit.
    static Engine engine;
    return engine;
}

void Engine::Run() {
    // The assert is gone in builds that define NDEBUG, so initialising first is the caller's duty.
    assert(m_initialized && "Engine::Run before a successful Initialize");
    if (m_renderTest) {
        core::Log<"App">(LogLevel::Info, "Entering --render-test loop ({})", m_renderTestOption);
        // The result is kept in a member because Run itself returns nothing.
        m_renderTestExitCode = RunRenderTest();
        core::Log<"App">(LogLevel::Info, "--render-test loop exited with code {}", m_renderTestExitCode);
        return;
    }
    // A server is named as such even when it is headless too.
    const char* mode = m_server ? " (dedicated server)" : (m_headless ? " (headless)" : "");
    core::Log<"App">(LogLevel::Info, "Entering main loop{}", mode);
    MainLoop();
    core::Log<"App">(LogLevel::Info, "Main loop exited");
}

void Engine::RequestQuit() {
    // The flag is set at once, while the event waits in the bus's queue for its listeners.
    m_quit = true;
    core::EventBus::Instance().Enqueue(QuitRequestedEvent{});
}

float Engine::GetTimeScale() const {
    // The resource is tested first so that the GetOrAddResource below finds it and adds nothing.
    // No world or no settings means normal speed.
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
    // Scene content is ensured before the host hands the world to the scenarios.
    Get<RenderModule>().EnsureSceneContent(*this);
    RenderTestHost host;
    host.renderer = GetRenderer();
    host.world = m_world.get();
    // Without a window there are no events to pump, and true lets the run go on.
    host.pumpEvents = [this] { return !m_windowCreated || m_window.PumpEvents(); };
    host.isMinimized = [this] { return m_windowCreated && m_window.IsMinimized(); };
    host.aspect = [this] {
        const int32_t h = m_window.GetPixelHeight();
        // A height of 0 would divide by zero, so 16:9 is used; 1280 by 720 gives the same, about
        // 1.78.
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
        // PlayEffect stands left of the && so that a failed effect does not keep the rest from
        // being started.
        for (const RenderTestEffect& e : s.effects) ok = effects.PlayEffect(e.path, e.position) && ok;
        rhi::DecalManager* decals = effects.Decals();
        if (decals) {
            for (const RenderTestDecal& d : s.decals) decals->AddDecal(d.position, d.normal, d.tangent, d.size, 0, d.colour, 0.0f);
            decals->Update(0.0f);
        }
        // Missing decals count as a failure just when the scenario asks for some.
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
            // Submitting after the clear rebuilds the draw list without the removed effects. The
            // line list is emptied last, because SubmitDraws adds to it and does not clear it.
            effects.SubmitDraws(*renderer);
            renderer->DebugLines().clear();
        }
    };
    host.acceptMissingBaselines = m_options.renderTestAccept;
    return RunRenderTestScenarios(m_renderTestOption, host);
}

// The previous world, if there is one, is destroyed by the assignment.
void Engine::SetWorldForTesting(std::unique_ptr<core::World> world) { m_world = std::move(world); }

void Engine::SetPhysicsWorldForTesting(std::unique_ptr<physics::PhysicsWorld> physicsWorld) {
    Get<PhysicsModule>().SetPhysicsWorldForTesting(std::move(physicsWorld));
}

// Sets the three values and nothing else: no module is started and no window made, so a test
// prepares what it needs.
void Engine::SetModeForTesting(bool headless, bool renderTest, std::string savedDirectory) {
    m_headless = headless;
    m_renderTest = renderTest;
    m_savedDirectory = std::move(savedDirectory);
}

}  // namespace zorv::app
