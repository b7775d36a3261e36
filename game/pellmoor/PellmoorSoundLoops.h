#pragma once
// The city game's ten looping sounds: one slot each with the engine handle,
// whether it was started, and the volume and pitch last asked of it.

#include <array>
#include <cstddef>
#include <cstdint>

#include "game/pellmoor/PellmoorSoundSynth.h"

namespace zorv::audio {
class AudioEngine;
}

namespace zorv::game {

enum class SoundLoop : uint8_t { City, Traffic, Crowd, Siren, Engine, Screech, Radio, Rain, Snow, Wind, Count };
inline constexpr size_t kSoundLoopCount = static_cast<size_t>(SoundLoop::Count);

struct LoopSlot {
    uint32_t handle = 0;  // 0: none, or the engine refused the play
    bool playing = false;
    float volume = 0.0f;
    float pitch = 1.0f;
};

class SoundLoops {
public:
    // Plays the buffer looping on the effects bus when the slot is not playing yet.
    // A refused play leaves handle 0 but the slot counts as playing, so it is not retried every step.
    void StartOnce(audio::AudioEngine& audio, SoundLoop loop, const SoundBuffer& buffer, float volume);
    void Stop(audio::AudioEngine& audio, SoundLoop loop);
    void SetVolume(audio::AudioEngine& audio, SoundLoop loop, float volume);
    void SetPitch(audio::AudioEngine& audio, SoundLoop loop, float pitch);
    // Stops what plays when the engine is up, then clears every slot in any case.
    void StopAll(audio::AudioEngine* audio);

    const LoopSlot& Get(SoundLoop loop) const { return m_slots[static_cast<size_t>(loop)]; }
    uint32_t GetPlayingCount() const;

private:
    std::array<LoopSlot, kSoundLoopCount> m_slots{};
};

}  // namespace zorv::game
