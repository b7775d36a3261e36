/*
 * Sets the frame cap and the statistics interval at start, then ends each frame by sleeping out
 * the time left. Headless runs are paced by the simulation's fixed step, windowed runs by a
 * schedule of deadlines. m_userFrameCap keeps the cap asked for, while m_frameCap is the one in
 * force and may be changed by the thermal check.
 */
#include "app/FramePacingModule.h"

#include <optional>
#include <string>

#include <fmt/format.h>

#include "app/Engine.h"
#include "core/Log.h"
#include "platform/MobileHostState.h"
#include "platform/Time.h"
#include "rhi/Renderer.h"

namespace zorv::app {

using core::LogLevel;

namespace {

// The default format prints the fewest digits that read back as the same double, so 59.94 stays
// "59.94".
std::string ShortestNumber(double value) { return fmt::format("{}", value); }

}  // namespace

bool FramePacingModule::Start(Engine& engine) {
    const EngineOptions& options = engine.GetOptions();
    if (const auto& maxFps = options.maxFps) {
        if (maxFps->value) {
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
    if (rhi::Renderer* renderer = engine.GetRenderer()) renderer->SetFrameCap(m_frameCap);
    return true;
}

void FramePacingModule::EndFrame(Engine& engine, double frameStart, double frameDelta) {
    const bool headless = engine.IsHeadless();
    // After a run's last frame only the shutdown follows: nothing to pace.
    const bool pacing = engine.IsFramePacing() && !engine.IsFrameLimitFrame();
    if (headless && pacing) {
        // With a fixed step of 20 ms and 5 ms already spent, the sleep is 15 ms; a frame that
        // overran its step does not sleep.
        const double remaining = engine.GetSimulationClock().FixedStep() - (platform::GetTimeSeconds() - frameStart);
        if (remaining > 0.0) platform::PreciseSleep(remaining);
    }
    const double t = platform::GetTimeSeconds();
    // Every frame; the check itself reads the device at most every 2 s.
    if (std::optional<FrameCapChange> change = m_thermalFrameCap.Poll(t, m_lastThermalState, m_userFrameCap, m_frameCap))
        SetFrameCap(engine, change->cap, change->reason);
    if (!headless && pacing && m_frameCap > 0.0) {
        const double period = 1.0 / m_frameCap;
        // 0 marks a schedule not yet started, so the first deadline is one period after this
        // frame's start.
        if (m_nextFrameDeadline <= 0.0) m_nextFrameDeadline = frameStart;
        // Deadlines advance from each other, not from the wake-up time, so small oversleeps do not
        // add up. At 50 fps a frame starting at 1.000 is due at 1.020; if its work ends at 1.012
        // it sleeps 8 ms, and the next is due at 1.040.
        m_nextFrameDeadline += period;
        // Late frames do not build up a debt: the schedule restarts from now.
        if (t >= m_nextFrameDeadline) {
            m_nextFrameDeadline = t;
        } else {
            platform::PreciseSleep(m_nextFrameDeadline - t);
        }
    }
    if (m_frameStats.Interval() > 0.0) LogFrameStats(t, frameDelta, t - frameStart);
}

void FramePacingModule::SetFrameCap(Engine& engine, double fps, std::string_view reason) {
    if (fps == m_frameCap) return;
    core::Log<"App">(LogLevel::Info, "Frame cap {} -> {} ({})", FrameCapText(m_frameCap), FrameCapText(fps), reason);
    m_frameCap = fps;
    // The old deadline belonged to the old period. Clearing it makes the pacing step later in the
    // same EndFrame start afresh with the new cap.
    m_nextFrameDeadline = 0.0;
    if (rhi::Renderer* renderer = engine.GetRenderer()) renderer->SetFrameCap(fps);
}

void FramePacingModule::LogFrameStats(double now, double frameDelta, double busyTime) {
    const char* thermal = platform::ThermalStateName(m_thermalFrameCap.Current());
    if (std::optional<std::string> line = m_frameStats.Update(now, frameDelta, busyTime, thermal, m_frameCap)) {
        core::Log<"App">(LogLevel::Info, "{}", *line);
    }
}

}  // namespace zorv::app
