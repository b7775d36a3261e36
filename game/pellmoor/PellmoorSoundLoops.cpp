// Loop slots over the engine's handle calls; the engine ignores calls on handle 0.

#include "game/pellmoor/PellmoorSoundLoops.h"

#include "audio/AudioEngine.h"

namespace zorv::game {

// Ties each looping sound to one slot, so per-step callers can ask for a loop repeatedly and start
// it once. StartOnce overwrites the slot's volume and pitch, so values set before it are lost and
// a pitch has to be set after it. Stop and StopAll return the slot to its defaults, which is what
// allows the next start.
void SoundLoops::StartOnce(audio::AudioEngine& audio, SoundLoop loop, const SoundBuffer& buffer, float volume) {
    LoopSlot& slot = m_slots[static_cast<size_t>(loop)];
    if (slot.playing) return;
    audio::AudioPlayParams params;
    params.bus = static_cast<uint8_t>(audio::AudioBus::SFX);
    params.volume = volume;
    params.pitch = 1.0f;
    params.minDistance = 1.0f;
    params.maxDistance = 100.0f;
    params.looping = true;
    // An empty buffer also marks the slot as playing, with handle 0. Filling the buffer later does
    // not start the loop until the slot is stopped, so generate the sound first.
    slot.handle = buffer.empty() ? 0u
                                 : audio.PlayBuffer(buffer.data(), static_cast<uint32_t>(buffer.size()),
                                                    kGameSoundRate, params);
    slot.playing = true;
    slot.volume = volume;
    slot.pitch = 1.0f;
}

void SoundLoops::Stop(audio::AudioEngine& audio, SoundLoop loop) {
    LoopSlot& slot = m_slots[static_cast<size_t>(loop)];
    if (!slot.playing) return;
    audio.StopSound(slot.handle);
    slot = LoopSlot{};
}

void SoundLoops::SetVolume(audio::AudioEngine& audio, SoundLoop loop, float volume) {
    LoopSlot& slot = m_slots[static_cast<size_t>(loop)];
    audio.SetSoundVolume(slot.handle, volume);
    slot.volume = volume;
}

void SoundLoops::SetPitch(audio::AudioEngine& audio, SoundLoop loop, float pitch) {
    LoopSlot& slot = m_slots[static_cast<size_t>(loop)];
    audio.SetSoundPitch(slot.handle, pitch);
    slot.pitch = pitch;
}

void SoundLoops::StopAll(audio::AudioEngine* audio) {
    // The pointer may be null here, unlike in the other calls.
    const bool live = audio && audio->IsInitialized();
    for (LoopSlot& slot : m_slots) {
        if (slot.playing && live) audio->StopSound(slot.handle);
        slot = LoopSlot{};
    }
}

uint32_t SoundLoops::GetPlayingCount() const {
    uint32_t count = 0;
    for (const LoopSlot& slot : m_slots) count += slot.playing ? 1u : 0u;
    return count;
}

}  // namespace zorv::game
