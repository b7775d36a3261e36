#pragma once
// The application object: the world, the window and one ordered list of
// engine modules, started in that order, run by the frame loop and stopped
// again in the shutdown's stages. Main thread only.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec3.hpp>

#include "app/engine/EngineModule.h"
#include "app/engine/EngineOptions.h"
#include "app/engine/ExecQueue.h"
#include "app/engine/GameViewport.h"
#include "app/engine/Publications.h"
#include "app/engine/SimulationClock.h"
#include "app/engine/TouchInputRouter.h"
#include "platform/Window.h"
#include "ui/FrameRateMeter.h"

namespace zorv::core {
class World;
}
namespace zorv::rhi {
class Renderer;
}
namespace zorv::screens {
class ScreenManager;
}
namespace zorv::physics {
class PhysicsWorld;
}
namespace zorv::scripting {
class PythonInterpreter;
}
namespace zorv::editor {
struct WorldStreamingStatus;
}

namespace zorv::app {

class EditorSession;
class GameScreens;
class SceneLandscape;
struct ModuleRegistration;

// Points the world's document reads at the virtual file system.
void InstallDocumentReadHooks();

// Published (queued) on the event bus whenever a quit is requested.
struct QuitRequestedEvent {};

class Engine {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& Instance();

    // ---- Life ----
    // Starts the modules in list order with the options the engine main read.
    bool Initialize(const EngineOptions& options);
    void Run();
    void Shutdown();
    void MainLoop();

    // ---- Loop services ----
    void RequestQuit();
    bool IsQuitRequested() const { return m_quit; }
    // The "--exec" lines still to run.
    ExecQueue& GetExecQueue() { return m_exec; }
    // The world's time scale clamped to [0, 16]; 1 without world settings.
    float GetTimeScale() const;

    // One frame of the loop; false once the loop must end.
    bool RunFrame();
    // One fixed simulation step.
    void RunFixedStep();
    // Every module's InputStep, counted for the frame.
    void RunInputStep();
    void ApplyKillZ();

    // Replaces the world's content with the scene file; false (the old scene
    // kept) when the file cannot be read or is not a valid scene.
    bool LoadScene(const std::string& path);
    // The landscape stored in a scene file (the navigation mesh comes with the AI).
    void LoadSceneTerrainAndNavMesh(const std::string& path);
    SceneLandscape& GetLandscape() const { return *m_landscape; }
    // Loaded at the end of the next simulation phase.
    void RequestSceneLoad(std::string path);
    bool HasPendingSceneLoad() const { return !m_pendingScenePath.empty(); }

    // The rectangle games draw into: the window, less safe-area insets that
    // would cover the 16:9 content (a desktop window has none).
    ViewportRect GetGameViewportRect() const;

    // Plays a sound file, sound cue or synth sound by name on the effects bus,
    // positioned (inverse distance, 1 to 100 units) when a position is given.
    // Fire and forget: nothing without audio or for an empty name. True when a sound started.
    bool PlaySound(const std::string& name, float volume, std::optional<glm::vec3> position = std::nullopt);

    // Start-up's first console commands: each module's, block by block in the
    // order of CommandBlock.
    void RegisterEngineCommands();

    // ---- State read by commands, tests and later subsystems ----
    const EngineOptions& GetOptions() const { return m_options; }
    bool IsRenderTest() const { return m_renderTest; }
    int RenderTestExitCode() const { return m_renderTestExitCode; }
    bool IsHeadless() const { return m_headless; }
    bool IsServer() const { return m_server; }
    bool IsListenServer() const { return m_listen; }
    bool IsGameMode() const { return m_gameMode; }
    bool IsInitialized() const { return m_initialized; }
    const std::string& GetSavedDirectory() const { return m_savedDirectory; }
    // The packaged game found beside the program at start; empty when none.
    const std::string& GetPackagedGamePak() const { return m_pakPath; }
    const std::string& GetPackagedGameProject() const { return m_pakProjectName; }
    core::World* GetWorld() const { return m_world.get(); }
    // Absent when headless.
    rhi::Renderer* GetRenderer() const;
    // An asset file was written (the editor's saves): every system holding
    // something loaded from `path` drops or reloads it. Main thread.
    void OnAssetFileChanged(const std::string& path);
    physics::PhysicsWorld* GetPhysicsWorld() const;
    // What the modules offer; null when none does.
    EditorSession* FindEditorSession() const;
    GameScreens* FindGameScreens() const;
    // The game's screen manager; null without one.
    screens::ScreenManager* GetScreenManager() const;
    // The window's drawable size changed: the modules follow it.
    void OnWindowResized(int32_t width, int32_t height);
    platform::Window& GetWindow() { return m_window; }
    bool IsWindowCreated() const { return m_windowCreated; }
    // When the renderer cannot start, the window goes with it.
    void DestroyWindow();
    bool IsLoopRunning() const { return m_loopRunning; }
    bool IsSimulatingThisFrame() const { return m_simulatingThisFrame; }
    // "--screenshot": the frame that reaches the "--frames" limit captures.
    const std::string& GetScreenshotPath() const { return m_screenshotPath; }
    // "--render-test=<file>": the scenarios the render test runs.
    const std::string& GetRenderTestOption() const { return m_renderTestOption; }
    // A frame a loop of a module's own (the render test) completed.
    void CountFrameOutsideLoop() { ++m_framesCompleted; }
    // Whether this frame's render phase runs: always, unless the editor draws on
    // demand and nothing (input, a command, a capture) asked for a frame.
    bool FrameWantsRender(bool active, double now);
    bool IsFrameLimitFrame() const { return m_frameLimit > 0 && m_loopFrameCounter == m_frameLimit; }
    SimulationClock& GetSimulationClock() { return m_clock; }
    uint64_t GetTotalSteps() const { return m_totalSteps; }
    uint64_t GetFramesCompleted() const { return m_framesCompleted; }
    double GetStartTime() const { return m_startTime; }
    double GetFrameDelta() const { return m_frameDelta; }
    // The last frame's duration as the loop measured it (not clamped, unlike the
    // simulation's step), also with --fixed-frame-time: every frame-rate readout
    // shows this and its meter.
    double GetMeasuredFrameTime() const { return m_measuredFrameTime; }
    // The time between the last two frames drawn, and whether this loop turn draws: with the
    // editor drawing on demand or in the background, turns between drawn frames draw nothing.
    double GetDrawnFrameTime() const { return m_drawnFrameTime; }
    bool DrawsThisFrame() const { return m_drawsThisFrame; }
    // The drawn frames' times made readable (the editor's readouts show it).
    const ui::FrameRateMeter& GetFrameRateMeter() const { return m_frameRate; }
    // A script's pause: no fixed step runs until it is lifted (a menu action or the console can).
    bool IsSimulationPaused() const { return m_simulationPaused; }
    void SetSimulationPaused(bool paused) { m_simulationPaused = paused; }
    // While paused, the next frame runs exactly one fixed step.
    void RequestSingleStep() { m_singleStepRequested = true; }
    bool IsSingleStepRequested() const { return m_singleStepRequested; }

    // For tests and tools that drive the engine without Initialize.
    void SetWorldForTesting(std::unique_ptr<core::World> world);
    void SetModeForTesting(bool headless, bool renderTest, std::string savedDirectory);
    // As a frame of that length would: the last delta and one sample of the frame-rate meter.
    void SetFrameDeltaForTesting(double delta) {
        m_frameDelta = m_measuredFrameTime = m_drawnFrameTime = delta;
        m_frameRate.Update(static_cast<float>(delta));
    }
    // Off: RunFrame never sleeps (benchmarks and tools that drive frames themselves).
    void SetFramePacing(bool on) { m_framePacing = on; }
    bool IsFramePacing() const { return m_framePacing; }
    // A sleep that paces the loop (an idle editor, the headless step, the frame
    // cap): time waited, never counted as the frame's work.
    void PacingSleep(double seconds);
    // The frame's work from its start until `now`, without its pacing sleeps:
    // the "busy" of the frame statistics, the health documents and the Profiler.
    double FrameBusySeconds(double frameStart, double now) const {
        return std::max(0.0, now - frameStart - m_framePacingSleep);
    }
    // What this frame's fixed steps took (0 until its simulation has run).
    double FrameSimulatedSeconds() const { return m_frameSimulated; }

#if !defined(ZORV_RUNTIME)
    // ---- What editor panels read of the engine (main thread, read only) ----
    // A copy of the world streaming's state: off with 100 m cells without a
    // streaming subsystem; the focus position and the play flag always.
    editor::WorldStreamingStatus GetWorldStreamingStatus() const;
    // Whether a game module factory is registered under exactly `name`.
    bool IsGameModuleRegistered(const std::string& name) const;
#endif

    // ---- Modules ----
    // The module of that class in the list; null when the run has none (a
    // program that leaves it out, a run before it joins), so every caller checks.
    template <class T>
    T* Find() const {
        const uint32_t index = ModuleTypeIndex<T>();
        return index < m_byType.size() ? static_cast<T*>(m_byType[index]) : nullptr;
    }
    // What a module's accessor answers, as `FindVia(&AudioModule::GetAudioEngine)`;
    // null when the run has no such module, as when the module has none.
    template <class T, class R>
    R* FindVia(R* (T::*accessor)() const) const {
        const T* module = Find<T>();
        return module ? (module->*accessor)() : nullptr;
    }
    template <class T, class R>
    R* FindVia(R* (T::*accessor)()) const {
        T* module = Find<T>();
        return module ? (module->*accessor)() : nullptr;
    }
    // What the modules publish (the renderer, the audio engine, a small
    // interface of engine/app/interfaces): null when no module in the run does.
    template <class T>
    T* Published() const {
        return m_published.Find<T>();
    }
    // That interpreter while its module runs (the module sets it); null otherwise.
    scripting::PythonInterpreter* GetPythonInterpreter() const { return m_python; }
    void SetPythonInterpreter(scripting::PythonInterpreter* python) { m_python = python; }

private:
    bool ReadRunMode();
    void ResolveSavedDirectory();
    bool StartJobSystem();
    bool CreateWindowIfNeeded();
    void ApplyPackagedIcon();
    void FindPackagedGame();
    void ReadLoopOptions();
    void StartShutdownWatchdog();
    // The editor's play session starting or stopping: what play left behind goes.
    void FollowEditorPlayState(bool playing);
    // The on-screen touch controls show this frame: "--touch-controls" and the HUD on top.
    bool IsTouchControlsVisible() const;
    // The modules' content steps held at their time bound so far.
    uint64_t StepsAtBound() const;
    void DestroyWorld();
    // Puts a registered module at its place in the start-up order and makes it findable by its class.
    void AddModule(const ModuleRegistration& registration, std::unique_ptr<EngineModule> module);
    void RemoveModule(const ModuleRegistration& registration);
    void RunStopStage(StopStage stage);

    // Run mode.
    EngineOptions m_options;
    bool m_renderTest = false;
    std::string m_renderTestOption;
    int m_renderTestExitCode = 0;
    bool m_gameMode = false;
    bool m_server = false;
    bool m_listen = false;
    bool m_headless = false;
    bool m_touchControls = false;
    std::string m_savedDirectory;
    std::string m_pakPath;
    std::string m_pakProjectName;
    bool m_initialized = false;

    // What the loop itself runs: the window it pumps and the world it steps.
    platform::Window m_window;
    bool m_windowCreated = false;
    std::unique_ptr<core::World> m_world;
    ModuleCommands m_worldCommands;  // go with the world

    Publications m_published;  // outlives the modules that fill it
    // The modules in start-up order; the frame runs their steps in this order.
    std::vector<std::unique_ptr<EngineModule>> m_modules;
    std::vector<EngineModule*> m_byType;  // by ModuleTypeIndex

    // Timing.
    SimulationClock m_clock;
    double m_frameDelta = 0.0;
    double m_measuredFrameTime = 0.0;
    double m_framePacingSleep = 0.0;  // this frame's pacing sleeps so far
    double m_frameSimulated = 0.0;
    ui::FrameRateMeter m_frameRate;
    double m_previousFrameTime = 0.0;
    uint64_t m_totalSteps = 0;
    uint32_t m_inputStepsThisFrame = 0;
    uint64_t m_framesCompleted = 0;
    uint64_t m_frameLimit = 0;
    bool m_fixedFrameTime = false;  // --fixed-frame-time
    uint64_t m_loopFrameCounter = 0;
    double m_startTime = 0.0;
    bool m_simulatingThisFrame = false;
    // Drawing on demand (the editor's Realtime off): frames since the last input
    // or command, and the frames drawn and skipped.
    uint32_t m_quietFrames = 0;
    uint64_t m_framesDrawn = 0, m_framesSkipped = 0;
    double m_lastDrawnAt = 0.0, m_drawnFrameTime = 0.0;
    // The time background drawing is paced by: the clock, or the fixed steps of a --fixed-frame-time run.
    double m_drawClock = 0.0, m_lastDrawnOnClock = 0.0, m_lastDrawnCost = 0.0;
    bool m_drawsThisFrame = false;
    bool m_editorWasPlaying = false;
    bool m_simulationPaused = false;
    bool m_singleStepRequested = false;
    bool m_loopRunning = false;
    bool m_quit = false;
    std::string m_screenshotPath;
    bool m_framePacing = true;
    scripting::PythonInterpreter* m_python = nullptr;

    // Mobile host state: background pauses the loop; touch reaches Input once a frame.
    bool m_appInactive = false;
    TouchInputRouter m_touchInput;

    ExecQueue m_exec;

    std::unique_ptr<SceneLandscape> m_landscape;

    // Scene to load at the end of the simulation phase.
    std::string m_pendingScenePath;

    // Text typed since the last UI frame.
    std::string m_uiText;
};

}  // namespace zorv::app
