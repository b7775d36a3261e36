// Engine::MainLoop: one iteration per frame until the quit flag is set.

#include <algorithm>
#include <csignal>
#include <optional>
#include <string>

#include "app/engine/Engine.h"
#include "app/engine/SceneLandscape.h"
#include "app/interfaces/EditorSession.h"
#include "app/interfaces/GameScreens.h"
#include "rhi/Renderer.h"

#include <glm/vec3.hpp>
#include <spdlog/logger.h>

#include "app/engine/EngineModule.h"
#include "asset/HotReloadSystem.h"
#include "core/ConsoleSystem.h"
#include "core/EventBus.h"
#include "core/FrameAllocator.h"
#include "core/Log.h"
#include "core/LoggedName.h"
#include "core/NumberParse.h"
#include "core/Profiler.h"
#include "gameplay/KillZ.h"
#include "platform/HttpUrl.h"
#include "platform/Input.h"
#include "platform/MobileHostState.h"
#include "platform/ShutdownSignal.h"
#include "platform/ShutdownWatchdog.h"
#include "platform/Time.h"
#include "world/World.h"

namespace zorv::net {
struct NetworkSession;
}  // namespace zorv::net

namespace zorv::app {
namespace {

using core::LogLevel;

// An open profiler zone that can also be closed early.
class Zone {
public:
    explicit Zone(std::string_view name) : m_index(core::Profiler::Instance().BeginZone(name)) {}
    ~Zone() { Close(); }
    void Close() {
        if (m_open) core::Profiler::Instance().EndZone(m_index);
        m_open = false;
    }

private:
    uint32_t m_index;
    bool m_open = true;
};


// What a signalled shutdown that stood still past its grace leaves in the log.
void ReportStuckShutdown(int signal, double grace, const std::string& activity) {
    const char* name = signal == SIGTERM  ? "SIGTERM"
                       : signal == SIGINT ? "SIGINT"
                       : signal == SIGHUP ? "SIGHUP"
                                          : "a signal";
    core::Log<"App">(LogLevel::Error,
                     "Shutdown watchdog: after {} the program made no progress for {:.1f} s, in {}; "
                     "ending it now (exit status {})",
                     name, grace, activity.empty() ? std::string("start-up") : core::LoggedName(activity), 128 + signal);
    if (const auto& logger = core::Logger::Instance()) logger->flush();
}

}  // namespace

// Seconds a signalled shutdown may stand still: long enough for any stage of an orderly one.
constexpr double kDefaultShutdownGrace = 5.0;

void Engine::StartShutdownWatchdog() {
    double grace = kDefaultShutdownGrace;
    if (const auto& option = m_options.shutdownGrace) {
        if (option->value) {
            grace = *option->value;
            core::Log<"App">(LogLevel::Info, "--shutdown-grace={}: a stalled shutdown is ended after {:.1f} s",
                             option->text, grace);
        } else {
            core::Log<"App">(LogLevel::Warning,
                             "--shutdown-grace={} is not a number of seconds in [0.5, 600]; keeping {:.0f} s",
                             option->text, grace);
        }
    }
    platform::StartShutdownWatchdog(grace, &ReportStuckShutdown);
}

void Engine::ReadLoopOptions() {
    m_frameLimit = 0;
    if (m_options.framesText && m_options.frameLimit > 0) {
        m_frameLimit = m_options.frameLimit;
        core::Log<"App">(LogLevel::Info, "--frames={}: auto-quit after {} frames", *m_options.framesText, m_frameLimit);
    } else if (m_options.framesText) {
        core::Log<"App">(LogLevel::Warning, "--frames={} is not a positive whole number; running without a frame limit",
                         *m_options.framesText);
    } else if (m_options.framesFlag) {
        core::Log<"App">(LogLevel::Warning, "--frames needs a value (--frames=<n>); running without a frame limit");
    }
    m_fixedFrameTime = m_options.fixedFrameTime;
    if (m_fixedFrameTime) {
        core::Log<"App">(LogLevel::Info, "--fixed-frame-time: every frame simulates one step of {:.4f}s", m_clock.FixedStep());
    }
    if (m_options.screenshot) {
        m_screenshotPath = *m_options.screenshot;
        if (m_frameLimit == 0) {
            core::Log<"App">(LogLevel::Warning, "--screenshot needs --frames=<n> to pick a capture frame");
        }
        if (m_headless) core::Log<"App">(LogLevel::Warning, "--screenshot ignored in headless mode (no renderer)");
    }
    if (m_headless) {
        if (const auto& rate = m_options.tickRate) {
            if (const std::optional<int32_t>& hz = rate->value) {
                m_clock.SetFixedStep(1.0 / static_cast<double>(*hz));
                core::Log<"App">(LogLevel::Info, "--tickrate={}: fixed timestep {:.4f}s", *hz, m_clock.FixedStep());
            } else {
                core::Log<"App">(LogLevel::Warning, "--tickrate={} out of range [1,240]; keeping {:.0f} Hz",
                                 rate->text, 1.0 / m_clock.FixedStep());
            }
        }
    }
}

void Engine::MainLoop() {
    m_previousFrameTime = platform::GetTimeSeconds();
    ReadLoopOptions();
    for (const auto& module : m_modules) module->LoopStarts(*this);
    m_loopRunning = true;
    if (m_options.exec) {
        m_exec.Queue(*m_options.exec);
        m_exec.Run(m_framesCompleted);
    }
    platform::InstallShutdownSignalHandlers();
    StartShutdownWatchdog();
    if (m_quit) return;
    m_clock.Reset();
    m_loopFrameCounter = 0;
    while (RunFrame()) {
    }
}

bool Engine::RunFrame() {
    platform::SetShutdownActivity("the frame's queued commands");
    const bool commands = m_exec.IsDue(m_framesCompleted);
    if (commands) m_exec.Run(m_framesCompleted);

    if (platform::IsShutdownSignalled()) {
        platform::MarkShutdownProgress("the main loop's end");
        core::Log<"App">(LogLevel::Info, "Shutdown requested by signal (Ctrl+C / SIGTERM / console close)");
        // The teardown's own bounded calls (scripts' OnDestroy) run; a second signal cuts them short.
        platform::ClearShutdownSignal();
        RequestQuit();
        return false;
    }
    if (m_frameLimit > 0 && ++m_loopFrameCounter > m_frameLimit) {
        core::Log<"App">(LogLevel::Info, "--frames limit reached ({}); requesting shutdown", m_frameLimit);
        RequestQuit();
        return false;
    }

    if (!platform::IsAppActive()) {
        if (!m_appInactive) {
            m_appInactive = true;
            core::Log<"App">(LogLevel::Info, "App inactive (background / interruption): pausing simulation, rendering and audio");
            for (const auto& module : m_modules) module->Suspend(*this, true);
        }
        platform::SleepMilliseconds(50);
        m_previousFrameTime = platform::GetTimeSeconds();
        return !m_quit;
    }
    if (m_appInactive) {
        m_appInactive = false;
        core::Log<"App">(LogLevel::Info, "App active again: resuming");
        for (const auto& module : m_modules) module->Suspend(*this, false);
        m_previousFrameTime = platform::GetTimeSeconds();  // the time away is not simulated
    }

    const double now = platform::GetTimeSeconds();
    // Readouts show the frame as it was; only the simulation's step is clamped.
    m_measuredFrameTime = std::max(0.0, now - m_previousFrameTime);
    const double delta = m_fixedFrameTime ? m_clock.FixedStep() : std::min(SimulationClock::kMaxFrameDelta, m_measuredFrameTime);
    m_frameDelta = delta;
    m_previousFrameTime = now;
    m_clock.AddFrameTime(delta, GetTimeScale());
    const double frameStart = now;
    m_framePacingSleep = 0.0;
    m_frameSimulated = 0.0;

    core::Profiler::Instance().BeginFrame();
    EditorSession* editor = FindEditorSession();
    {
        platform::SetShutdownActivity("Phase 1: Input");
        Zone input("Phase 1: Input");
        platform::Input& in = platform::Input::Instance();
        in.BeginFrame();
        if (!m_headless && m_windowCreated && !m_window.PumpEvents()) {
            if (!editor || editor->EditorAllowsQuit()) {
                RequestQuit();
                return false;
            }
            m_window.ClearCloseRequested();  // the editor asks about unsaved changes first
        }
        if (!m_headless) {
            const GameScreens* screens = FindGameScreens();
            m_touchInput.Update(in, GetGameViewportRect(), m_touchControls, IsTouchControlsVisible(), now * 1000.0,
                                screens && screens->TopMenuLeavesBackToHost());
        }
        in.EndFrame();
        // An ejected player's keys fly the editor camera, not the game.
        if (editor && editor->HasEditor()) in.SetBlocked(editor->EditorPlayEjected());
    }
    const bool active = commands || (m_windowCreated && m_window.EventsLastPumped() > 0) ||
                        platform::Input::Instance().AnyKeyOrButtonHeld() || platform::Input::Instance().HasPendingEvents() ||
                        (editor && editor->HasPendingInput());

    if (!m_headless && m_windowCreated && m_window.IsMinimized()) {
        platform::SleepMilliseconds(10);
        return !m_quit;
    }

    // Phase 2: Network, on the clock's time and the simulation's step; a zone only while a session runs.
    platform::SetShutdownActivity("Phase 2: Network");
    {
        std::optional<Zone> network;
        if (Published<net::NetworkSession>()) network.emplace("Phase 2: Network");
        for (const auto& module : m_modules) module->NetworkPhase(*this, m_measuredFrameTime, delta);
    }

    // The editor simulates only while it plays; a paused session holds the
    // simulation and its Step Frame is the loop's single step.
    FollowEditorPlayState(editor && editor->EditorIsPlaying());
    bool simulate = !m_simulationPaused && (!editor || editor->EditorAllowsSimulation());
    if (editor && editor->EditorTakesStepRequest()) RequestSingleStep();
    // A step asked for while paused runs this frame; unpaused there is nothing to single out.
    const bool singleStep = m_singleStepRequested && !simulate;
    m_singleStepRequested = false;
    if (singleStep) simulate = true;
    m_simulatingThisFrame = simulate;
    const double simulateStart = platform::GetTimeSeconds();
    {
        platform::SetShutdownActivity("Phase 3: Simulate");
        Zone zone("Phase 3: Simulate");
        const uint32_t steps = m_clock.TakeSteps(simulate, singleStep);
        m_inputStepsThisFrame = 0;
        for (uint32_t i = 0; i < steps; ++i) {
            const uint64_t atBoundBefore = StepsAtBound();
            // The frame's first step took its input in the input phase; each later one takes the stream's next step.
            if (i > 0) platform::Input::Instance().NextStep();
            RunFixedStep();
            RunInputStep();
            ++m_totalSteps;
            // A step held at its bound costs the whole bound, and so would each
            // catch-up step after it: the time they stand for is not simulated,
            // so one frame costs at most one bound and the frame budget.
            const bool heldAtBound = StepsAtBound() > atBoundBefore;
            if (heldAtBound || platform::IsShutdownSignalled() ||
                platform::GetTimeSeconds() - simulateStart > SimulationClock::kMaxFrameDelta)
                break;
        }
    }
    const double simulateEnd = platform::GetTimeSeconds();
    m_frameSimulated = simulateEnd - simulateStart;

    if (!m_pendingScenePath.empty()) {
        platform::SetShutdownActivity("a scene load");
        const std::string path = std::move(m_pendingScenePath);
        m_pendingScenePath.clear();
        (void)LoadScene(path);
    }

    platform::SetShutdownActivity("the modules' frame work");
    // A frame without a fixed step (nothing simulates, or the frame came
    // early) has no game step to wait for: its input steps run back to back
    // until the stream is taken, so a paused game's menus or a burst of clicks
    // lag no frames behind.
    if (m_inputStepsThisFrame == 0) {
        constexpr uint32_t kMaxInputStepsWithoutAFixedStep = 64;
        RunInputStep();
        platform::Input& in = platform::Input::Instance();
        while (in.HasPendingEvents() && m_inputStepsThisFrame < kMaxInputStepsWithoutAFixedStep) {
            in.NextStep();
            RunInputStep();
        }
    }
    for (const auto& module : m_modules) module->Frame(*this, m_frameDelta);
    for (const auto& module : m_modules) module->FrameDone(*this);

    platform::SetShutdownActivity("Phase 6: Render");
    Zone render("Phase 6: Render");
    const double renderStart = platform::GetTimeSeconds();
    // A run stepped by a fixed frame time paces its background frames by that
    // step too, so what it draws does not hang on how fast the machine is.
    m_drawClock = m_fixedFrameTime ? m_drawClock + delta : now;
    m_drawsThisFrame = FrameWantsRender(active, m_drawClock);
    if (m_drawsThisFrame) {
        // The readouts count frames drawn, not the loop's turns between them.
        m_drawnFrameTime = m_lastDrawnAt > 0.0 ? now - m_lastDrawnAt : m_measuredFrameTime;
        m_lastDrawnAt = now;
        m_lastDrawnOnClock = m_drawClock;
        m_frameRate.Update(static_cast<float>(m_drawnFrameTime));
        for (const auto& module : m_modules) module->Render(*this);
    } else {
        // Nothing is presented, so nothing else paces an idle or background editor.
        PacingSleep(m_windowCreated && m_window.IsInBackground() ? 0.030 : 0.008);
    }
    const double renderEnd = platform::GetTimeSeconds();
    platform::SetShutdownActivity("the frame's end");
    asset::HotReloadSystem::Get().Poll();
    core::FrameAllocator::Instance().Reset();
    core::EventBus::Instance().Dispatch();
    // The editor's Trace Viewer graphs these.
    if (editor && editor->HasEditor()) {
        core::FrameStats stats;
        stats.total = m_measuredFrameTime * 1000.0;
        stats.cpu = FrameBusySeconds(frameStart, platform::GetTimeSeconds()) * 1000.0;
        stats.sim = (simulateEnd - simulateStart) * 1000.0;
        stats.rndr = (renderEnd - renderStart) * 1000.0;
        if (const rhi::Renderer* renderer = GetRenderer()) {
            // The GPU's time is its top-level passes' last measured times (read back a frame or two late).
            for (const rhi::GpuPassTiming& pass : renderer->GpuPassTimings())
                if (pass.depth == 0) stats.gpu += pass.lastMs;
            stats.draws = renderer->FrameDrawCalls();
            stats.tris = renderer->FrameTriangles();
        }
        core::Profiler::Instance().SubmitFrameStats(stats);
        editor->SetEditorFrameStats(stats);
    }
    core::Profiler::Instance().EndFrame();
    ++m_framesCompleted;
    // Heartbeats, health samples and the pacing sleep, in list order.
    for (const auto& module : m_modules) module->EndFrame(*this, frameStart, m_measuredFrameTime);
    // What the drawn frame cost, on the clock background frames are paced by.
    if (m_drawsThisFrame) m_lastDrawnCost = m_fixedFrameTime ? delta : platform::GetTimeSeconds() - frameStart;
    render.Close();
    return !m_quit;
}

void Engine::PacingSleep(double seconds) {
    const double start = platform::GetTimeSeconds();
    platform::PreciseSleep(seconds);
    m_framePacingSleep += platform::GetTimeSeconds() - start;
}

bool Engine::FrameWantsRender(bool active, double now) {
    // An immediate-mode UI settles a few frames after what changed it (a
    // press, then its release, then the window it opened).
    constexpr uint32_t kSettleFrames = 4;
    // A hidden, minimised or unfocused editor window draws a few frames a second, as editors do in the background.
    constexpr double kBackgroundFramePeriod = 0.25;
    m_quietFrames = active ? 0 : std::min<uint32_t>(m_quietFrames + 1, kSettleFrames);
    const EditorSession* editor = FindEditorSession();
    const bool capture = (!m_screenshotPath.empty() && IsFrameLimitFrame()) || (editor && editor->EditorThumbnailPending());
    // In the background input still draws at once, as on demand.
    const bool background = editor && editor->HasEditor() && m_windowCreated && m_window.IsInBackground();
    // The period runs from the last drawn frame's start, and at least twice that frame's cost:
    // a window in the background spends at most half its time drawing, however slow a frame is.
    const double period = std::max(kBackgroundFramePeriod, 2.0 * m_lastDrawnCost);
    // On demand, an unchanged scene is drawn by nothing, in the background or not.
    const bool due = m_quietFrames < kSettleFrames ||
                     (!(editor && editor->EditorRendersOnDemand()) && (!background || now - m_lastDrawnOnClock >= period));
    const bool draw = due || capture || m_framesDrawn == 0;
    ++(draw ? m_framesDrawn : m_framesSkipped);
    return draw;
}

void Engine::FollowEditorPlayState(bool playing) {
    if (playing == m_editorWasPlaying) return;
    // The played game's pause is not the edited scene's; its screens, sequences,
    // widgets and streamed cells go with the modules that hold them.
    if (m_editorWasPlaying) m_simulationPaused = false;
    for (const auto& module : m_modules) module->PlayStateChanged(*this, playing);
    // The edited landscape collides only while playing, with the heights it has when play starts.
    if (playing) m_landscape->RebuildCollision(GetPhysicsWorld());
    else m_landscape->RemoveCollision(GetPhysicsWorld());
    m_editorWasPlaying = playing;
}

uint64_t Engine::StepsAtBound() const {
    uint64_t steps = 0;
    for (const auto& module : m_modules) steps += module->StepsAtBound();
    return steps;
}

void Engine::RunInputStep() {
    ++m_inputStepsThisFrame;
    for (const auto& module : m_modules) module->InputStep(*this);
}

void Engine::RunFixedStep() {
    const double step = m_clock.FixedStep();
    if (m_world) {
        Zone zone("ECS::RunSystems");
        m_world->RunSystems(step);
    }
    for (const auto& module : m_modules) module->FixedStep(*this, step);
    ApplyKillZ();
}

// Last in the step, so what the game module moved below the plane this step
// is removed in it.
void Engine::ApplyKillZ() {
    if (m_world) (void)gameplay::ApplyKillZ(*m_world);
}

}  // namespace zorv::app
