#include "app/Engine.h"

#include <cassert>

#include "app/AIModule.h"
#include "app/EffectsModule.h"
#include "app/AudioModule.h"
#include "app/EngineModule.h"
#include "app/GameplayModule.h"
#include "app/PhysicsModule.h"
#include "app/ProjectModule.h"
#include "app/RenderModule.h"
#include "app/RenderTest.h"
#include "app/SceneLandscape.h"
#include "app/ScreensModule.h"
#include "app/UIImageResolver.h"
#include "app/ScriptModule.h"
#include "app/StreamingModule.h"
#include "app/UIModule.h"
#include "app/VisualScriptModule.h"
#include "app/VoiceModule.h"
#if !defined(ZORV_RUNTIME)
#include "app/DigitalHumanModule.h"
#include "app/VerseModule.h"
#endif
#include "asset/DlcMountManager.h"
#include "audio/AudioEngine.h"
#include "core/ConsoleSystem.h"
#include "core/EventBus.h"
#include "core/Log.h"
#include "core/UserSettings.h"
#include "editor/ProjectManager.h"
#include "effects/DecalManager.h"
#include "gameplay/KillZ.h"
#include "online/IOnlineProvider.h"
#include "physics/PhysicsWorld.h"
#include "platform/MobileHostState.h"
#include "world/Components.h"
#include "rhi/Renderer.h"
#include "rhi/assets/AnimatedMeshRuntime.h"
#include "world/World.h"
#include "world/WorldSettings.h"
#include "world/WorldStreamingSubsystem.h"

namespace zorv::app {

using core::LogLevel;

Engine::Engine()
    : m_physics(std::make_unique<PhysicsModule>()),
      m_gameplay(std::make_unique<GameplayModule>()),
      m_render(std::make_unique<RenderModule>()),
      m_ui(std::make_unique<UIModule>()),
      m_screens(std::make_unique<ScreensModule>(*m_ui)),
      m_streaming(std::make_unique<StreamingModule>()),
      m_audio(std::make_unique<AudioModule>()),
      m_voice(std::make_unique<VoiceModule>()),
      m_project(std::make_unique<ProjectModule>()),
      m_visualScript(std::make_unique<VisualScriptModule>()),
      m_ai(std::make_unique<AIModule>()),
      m_effects(std::make_unique<EffectsModule>()),
      m_scripts(std::make_unique<ScriptModule>()),
#if !defined(ZORV_RUNTIME)
      m_verse(std::make_unique<VerseModule>()),
      m_digitalHumans(std::make_unique<DigitalHumanModule>()),
#endif
      m_modules{m_physics.get(), m_gameplay.get(), m_render.get(), m_ui.get(), m_screens.get(), m_streaming.get(), m_audio.get(),
                m_voice.get(), m_project.get(), m_effects.get()},
      m_landscape(std::make_unique<SceneLandscape>()) {
#if !defined(ZORV_RUNTIME)
    m_modules.push_back(m_digitalHumans.get());
#endif
}

Engine::~Engine() = default;

screens::ScreenManager* Engine::GetScreens() const { return m_screens->Manager(); }
bool Engine::ShowSettingsMenu(bool push) { return m_screens->ShowSettingsMenu(push); }
bool Engine::ShowVoiceMenu(bool push) { return m_screens->ShowVoiceMenu(m_voice->GetVoiceControl(), push); }
ui::WidgetLayer& Engine::GetWidgetLayer() const { return m_screens->Layer(); }

namespace {
Engine::ModuleFactory g_pythonModuleFactory = nullptr;
}  // namespace

void Engine::SetPythonModuleFactory(ModuleFactory factory) { g_pythonModuleFactory = factory; }

std::unique_ptr<EngineModule> Engine::MakePythonModule() {
    return g_pythonModuleFactory ? g_pythonModuleFactory() : nullptr;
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

void Engine::ApplyKillZ() {
    if (m_world) (void)gameplay::ApplyKillZ(*m_world);
}

void Engine::ApplyWorldSettings() {
    glm::vec3 projectGravity(0.0f, -9.81f, 0.0f);
    if (editor::ProjectManager& projects = editor::ProjectManager::Get(); projects.IsOpen()) {
        const auto& g = projects.GetProject().settings.gravity;
        projectGravity = glm::vec3(g[0], g[1], g[2]);
    }
    m_worldOverrides.Apply(m_world.get(), GetPhysicsWorld(), GetRenderer(), projectGravity);
}

void Engine::SetFrameCap(double fps, std::string_view reason) {
    if (fps == m_frameCap) return;
    core::Log<"App">(LogLevel::Info, "Frame cap {} -> {} ({})", FrameCapText(m_frameCap), FrameCapText(fps), reason);
    m_frameCap = fps;
    m_nextFrameDeadline = 0.0;
    if (rhi::Renderer* renderer = GetRenderer()) renderer->SetFrameCap(fps);
}

void Engine::LogFrameStats(double now, double frameDelta, double busyTime) {
    const char* thermal = platform::ThermalStateName(m_thermalFrameCap.Current());
    if (std::optional<std::string> line = m_frameStats.Update(now, frameDelta, busyTime, thermal, m_frameCap)) {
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
    const platform::SafeAreaInsets host = platform::GetSafeAreaInsets();
    const SafeAreaInsets insets{static_cast<float>(host.left), static_cast<float>(host.right),
                                static_cast<float>(host.top), static_cast<float>(host.bottom)};
    return ComputeGameViewport(m_window.GetPixelWidth(), m_window.GetPixelHeight(), insets, std::nullopt);
}

void Engine::DestroyWindow() {
    m_window.Destroy();
    m_windowCreated = false;
}

rhi::Renderer* Engine::GetRenderer() const { return m_render->GetRenderer(); }
physics::PhysicsWorld* Engine::GetPhysicsWorld() const { return m_physics->GetPhysicsWorld(); }

rhi::AnimatedMeshRuntime* Engine::GetAnimatedMeshRuntime() const { return m_render->GetAnimatedMeshRuntime(); }

bool Engine::OpenProject(const std::string& path) { return m_project->OpenProject(*this, path); }
bool Engine::OpenProjectImpl(const std::string& path) { return m_project->OpenProjectImpl(*this, path); }
void Engine::RunProjectStartupCommands() { m_project->RunProjectStartupCommands(); }
void Engine::CloseProject() { m_project->CloseProject(*this); }

void Engine::ApplyWorldStreamingSettings(const WorldStreamingSettings& settings) {
    m_streaming->ApplySettings(m_world.get(), settings);
}
bool Engine::RegisterStreamableTexture(uint32_t textureId, const std::string& path) {
    return m_streaming->RegisterStreamableTexture(textureId, path);
}
void Engine::UploadStreamedTextures() {
    if (GetRenderer()) m_streaming->UploadStreamedTextures();
}
WorldStreamingSubsystem* Engine::GetWorldStreaming() const { return m_streaming->GetWorldStreaming(); }
rhi::TextureStreamer* Engine::GetTextureStreamer() const { return m_streaming->GetTextureStreamer(); }
rhi::TextureStreamUploadQueue* Engine::GetStreamedTextures() const { return m_streaming->GetStreamedTextures(); }
const glm::vec3& Engine::GetStreamingCamera() const { return m_streaming->GetCamera(); }

int Engine::RunRenderTest() {
    m_render->EnsureSceneContent(*this);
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
    host.updateAssets = [this](float dt) { m_render->UpdateRenderAssets(*this, dt); };
    host.drawUI = [this](const std::string& scene) {
        rhi::Renderer* renderer = GetRenderer();
        return renderer && renderer->HasUIOverlay() &&
               m_ui->SubmitScene(scene, static_cast<float>(renderer->DisplayWidth()),
                                 static_cast<float>(renderer->DisplayHeight()), *renderer);
    };
    host.startEffects = [this](const RenderTestScenario& s) {
        bool ok = true;
        for (const RenderTestEffect& e : s.effects) ok = m_effects->PlayEffect(e.path, e.position) && ok;
        rhi::DecalManager* decals = m_effects->Decals();
        if (decals) {
            for (const RenderTestDecal& d : s.decals) decals->AddDecal(d.position, d.normal, d.tangent, d.size, 0, d.colour, 0.0f);
            decals->Update(0.0f);
        }
        return ok && (decals || s.decals.empty());
    };
    // The same steps every run, whatever the frame time.
    host.effectsFrame = [this] {
        m_effects->FixedStep(*this, 1.0 / 60.0);
        if (rhi::Renderer* renderer = GetRenderer()) m_effects->SubmitDraws(*renderer);
    };
    host.clearEffects = [this] {
        m_effects->ClearEffects();
        if (rhi::Renderer* renderer = GetRenderer()) {
            m_effects->SubmitDraws(*renderer);
            renderer->DebugLines().clear();
        }
    };
    host.acceptMissingBaselines = m_options.renderTestAccept;
    return RunRenderTestScenarios(m_renderTestOption, host);
}

void Engine::SetWorldForTesting(std::unique_ptr<core::World> world) { m_world = std::move(world); }

void Engine::SetPhysicsWorldForTesting(std::unique_ptr<physics::PhysicsWorld> physicsWorld) {
    m_physics->SetPhysicsWorldForTesting(std::move(physicsWorld));
}

void Engine::SetModeForTesting(bool headless, bool renderTest, std::string savedDirectory) {
    m_headless = headless;
    m_renderTest = renderTest;
    m_savedDirectory = std::move(savedDirectory);
}

}  // namespace zorv::app
