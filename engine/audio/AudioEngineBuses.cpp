// The AudioEngine's buses: stored volumes gated by mute and solo, the master
// volume and the peak meters raised by play starts.

#include <algorithm>

#include "audio/AudioEngine.h"
#include "audio/private/AudioEngineState.h"

namespace zorv::audio {

// Callers must have checked the state and the bus index. Mute wins over solo: a bus with both set
// gives 0, and its solo still silences the other non-Master buses.
float AudioEngine::BusGate(uint8_t bus) const {
    const AudioEngineState& s = *m_state;
    if (s.busMuted[0] || s.busMuted[bus]) return 0.0f;
    // Solo on Master is stored but gates nothing; Master is never silenced by a solo.
    if (bus != 0) {
        // With only bus 2 soloed, buses 1 and 3 give 0 while 2 and Master give 1.
        const bool anySolo = s.busSoloed[1] || s.busSoloed[2] || s.busSoloed[3];
        if (anySolo && !s.busSoloed[bus]) return 0.0f;
    }
    return 1.0f;
}

// Stored volumes are never overwritten by the gate, so unmuting brings back the old level.
void AudioEngine::ApplyBusGains() {
    for (uint8_t bus = 0; bus < kAudioBusCount; ++bus)
        ma_sound_group_set_volume(&m_state->busGroups[bus], BusGate(bus) * m_state->busVolume[bus]);
}

// The bus's own meter takes the raw play volume, before gate and bus volume. Master gets the mixed
// level: 0.8 on an open bus at 0.5 with master volume 0.5 raises it to 0.2.
void AudioEngine::RaisePeaks(uint8_t bus, float volume) {
    AudioEngineState& s = *m_state;
    const float level = std::clamp(volume, 0.0f, 1.0f);
    s.busPeak[bus] = std::max(s.busPeak[bus], level);
    if (bus != 0) {
        const float mixed = BusGate(bus) * level * s.busVolume[bus] * s.masterVolume;
        s.busPeak[0] = std::max(s.busPeak[0], mixed);
    }
}

void AudioEngine::SetBusVolume(uint8_t bus, float volume) {
    if (!IsInitialized() || bus >= kAudioBusCount ||
        !AcceptFiniteLevel(*m_state, LevelSetter::Bus, "SetBusVolume", volume))
        return;
    m_state->busVolume[bus] = volume;
    // A volume change affects no other bus's gate, so this one group is enough.
    ma_sound_group_set_volume(&m_state->busGroups[bus], BusGate(bus) * volume);
}

float AudioEngine::GetBusVolume(uint8_t bus) const {
    return IsInitialized() && bus < kAudioBusCount ? m_state->busVolume[bus] : 0.0f;
}

float AudioEngine::GetEffectiveBusVolume(uint8_t bus) const {
    return IsInitialized() && bus < kAudioBusCount ? BusGate(bus) * m_state->busVolume[bus] : 0.0f;
}

void AudioEngine::SetBusMuted(uint8_t bus, bool muted) {
    if (!IsInitialized() || bus >= kAudioBusCount) return;
    m_state->busMuted[bus] = muted;
    // All groups are redone, because muting Master changes the gate of each bus.
    ApplyBusGains();
}

bool AudioEngine::IsBusMuted(uint8_t bus) const { return m_state && bus < kAudioBusCount && m_state->busMuted[bus]; }

void AudioEngine::SetBusSoloed(uint8_t bus, bool soloed) {
    if (!IsInitialized() || bus >= kAudioBusCount) return;
    m_state->busSoloed[bus] = soloed;
    // A solo changes the gates of the other buses, so their gains are refreshed too.
    ApplyBusGains();
}

bool AudioEngine::IsBusSoloed(uint8_t bus) const {
    return m_state && bus < kAudioBusCount && m_state->busSoloed[bus];
}

float AudioEngine::GetBusPeak(uint8_t bus) const {
    return m_state && bus < kAudioBusCount ? m_state->busPeak[bus] : 0.0f;
}

void AudioEngine::SetMasterVolume(float volume) {
    if (!IsInitialized() || !AcceptFiniteLevel(*m_state, LevelSetter::Master, "SetMasterVolume", volume)) return;
    m_state->masterVolume = volume;
    ma_engine_set_volume(&m_state->engine, volume);
}

float AudioEngine::GetMasterVolume() const { return IsInitialized() ? m_state->masterVolume : 0.0f; }

}  // namespace zorv::audio
