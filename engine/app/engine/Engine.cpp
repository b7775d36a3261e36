/*
 * Holds the program's modules and finds them in three ways: a list in start-up order, a table by
 * type index and a step list for each frame phase. AddModule and RemoveModule change all three
 * together, along with the published interfaces through which the engine finds the renderer,
 * physics, screens and editor. Run either lets a module take over for a render test or enters the
 * main loop. The remaining methods forward events to the modules or answer queries, with a
 * fallback when a world, screen or editor is absent.
 */
#include "app/engine/Engine.h"

#include <algorithm>
#include <cassert>
#include <utility>

#include "app/engine/EngineModule.h"
#include "app/engine/ModuleRegistry.h"
#include "app/engine/SceneLandscape.h"
#include "app/interfaces/EditorSession.h"
#include "app/interfaces/GameScreens.h"
#include "core/EventBus.h"
#include "core/Log.h"
#include "project/ProjectManager.h"
#include "physics/PhysicsWorld.h"
#include "platform/MobileHostState.h"
#include "rhi/Renderer.h"
#include "world/World.h"
#include "world/WorldSettings.h"

namespace zorv::app {

using core::LogLevel;

uint32_t NextModuleTypeIndex() {
    // Hands out 0, 1, 2 and so on, which keeps the indices small enough to address m_byType
    // directly. Being local, the counter is ready even for callers that run during static
    // initialisation.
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
    const GameScreens* screens = FindGameScreens();
    // A program without game screens has no touch controls to show, so the answer is false.
    return screens && screens->TouchControlsVisible(m_touchControls);
}

EditorSession* Engine::FindEditorSession() const { return Published<EditorSession>(); }

GameScreens* Engine::FindGameScreens() const { return Published<GameScreens>(); }

screens::ScreenManager* Engine::GetScreenManager() const {
    const GameScreens* screens = FindGameScreens();
    return screens ? screens->Manager() : nullptr;
}

rhi::Renderer* Engine::GetRenderer() const { return Published<rhi::Renderer>(); }

physics::PhysicsWorld* Engine::GetPhysicsWorld() const { return Published<physics::PhysicsWorld>(); }

void Engine::OnWindowResized(int32_t width, int32_t height) {
    for (const auto& module : m_modules) module->WindowResized(*this, width, height);
}

void Engine::OnAssetFileChanged(const std::string& path) {
    for (const auto& module : m_modules) module->AssetFileChanged(*this, path);
}

void Engine::AddModule(const ModuleRegistration& registration, std::unique_ptr<EngineModule> module) {
    if (!module) return;  // its factory said why
    // The table grows to fit and fills the gap with null: index 7 in a table of 3 makes it 8 long,
    // with 3 to 6 meaning not joined.
    if (m_byType.size() <= registration.typeIndex) m_byType.resize(registration.typeIndex + 1, nullptr);
    m_byType[registration.typeIndex] = module.get();
    // After every module ordered ahead of it that the list holds.
    auto at = m_modules.begin();
    // Moves the insertion point past each module registered earlier that is present. If A, B and C
    // are registered and A and C are held, B stops after A and goes in before C.
    for (const ModuleRegistration& earlier : ModuleRegistry::Instance().Registered()) {
        if (earlier.typeIndex == registration.typeIndex) break;
        EngineModule* held = earlier.typeIndex < m_byType.size() ? m_byType[earlier.typeIndex] : nullptr;
        if (!held) continue;
        // The search must succeed, since stepping past the end would be invalid. It does as long
        // as m_byType and m_modules hold the same modules.
        at = std::next(std::find_if(m_modules.begin(), m_modules.end(),
                                    [held](const auto& listed) { return listed.get() == held; }));
    }
    // The reference is to the module itself, not to its list entry, so it stays valid when later
    // insertions move the entries.
    EngineModule& joined = **m_modules.insert(at, std::move(module));
    ModulePublisher publisher(m_published, joined);
    joined.Publish(publisher);
    OrderPhases();
}

void Engine::RemoveModule(const ModuleRegistration& registration) {
    if (registration.typeIndex >= m_byType.size()) return;
    // Null if the module never joined. The list contains no null entries, so the erase below then
    // removes nothing.
    EngineModule* held = std::exchange(m_byType[registration.typeIndex], nullptr);
    // Withdrawn while the module still exists; the erase destroys it.
    if (held) m_published.Withdraw(*held);
    std::erase_if(m_modules, [held](const auto& listed) { return listed.get() == held; });
    // The phase lists hold plain pointers, so until this rebuild they still name the destroyed
    // module.
    OrderPhases();
}

// Each phase's named steps in its order, then the other modules' steps of the phase in start-up order.
void Engine::OrderPhases() {
    const std::vector<ModuleRegistration>& registered = ModuleRegistry::Instance().Registered();
    for (uint8_t phase = 0; phase < kFramePhaseCount; ++phase) {
        std::vector<EngineModule*>& steps = m_phases[phase];
        steps.clear();
        for (const FrameStep& step : FrameSteps(static_cast<FramePhase>(phase))) {
            const auto named = std::find_if(registered.begin(), registered.end(),
                                            [&step](const ModuleRegistration& r) { return r.name == step.module; });
            // A step may name a module that is not registered or has not joined in this program;
            // it is left out.
            if (named == registered.end() || named->typeIndex >= m_byType.size()) continue;
            if (EngineModule* module = m_byType[named->typeIndex]) steps.push_back(module);
        }
        // Each module ends up in each phase exactly once. With A, B and C held and only C named,
        // the order is C, A, B.
        for (const auto& module : m_modules) {
            if (std::find(steps.begin(), steps.end(), module.get()) == steps.end()) steps.push_back(module.get());
        }
    }
}

std::vector<std::string_view> Engine::StepOrder(FramePhase phase) const {
    std::vector<std::string_view> names;
    for (const EngineModule* module : Steps(phase)) {
        for (const ModuleRegistration& registration : ModuleRegistry::Instance().Registered()) {
            // The phase lists carry no names, so each module is matched back to its registration
            // through the type table.
            if (registration.typeIndex < m_byType.size() && m_byType[registration.typeIndex] == module)
                names.push_back(registration.name);
        }
    }
    return names;
}

Engine& Engine::Instance() {
    // Built on the first call, and the constructor reads the registry then, so modules that join
    // with the engine must be registered before it.
    static Engine engine;
    return engine;
}

void Engine::Run() {
    assert(m_initialized && "Engine::Run before a successful Initialize");
    if (m_renderTest) {
        core::Log<"App">(LogLevel::Info, "Entering --render-test loop ({})", m_renderTestOption);
        std::optional<int> code;
        // Asks the modules in start-up order. The first to return a code has run the test, and the
        // rest are not asked.
        for (const auto& module : m_modules)
            if (!code) code = module->RunInPlaceOfLoop(*this);
        if (!code) core::Log<"App">(LogLevel::Error, "--render-test: no module of this program runs it");
        // When no module ran the test the exit code is 1, so the run counts as failed.
        m_renderTestExitCode = code.value_or(1);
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
    // Checked first because the next call would add the settings to a world that lacks them, and a
    // query must not change the world.
    if (!m_world || !m_world->HasResource<WorldSettings>()) return 1.0f;
    const float scale = m_world->GetOrAddResource<WorldSettings>().timeScale;
    // NaN compares false both ways and falls through to 0, like any value below the range.
    if (scale > static_cast<float>(SimulationClock::kMaxTimeScale)) return static_cast<float>(SimulationClock::kMaxTimeScale);
    return scale >= 0.0f ? scale : 0.0f;
}

ViewportRect Engine::GetGameViewportRect() const {
    const platform::SafeAreaInsets host = platform::GetSafeAreaInsets();
    // The platform's insets and the viewport's are different types, so each side is converted.
    const SafeAreaInsets insets{static_cast<float>(host.left), static_cast<float>(host.right),
                                static_cast<float>(host.top), static_cast<float>(host.bottom)};
    const EditorSession* editor = FindEditorSession();
    // Without an editor, or when it gives no viewport, the computation gets an empty optional and
    // has only the window and insets to go by.
    return ComputeGameViewport(m_window.GetPixelWidth(), m_window.GetPixelHeight(), insets,
                               editor ? editor->EditorViewport() : std::nullopt);
}

void Engine::DestroyWindow() {
    m_window.Destroy();
    m_windowCreated = false;
}

// Takes ownership, and any world held before is destroyed.
void Engine::SetWorldForTesting(std::unique_ptr<core::World> world) { m_world = std::move(world); }

void Engine::SetModeForTesting(bool headless, bool renderTest, std::string savedDirectory) {
    m_headless = headless;
    m_renderTest = renderTest;
    m_savedDirectory = std::move(savedDirectory);
}

}  // namespace zorv::app
