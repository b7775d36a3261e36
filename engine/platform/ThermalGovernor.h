#pragma once
// The device's thermal level and the governor that turns it and low-power
// mode into a frame-rate target and render scale, telling subscribers of
// every change. One thread per governor.

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

namespace zorv::platform {

enum class ThermalState : std::uint8_t { Nominal = 0, Fair = 1, Serious = 2, Critical = 3 };

// The desktop has no sensor to read: always Nominal.
ThermalState QueryDeviceThermalState();
// "Nominal", "Fair", "Serious", "Critical"; "?" for any other value.
const char* ThermalStateName(ThermalState state);

struct ThermalConfig {
    std::array<std::uint32_t, 4> fpsByState{60, 60, 30, 15};
    std::uint32_t lowPowerFps = 30;
    std::array<float, 4> renderScaleByState{1.0f, 1.0f, 0.75f, 0.5f};
};

struct PowerState {
    bool lowPowerMode = false;
};

struct ThermalPolicy {
    std::uint32_t targetFps = 60;
    float renderScale = 1.0f;
    bool throttled = false;
};

class ThermalGovernor {
public:
    using Callback = std::function<void(const ThermalPolicy&)>;

    void SetConfig(const ThermalConfig& config);
    void SetPowerState(const PowerState& power);
    void SetThermalState(ThermalState state);
    ThermalPolicy ComputePolicy() const;

    // Heard from the next change on; ids are never reused.
    std::uint32_t Subscribe(Callback callback);
    void Unsubscribe(std::uint32_t id);

private:
    void Reevaluate();

    ThermalConfig m_config;
    ThermalState m_state = ThermalState::Nominal;
    PowerState m_power;
    ThermalPolicy m_published;
    bool m_hasPublished = false;
    std::vector<std::pair<std::uint32_t, Callback>> m_subscribers;
    std::uint32_t m_nextId = 1;
};

}  // namespace zorv::platform
