#pragma once
// The Audio Mixer's strips: the master volume and the SFX, Music and Dialogue
// buses, each with a volume, mute and solo. Mute zeroes the strip's volume in
// the audio engine and restores it on unmute; without an engine the strips
// keep their stored volumes. Main thread only.

#include <array>
#include <functional>
#include <string>

namespace zorv::audio {
class AudioEngine;
}

namespace zorv::editor {

class AudioMixerStrips {
public:
    static constexpr const char* kStripNames[4] = {"Master", "SFX", "Music", "Dialogue"};

    using AudioSource = std::function<audio::AudioEngine*()>;
    // Asked on each use: the audio module may start and stop after the strips.
    void SetSource(AudioSource source) { m_source = std::move(source); }
    bool HasSource() const { return static_cast<bool>(m_source); }
    audio::AudioEngine* Audio() const { return m_source ? m_source() : nullptr; }

    // The strip's value: the engine's master or bus volume, else the stored one.
    float StripVolume(int strip) const;
    // Dropped while the strip is muted; held to 0..1.
    void SetStripVolume(int strip, float volume);
    void ToggleMute(int strip);
    void ToggleSolo(int strip) { m_soloed[static_cast<size_t>(strip)] = !m_soloed[static_cast<size_t>(strip)]; }
    // The meter's level in 0..1: 0 when muted, the engine's bus level, else the value.
    float StripLevel(int strip) const;
    bool IsMuted(int strip) const { return m_muted[static_cast<size_t>(strip)]; }
    bool IsSoloed(int strip) const { return m_soloed[static_cast<size_t>(strip)]; }
    // "-6.0 dB"; -60 dB at 0.001 and below.
    static std::string Decibels(float volume);
    // One strip per item: "<name> <dB> level <level>[ MUTED][ SOLO]".
    std::string Summary() const;

private:
    AudioSource m_source;
    std::array<float, 4> m_volume{1.0f, 1.0f, 1.0f, 1.0f};
    std::array<float, 4> m_savedVolume{1.0f, 1.0f, 1.0f, 1.0f};
    std::array<bool, 4> m_muted{};
    std::array<bool, 4> m_soloed{};
};

}  // namespace zorv::editor
