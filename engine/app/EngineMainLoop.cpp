// Engine::MainLoop: one iteration per frame until the quit flag is set.

#include <algorithm>
#include <optional>
#include <string>

#include "app/EngineDiagnostics.h"
#include "app/Engine.h"
#include "app/AudioModule.h"
#include "app/VoiceModule.h"
#include "app/EngineNetwork.h"
#include "app/HealthModule.h"
#include "app/UIModule.h"

#include <glm/vec3.hpp>

#include "app/EngineModule.h"
#include "asset/HotReloadSystem.h"
#include "core/ConsoleSystem.h"
#include "core/EventBus.h"
#include "core/FrameAllocator.h"
#include "core/Log.h"
#include "core/NumberParse.h"
#include "core/Profiler.h"
#include "editor/project/ProjectManager.h"
#include "platform/HttpUrl.h"
#include "platform/Input.h"
#include "platform/MobileHostState.h"
#include "platform/ShutdownSignal.h"
#include "platform/Time.h"
#include "world/World.h"

namespace zorv::app {
namespace {

using core::LogLevel;

// An open profiler zone that can also be closed early.
class Zone {
public:
    explicit Zone(std::string_view name) : m_index(core::Profiler::Instance().BeginZone(name)) {}
    ~Zone() { Close(); }
    // Safe to call more than once: m_open lets only the first call reach EndZone, so the
    // destructor does nothing after an early Close.
    void Close() {
        if (m_open) core::Profiler::Instance().EndZone(m_index);
        m_open = false;
    }

private:
    uint32_t m_index;
    bool m_open = true;
};

// Matches "wait" alone or followed by a space, so "wait 5" pauses the queue while "waiter" goes to
// the console. Reading command[4] is in range because a string that starts with "wait" and is not
// 4 long has at least 5 characters.
bool IsWaitCommand(const std::string& command) {
    return command.compare(0, 4, "wait") == 0 && (command.size() == 4 || command[4] == ' ');
}

}  // namespace

// Splits on every semicolon, with no quoting or escaping, and appends to whatever is still queued.
// Empty pieces are dropped: "a;;b;" queues "a" and "b".
void Engine::QueueExecCommands(std::string_view text) {
    while (!text.empty()) {
        const size_t semicolon = text.find(';');
        std::string_view piece = text.substr(0, semicolon);
        // Pieces are not trimmed: " wait" is an ordinary console line.
        if (!piece.empty()) m_execQueue.emplace_back(piece);
        if (semicolon == std::string_view::npos) break;
        text.remove_prefix(semicolon + 1);
    }
}

// Runs commands in order until the queue is empty or a wait is reached. The wait is popped before
// returning, so the next call carries on with the command behind it.
void Engine::RunExecQueue() {
    while (!m_execQueue.empty()) {
        std::string command = std::move(m_execQueue.front());
        m_execQueue.pop_front();
        if (IsWaitCommand(command)) {
            int64_t n = 1;
            // Six characters is the shortest form with an argument, as in "wait 5"; "wait" and
            // "wait " keep the default of one frame.
            if (command.size() >= 6) {
                if (const std::optional<int64_t> frames = core::ParseWhole<int64_t>(std::string_view(command).substr(5)))
                    n = *frames;
                else
                    core::Log<"App">(LogLevel::Warning, "--exec: {} is not a whole number of frames; waiting 1 frame",
                                     command);
            }
            // Counts below 2, negative ones included, become 1 so that the cast cannot wrap to a
            // huge frame number. With 10 frames completed, "wait 3" resumes at 13 and "wait -4" at
            // 11.
            m_execResumeFrame = m_framesCompleted + static_cast<uint64_t>(n < 2 ? 1 : n);
            core::Log<"App">(LogLevel::Info, "--exec: {} (resumes at frame {})", command, m_execResumeFrame);
            return;
        }
        std::string reply = core::ConsoleSystem::Instance().Execute(command);
        // A command may name an address with a token in its query (crash.drain).
        core::Log<"App">(LogLevel::Info, "--exec: {} -> {}", platform::WithoutUrlQueries(command), reply);
    }
}

void Engine::ReadLoopOptions() {
    // Zero stands for no limit, both here and in RunFrame.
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
    if (m_options.screenshot) {
        m_screenshotPath = *m_options.screenshot;
        if (m_frameLimit == 0) {
            core::Log<"App">(LogLevel::Warning, "--screenshot needs --frames=<n> to pick a capture frame");
        }
        if (m_headless) core::Log<"App">(LogLevel::Warning, "--screenshot ignored in headless mode (no renderer)");
    }
    // The tick rate is read only in headless runs. A rate of 50 gives a fixed step of 0.0200 s; a
    // rejected rate has text but no value, and the clock keeps the step it had.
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
    if (editor::ProjectManager::Get().IsOpen()) RunProjectStartupCommands();
    m_loopRunning = true;
    if (m_options.exec) {
        QueueExecCommands(*m_options.exec);
        // Commands up to the first wait run before any frame; RunFrame picks up the rest.
        RunExecQueue();
    }
    platform::InstallShutdownSignalHandlers();
    // A start-up or --exec command may already have asked to quit, in which case no frame runs at
    // all.
    if (m_quit) return;
    m_clock.Reset();
    m_loopFrameCounter = 0;
    while (RunFrame()) {
    }
}

// Runs one iteration and returns false once the loop should end. An inactive app or a minimized
// window leaves early, and such iterations do not advance m_framesCompleted, so a pending --exec
// wait does not move on during them.
bool Engine::RunFrame() {
    if (!m_execQueue.empty() && m_framesCompleted >= m_execResumeFrame) RunExecQueue();

    if (platform::IsShutdownSignalled()) {
        core::Log<"App">(LogLevel::Info, "Shutdown requested by signal (Ctrl+C / SIGTERM / console close)");
        RequestQuit();
        return false;
    }
    // The counter is raised before the comparison, so a limit of 3 lets three iterations through
    // and quits on the fourth. Iterations spent inactive or minimized count too, unlike in
    // m_framesCompleted.
    if (m_frameLimit > 0 && ++m_loopFrameCounter > m_frameLimit) {
        core::Log<"App">(LogLevel::Info, "--frames limit reached ({}); requesting shutdown", m_frameLimit);
        RequestQuit();
        return false;
    }

    if (!platform::IsAppActive()) {
        // m_appInactive remembers the last state, so the log line and the audio switch happen once
        // per change and not on every poll.
        if (!m_appInactive) {
            m_appInactive = true;
            core::Log<"App">(LogLevel::Info, "App inactive (background / interruption): pausing simulation, rendering and audio");
            m_audio->SetSuspended(true);
        }
        platform::SleepMilliseconds(50);
        // Moving the reference time along on each poll keeps the pause out of the next delta.
        m_previousFrameTime = platform::GetTimeSeconds();
        return !m_quit;
    }
    if (m_appInactive) {
        m_appInactive = false;
        core::Log<"App">(LogLevel::Info, "App active again: resuming");
        m_audio->SetSuspended(false);
        m_previousFrameTime = platform::GetTimeSeconds();  // the time away is not simulated
    }

    const double now = platform::GetTimeSeconds();
    // The cap keeps one long stall, such as a slow load, from handing the simulation a burst of
    // time to catch up on.
    const double delta = std::min(SimulationClock::kMaxFrameDelta, now - m_previousFrameTime);
    m_frameDelta = delta;
    m_frameRate.Update(static_cast<float>(delta));
    m_previousFrameTime = now;
    // Only the clock gets the time scale; the network, the voice session and the modules' Frame
    // calls work with the unscaled delta.
    m_clock.AddFrameTime(delta, GetTimeScale());
    const double frameStart = now;

    core::Profiler::Instance().BeginFrame();
    {
        Zone input("Phase 1: Input");
        platform::Input& in = platform::Input::Instance();
        in.BeginFrame();
        if (!m_headless && m_windowCreated && !m_window.PumpEvents()) {
            if (m_ui->EditorAllowsQuit()) {
                RequestQuit();
                return false;
            }
            m_window.ClearCloseRequested();  // the editor asks about unsaved changes first
        }
        // No screen manager yet: the game view stands for the HUD the controls show on.
        if (!m_headless) m_touchInput.Update(in, GetGameViewportRect(), m_touchControls, true, now * 1000.0);
        in.EndFrame();
    }

    // This check follows PumpEvents so that window events are still handled while minimized.
    // Network, simulation and rendering are skipped for the iteration.
    if (!m_headless && m_windowCreated && m_window.IsMinimized()) {
        platform::SleepMilliseconds(10);
        return !m_quit;
    }

    UpdateEngineNetwork(delta);  // Phase 2: Network
    m_voice->UpdateSession(delta);

    // A paused play-in-editor session holds the simulation; its Step Frame is the loop's single step.
    bool simulate = !m_simulationPaused && m_ui->EditorAllowsSimulation();
    if (m_ui->EditorTakesStepRequest()) RequestSingleStep();
    // A step asked for while paused runs this frame; unpaused there is nothing to single out.
    const bool singleStep = m_singleStepRequested && !simulate;
    // Cleared whether or not it was used, so a request made while the simulation runs is dropped
    // and cannot fire at a later pause.
    m_singleStepRequested = false;
    if (singleStep) simulate = true;
    m_simulatingThisFrame = simulate;
    {
        Zone zone("Phase 3: Simulate");
        const uint32_t steps = m_clock.TakeSteps(simulate, singleStep);
        for (uint32_t i = 0; i < steps; ++i) {
            RunFixedStep();
            ++m_totalSteps;
        }
    }

    // Scenes change between the fixed steps and the modules' Frame calls, never in the middle of a
    // step. The member is emptied before LoadScene, so a path requested during the load survives
    // until the next frame.
    if (!m_pendingScenePath.empty()) {
        const std::string path = std::move(m_pendingScenePath);
        m_pendingScenePath.clear();
        (void)LoadScene(path);
    }

    for (EngineModule* module : m_modules) module->Frame(*this, m_frameDelta);
    FlushEngineNetwork();
    TickUserSettingsAutosave(m_frameDelta);

    Zone render("Phase 6: Render");
    for (EngineModule* module : m_modules) module->Render(*this);
    asset::HotReloadSystem::Get().Poll();
    // Comes after the last module's Render, so memory taken from the frame allocator must not be
    // kept beyond this point, nor be expected by event handlers run in the dispatch below.
    core::FrameAllocator::Instance().Reset();
    core::EventBus::Instance().Dispatch();
    core::Profiler::Instance().EndFrame();
    ++m_framesCompleted;
    TickEngineTelemetry(platform::GetTimeSeconds(), m_startTime, m_lastHeartbeat, m_framesCompleted);

    SampleEngineHealthFrame(*this, frameStart, delta);
    PaceFrame(frameStart);
    render.Close();
    return !m_quit;
}

// A script pause does not skip the step: systems and modules still run, but with a step of 0, so
// code called from here must cope with zero and not divide by it.
void Engine::RunFixedStep() {
    const double step = m_scriptPaused ? 0.0 : m_clock.FixedStep();
    if (m_world) {
        Zone zone("ECS::RunSystems");
        m_world->RunSystems(step);
    }
    for (EngineModule* module : m_modules) module->FixedStep(*this, step);
}

// Headless runs sleep out the rest of a fixed step: with a 0.02 s step and 0.005 s of work, about
// 0.015 s. Windowed runs follow a schedule of deadlines under the frame cap.
void Engine::PaceFrame(double frameStart) {
    if (m_headless && m_framePacing) {
        const double remaining = m_clock.FixedStep() - (platform::GetTimeSeconds() - frameStart);
        if (remaining > 0.0) platform::PreciseSleep(remaining);
    }
    const double t = platform::GetTimeSeconds();
    // Polled before the cap is used below, so a thermal change already applies to this frame's
    // wait.
    if (m_mobileTier >= 0 && !m_headless) {
        if (std::optional<FrameCapChange> change =
                m_thermalFrameCap.Poll(t, m_lastThermalState, m_userFrameCap, m_frameCap))
            SetFrameCap(change->cap, change->reason);
    }
    if (!m_headless && m_framePacing && m_frameCap > 0.0) {
        const double period = 1.0 / m_frameCap;
        // Zero or less means no schedule yet. Later deadlines build on the previous one and not on
        // the current time, so small sleep errors do not add up. At a cap of 50, a deadline of
        // 10.00 moves to 10.02; a frame done at 10.015 sleeps 0.005 s.
        if (m_nextFrameDeadline <= 0.0) m_nextFrameDeadline = frameStart;
        m_nextFrameDeadline += period;
        // Late frames do not build up a debt: the schedule restarts from now.
        if (t >= m_nextFrameDeadline) {
            m_nextFrameDeadline = t;
        } else {
            platform::PreciseSleep(m_nextFrameDeadline - t);
        }
    }
    // An interval of 0 turns the statistics off. As t was read before the frame-cap sleep, that
    // sleep is not part of the reported work time.
    if (m_frameStats.Interval() > 0.0) LogFrameStats(t, m_frameDelta, t - frameStart);
}

}  // namespace zorv::app
