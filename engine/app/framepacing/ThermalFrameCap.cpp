/*
 * Turns the device's thermal level into a change of the frame cap. Poll reads the level on a timer
 * and passes a new one to ForLevel, which works out the cap; applying it is left to the caller.
 */
#include "app/framepacing/ThermalFrameCap.h"

#include "core/Log.h"

namespace zorv::app {

std::optional<FrameCapChange> ThermalFrameCap::Poll(double now, std::int32_t& lastState, double userCap,
                                                    double effectiveCap) {
    // m_lastCheck starts below zero, so the first call reads the device at once.
    if (m_lastCheck >= 0.0 && now - m_lastCheck < 2.0) return std::nullopt;
    m_lastCheck = now;
    m_current = platform::QueryDeviceThermalState();
    const auto level = static_cast<std::int32_t>(m_current);
    if (level == lastState) return std::nullopt;
    // Stored even when the cap stays as it is, so a level is acted on once until the caller resets
    // it.
    lastState = level;

    return ForLevel(m_current, userCap, effectiveCap);
}

std::optional<FrameCapChange> ThermalFrameCap::ForLevel(platform::ThermalState level, double userCap,
                                                        double effectiveCap) {
    platform::ThermalGovernor governor;
    governor.SetThermalState(level);
    const double thermalCap = governor.ComputePolicy().targetFps;
    // If the thermal cap were 30, a user cap of 60 would give 30, one of 20 would stay 20, and an
    // uncapped 0 would give 30.
    double cap = userCap;
    if (level == platform::ThermalState::Serious || level == platform::ThermalState::Critical)
        cap = userCap > 0.0 && userCap <= thermalCap ? userCap : thermalCap;
    if (cap != effectiveCap) return FrameCapChange{cap, std::string("thermal ") + platform::ThermalStateName(level)};
    core::Log<"App">(core::LogLevel::Info, "Device thermal state {}", platform::ThermalStateName(level));
    return std::nullopt;
}

}  // namespace zorv::app
