// The AudioEngine's stream sounds: handles over ring-fed mono sounds.

#include <algorithm>

#include "audio/AudioEngine.h"
#include "audio/private/AudioEngineState.h"

namespace zorv::audio {

// Gives 0, which no live stream uses, when the engine is not initialized, the rate is 0 or the
// sound cannot be made.
AudioStreamHandle AudioEngine::CreateStream(uint32_t sampleRate, uint8_t bus, bool spatialized) {
    if (!IsInitialized() || sampleRate == 0) return 0;
    AudioEngineState& s = *m_state;
    // A bus of 4 or more lands in group 0, Master.
    std::unique_ptr<AudioStreamSound> stream =
        AudioStreamSound::Create(s.engine, s.busGroups[bus < kAudioBusCount ? bus : 0], sampleRate, spatialized);
    if (!stream) return 0;
    // The number is taken only after creation succeeded, so a failed attempt uses up no handle.
    const AudioStreamHandle handle = s.nextStreamHandle++;
    s.streams.emplace(handle, std::move(stream));
    return handle;
}

void AudioEngine::DestroyStream(AudioStreamHandle stream) {
    // The map owns the sound, so erasing the entry destroys it; an unknown handle erases nothing.
    if (m_state) m_state->streams.erase(stream);
}

uint32_t AudioEngine::WriteStream(AudioStreamHandle stream, const float* samples, uint32_t count) {
    if (!m_state || samples == nullptr || count == 0) return 0;
    auto it = m_state->streams.find(stream);
    // An unknown handle gives 0, so a caller cannot tell it from a write that took no samples.
    return it == m_state->streams.end() ? 0 : it->second->Write(samples, count);
}

uint32_t AudioEngine::GetStreamQueuedFrames(AudioStreamHandle stream) const {
    if (!m_state) return 0;
    auto it = m_state->streams.find(stream);
    return it == m_state->streams.end() ? 0 : it->second->QueuedFrames();
}

void AudioEngine::SetStreamVolume(AudioStreamHandle stream, float volume) {
    // The level is checked before the lookup; a rejected one leaves the stream's volume as it was.
    if (!m_state || !AcceptFiniteLevel(*m_state, LevelSetter::Stream, "SetStreamVolume", volume)) return;
    auto it = m_state->streams.find(stream);
    // Negative volumes become silence: -0.5 is set as 0.
    if (it != m_state->streams.end()) ma_sound_set_volume(&it->second->sound, std::max(volume, 0.0f));
}

void AudioEngine::SetStreamPosition(AudioStreamHandle stream, const glm::vec3& position) {
    if (!m_state) return;
    auto it = m_state->streams.find(stream);
    if (it != m_state->streams.end()) ma_sound_set_position(&it->second->sound, position.x, position.y, position.z);
}

void AudioEngine::SetStreamSpatialized(AudioStreamHandle stream, bool spatialized) {
    if (!m_state) return;
    auto it = m_state->streams.find(stream);
    if (it != m_state->streams.end())
        ma_sound_set_spatialization_enabled(&it->second->sound, spatialized ? MA_TRUE : MA_FALSE);
}

}  // namespace zorv::audio
