#pragma once
// The thermal check of the frame loop: every 2 s of engine time the device's
// thermal level is read, and a change may lower or restore the frame cap.

#include <cstdint>
#include <optional>
#include <string>

#include "platform/ThermalGovernor.h"

namespace zorv::app {

struct FrameCapChange {
    double cap = 0.0;
    std::string reason;
};

class ThermalFrameCap {
public:
    // `lastState` is the level last acted on (-1 for none; the console resets
    // it). Returns the cap to apply when a new level asks for another one.
    std::optional<FrameCapChange> Poll(double now, std::int32_t& lastState, double userCap, double effectiveCap);
    // What a newly seen level asks of the cap: Serious and Critical lower it to
    // the level's cap unless the user's cap is already at or below it; the
    // cooler levels restore the user's cap. Nothing (and an Info line) when the
    // cap in force is already that.
    static std::optional<FrameCapChange> ForLevel(platform::ThermalState level, double userCap, double effectiveCap);
    // The level of the last poll, Nominal before any.
    platform::ThermalState Current() const { return m_current; }

private:
    double m_lastCheck = -1.0;
    platform::ThermalState m_current = platform::ThermalState::Nominal;
};

}  // namespace zorv::app
