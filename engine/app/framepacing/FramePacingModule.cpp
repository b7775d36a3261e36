/*
 * Holds the frame cap and sleeps at the end of a frame to meet it. Start takes the command-line
 * cap and statistics interval, the console commands change them later, and EndFrame runs the
 * thermal check, sleeps until the next deadline and feeds the statistics window. Cap changes from
 * the console and the thermal check go through SetFrameCap, which logs, restarts the schedule and
 * tells the renderer. The user's cap is kept apart from the cap in force, so that a thermal limit
 * can be lifted again.
 */
#include "app/framepacing/FramePacingModule.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "app/engine/Engine.h"
#include "app/engine/ModuleRegistry.h"
#include "core/Log.h"
#include "core/NumberParse.h"
#include "platform/MobileHostState.h"
#include "platform/Time.h"
#include "rhi/Renderer.h"

namespace zorv::app {

using core::LogLevel;

namespace {

std::string ShortestNumber(double value) { return fmt::format("{}", value); }

using Args = std::vector<std::string>;

std::string StatFps(const Engine& engine) {
    // Both figures from the one measured time of the last frame, so they always agree.
    const double frameTime = engine.GetMeasuredFrameTime();
    // A frame time of 0 shows 0 fps instead of dividing by zero; 0.02 s shows 50.0 fps and 20.00
    // ms.
    const float fps = frameTime > 0.0 ? static_cast<float>(1.0 / frameTime) : 0.0f;
    const float ms = static_cast<float>(frameTime * 1000.0);
    char buffer[128];
    std::snprintf(buffer, sizeof(buffer), "FPS: %.1f (%.2f ms)  Ticks: %llu  Frames: %llu", fps, ms,
                  static_cast<unsigned long long>(engine.GetTotalSteps()),
                  static_cast<unsigned long long>(engine.GetFramesCompleted()));
    return buffer;
}

std::string StatFrames(FramePacingModule& pacing, const Args& args) {
    double interval = 5.0;
    if (!args.empty()) {
        std::string refusal;
        // The whole double range is accepted here, so that a negative or tiny number is mapped
        // below instead of being refused.
        const std::optional<double> value = core::ParseArgument<double>(
            "stat.frames: seconds", args[0], std::numeric_limits<double>::lowest(), std::numeric_limits<double>::max(),
            refusal);
        if (!value) return refusal;
        // Zero or less switches the summary off, and a positive interval under half a second is
        // raised: 0.1 becomes 0.5.
        interval = *value > 0.0 ? std::max(*value, 0.5) : 0.0;
    }
    pacing.GetFrameStats().SetInterval(interval);
    if (interval <= 0.0) return "frame stats off";
    char buffer[64];
    std::snprintf(buffer, sizeof(buffer), "%f", interval);
    return std::string("frame stats every ") + buffer + " s";
}

// Without an argument this only reports the cap in force, which on a hot device can be lower than
// the cap the user asked for.
std::string MaxFps(Engine& engine, FramePacingModule& pacing, const Args& args) {
    if (!args.empty()) {
        std::string refusal;
        std::optional<double> requested = core::ParseArgument<double>(
            "t.maxfps: frame rate", args[0], std::numeric_limits<double>::lowest(), std::numeric_limits<double>::max(),
            refusal);
        if (!requested) return refusal;
        // 3 becomes 5, 5000 becomes 1000, and 0 or a negative number means uncapped.
        requested = *requested > 0.0 ? std::clamp(*requested, 5.0, 1000.0) : 0.0;
        pacing.SetUserFrameCap(*requested);
        // The next thermal check re-applies its limit on top of the new cap.
        pacing.SetLastThermalState(-1);
        pacing.SetFrameCap(engine, pacing.GetUserFrameCap(), "t.maxfps");
    }
    const double cap = pacing.GetFrameCap();
    // The cast drops the fraction, so a cap of 59.94 reads as 59.
    if (cap > 0.0) return "t.maxfps " + std::to_string(static_cast<long long>(cap));
    return "t.maxfps 0 (uncapped)";
}

}  // namespace

void FramePacingModule::RegisterCommands(Engine& engine, CommandBlock block, ModuleCommands& commands) {
    if (block != CommandBlock::FramePacing) return;
    // The handlers keep this pointer and the module's own, so both objects must outlive the
    // registered commands.
    Engine* e = &engine;
    commands.Register("stat.fps", "Show FPS and frame time", [e](const Args&) { return StatFps(*e); },
                      core::ConsoleAccess::Content);
    commands.Register("stat.frames",
                      "Log frame-time stats every N seconds (stat.frames 5; 0 = off). Also --frame-stats[=N].",
                      [this](const Args& args) { return StatFrames(*this, args); }, core::ConsoleAccess::Content);
    commands.Register(
        "t.maxfps",
        "Frame-rate cap: t.maxfps 30 (0 = uncapped). Mobile tiers default to 30 (Low) / 60. Also --max-fps=N.",
        [this, e](const Args& args) { return MaxFps(*e, *this, args); }, core::ConsoleAccess::Content);
}

bool FramePacingModule::Start(Engine& engine) {
    const EngineOptions& options = engine.GetOptions();
    if (const auto& maxFps = options.maxFps) {
        if (maxFps->value) {
            // Both caps start out equal; from then on a thermal change moves only the cap in
            // force.
            m_userFrameCap = *maxFps->value;
            m_frameCap = *maxFps->value;
        } else {
            core::Log<"App">(LogLevel::Warning, "--max-fps={} is not a number; running without a frame cap",
                             maxFps->text);
        }
    }
    if (const auto& stats = options.frameStatsSeconds) {
        if (stats->value) {
            m_frameStats.SetInterval(*stats->value);
        } else {
            core::Log<"App">(LogLevel::Warning, "--frame-stats={} is not a number of seconds; using 5", stats->text);
            // The option was given, so an unreadable interval still turns the statistics on.
            m_frameStats.SetInterval(5.0);
        }
    }
    if (!engine.IsHeadless() && (m_frameCap > 0.0 || m_frameStats.Interval() > 0.0)) {
        const std::string cap = m_frameCap > 0.0 ? ShortestNumber(m_frameCap) + " fps" : "off";
        const std::string stats = m_frameStats.Interval() > 0.0
                                      ? ", frame stats every " + ShortestNumber(m_frameStats.Interval()) + " s"
                                      : "";
        core::Log<"App">(LogLevel::Info, "Frame cap {}{}", cap, stats);
    }
    // Handed over directly, because SetFrameCap would return early: m_frameCap already holds this
    // value.
    if (rhi::Renderer* renderer = engine.GetRenderer()) renderer->SetFrameCap(m_frameCap);
    return true;
}

void FramePacingModule::EndFrame(Engine& engine, double frameStart, double) {
    const bool headless = engine.IsHeadless();
    // After a run's last frame only the shutdown follows: nothing to pace.
    const bool pacing = engine.IsFramePacing() && !engine.IsFrameLimitFrame();
    // Measured before either sleep below, so the pacing wait does not count as busy time.
    const double busy = engine.FrameBusySeconds(frameStart, platform::GetTimeSeconds());
    if (headless && pacing) {
        // With a fixed step of 20 ms and 4 ms already spent, this sleeps the other 16 ms; a frame
        // that overran its step does not sleep.
        const double remaining = engine.GetSimulationClock().FixedStep() - (platform::GetTimeSeconds() - frameStart);
        if (remaining > 0.0) engine.PacingSleep(remaining);
    }
    // Read after the headless sleep but before the capped one; the thermal check, the deadline and
    // the statistics all use this one time.
    const double t = platform::GetTimeSeconds();
    // Every frame; the check itself reads the device at most every 2 s.
    if (std::optional<FrameCapChange> change = m_thermalFrameCap.Poll(t, m_lastThermalState, m_userFrameCap, m_frameCap))
        SetFrameCap(engine, change->cap, change->reason);
    // Tested after the thermal check, so a changed cap already paces this frame, with a schedule
    // that begins at the frame's start.
    if (!headless && pacing && m_frameCap > 0.0) {
        const double period = 1.0 / m_frameCap;
        if (m_nextFrameDeadline <= 0.0) m_nextFrameDeadline = frameStart;
        // The deadline moves by whole periods instead of being set from the current time, so a
        // sleep that ends late is made up in the next frame. At 50 fps a frame started at 1.000 s
        // is due at 1.020 and the next at 1.040, even if the first sleep ended at 1.021.
        m_nextFrameDeadline += period;
        // Late frames do not build up a debt: the schedule restarts from now.
        if (t >= m_nextFrameDeadline) {
            // A frame that ends at 1.050 with its deadline at 1.040 sets the deadline to 1.050,
            // and the next one is due at 1.070.
            m_nextFrameDeadline = t;
        } else {
            engine.PacingSleep(m_nextFrameDeadline - t);
        }
    }
    // The figures are the frames drawn: turns of an on-demand or background editor that drew nothing are left out.
    if (m_frameStats.Interval() > 0.0 && engine.DrawsThisFrame()) LogFrameStats(t, engine.GetDrawnFrameTime(), busy);
}

void FramePacingModule::SetFrameCap(Engine& engine, double fps, std::string_view reason) {
    if (fps == m_frameCap) return;
    core::Log<"App">(LogLevel::Info, "Frame cap {} -> {} ({})", FrameCapText(m_frameCap), FrameCapText(fps), reason);
    m_frameCap = fps;
    // Zero makes the next paced frame start its schedule afresh; a deadline left from the old
    // period would be wrong for the new one.
    m_nextFrameDeadline = 0.0;
    if (rhi::Renderer* renderer = engine.GetRenderer()) renderer->SetFrameCap(fps);
}

// The thermal name and cap are passed with each frame, but the summary shows only those of the
// frame that closes the window.
void FramePacingModule::LogFrameStats(double now, double frameDelta, double busyTime) {
    const char* thermal = platform::ThermalStateName(m_thermalFrameCap.Current());
    if (std::optional<std::string> line = m_frameStats.Update(now, frameDelta, busyTime, thermal, m_frameCap)) {
        core::Log<"App">(LogLevel::Info, "{}", *line);
    }
}

namespace {
const RegisteredModule<FramePacingModule> kRegisteredFramePacingModule("FramePacing", {"Render"});
}  // namespace

}  // namespace zorv::app
