/*
 * Turns changes of the device's thermal state into a new frame cap, or into nothing when the cap
 * in force already fits.
 */
#include "app/ThermalFrameCap.h"

#include "core/Log.h"

namespace zorv::app {

std::optional<FrameCapChange> ThermalFrameCap::Poll(double now, std::int32_t& lastState, double userCap,
                                                    double effectiveCap) {
    // A negative m_lastCheck lets the poll through at once.
    if (m_lastCheck >= 0.0 && now - m_lastCheck < 2.0) return std::nullopt;
    m_lastCheck = now;
    m_current = platform::QueryDeviceThermalState();
    const auto level = static_cast<std::int32_t>(m_current);
    if (level == lastState) return std::nullopt;
    lastState = level;

    platform::ThermalGovernor governor;
    governor.SetThermalState(m_current);
    const double thermalCap = governor.ComputePolicy().targetFps;
    double cap = userCap;
    // A user cap holds only if positive and no higher than the thermal one: against 45, 30 stays
    // while 60 and 0 become 45.
    if (m_current == platform::ThermalState::Serious || m_current == platform::ThermalState::Critical)
        cap = userCap > 0.0 && userCap <= thermalCap ? userCap : thermalCap;
    if (cap != effectiveCap) return FrameCapChange{cap, std::string("thermal ") + platform::ThermalStateName(m_current)};
    core::Log<"App">(core::LogLevel::Info, "Device thermal state {}", platform::ThermalStateName(m_current));
    return std::nullopt;
}

}  // namespace zorv::app
