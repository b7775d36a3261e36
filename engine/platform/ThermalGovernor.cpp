/*
 * Recomputes the policy whenever the config, power state or thermal level is set. The setters
 * share one path: store, compute, compare with the last published policy, and notify only on a
 * difference. Subscribing calls nothing by itself, so a new subscriber reads the present policy
 * through ComputePolicy.
 */
#include "platform/ThermalGovernor.h"

#include <algorithm>

namespace zorv::platform {

ThermalState QueryDeviceThermalState() { return ThermalState::Nominal; }

const char* ThermalStateName(ThermalState state) {
    switch (state) {
        case ThermalState::Nominal: return "Nominal";
        case ThermalState::Fair: return "Fair";
        case ThermalState::Serious: return "Serious";
        case ThermalState::Critical: return "Critical";
    }
    return "?";
}

void ThermalGovernor::SetConfig(const ThermalConfig& config) {
    m_config = config;
    Reevaluate();
}

void ThermalGovernor::SetPowerState(const PowerState& power) {
    m_power = power;
    Reevaluate();
}

void ThermalGovernor::SetThermalState(ThermalState state) {
    m_state = state;
    Reevaluate();
}

ThermalPolicy ThermalGovernor::ComputePolicy() const {
    ThermalPolicy policy;
    const auto level = static_cast<std::uint8_t>(m_state);
    // Guards the table index: a value outside the enum keeps the policy defaults of 60 fps and
    // full scale.
    if (level <= 3) {
        policy.targetFps = m_config.fpsByState[level];
        policy.renderScale = m_config.renderScaleByState[level];
    }
    // Low power can only lower the rate: with the default config Nominal drops from 60 to 30,
    // while Critical stays at 15.
    if (m_power.lowPowerMode) policy.targetFps = std::min(m_config.lowPowerFps, policy.targetFps);
    policy.throttled = m_state == ThermalState::Serious || m_state == ThermalState::Critical || m_power.lowPowerMode;
    return policy;
}

void ThermalGovernor::Reevaluate() {
    const ThermalPolicy policy = ComputePolicy();
    // The first call publishes even a default policy. After that, Nominal to Fair stays silent
    // with the default tables, as both give 60 fps at scale 1.
    if (m_hasPublished && policy.targetFps == m_published.targetFps && policy.renderScale == m_published.renderScale &&
        policy.throttled == m_published.throttled)
        return;
    // Stored before the callbacks run, so a setter called from one of them compares against this
    // policy.
    m_published = policy;
    m_hasPublished = true;
    // A copy, so callbacks that (un)subscribe change only later notifications.
    const auto subscribers = m_subscribers;
    for (const auto& [id, callback] : subscribers)
        if (callback) callback(policy);
}

std::uint32_t ThermalGovernor::Subscribe(Callback callback) {
    const std::uint32_t id = m_nextId++;
    m_subscribers.emplace_back(id, std::move(callback));
    return id;
}

void ThermalGovernor::Unsubscribe(std::uint32_t id) {
    auto it = std::find_if(m_subscribers.begin(), m_subscribers.end(), [id](const auto& e) { return e.first == id; });
    if (it != m_subscribers.end()) m_subscribers.erase(it);
}

}  // namespace zorv::platform
