/*
 * Keeps the volume, mute and solo state of four strips and passes volume changes to the audio
 * engine when there is one. Strip 0 is the master and strips 1 to 3 are the buses of the same
 * number. The index is not checked, so callers must pass 0 to 3.
 */
#include "editor/tools/audio/AudioMixerStrips.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "audio/AudioEngine.h"

namespace zorv::editor {

namespace {

void SetEngineVolume(audio::AudioEngine& audio, int strip, float volume) {
    if (strip == 0) audio.SetMasterVolume(volume);
    else audio.SetBusVolume(static_cast<uint8_t>(strip), volume);
}

}  // namespace

float AudioMixerStrips::StripVolume(int strip) const {
    audio::AudioEngine* audio = Audio();
    if (!audio) return m_volume[static_cast<size_t>(strip)];
    return strip == 0 ? audio->GetMasterVolume() : audio->GetBusVolume(static_cast<uint8_t>(strip));
}

void AudioMixerStrips::SetStripVolume(int strip, float volume) {
    const size_t i = static_cast<size_t>(strip);
    // The finite test is needed because std::clamp would let a NaN through to the engine.
    if (m_muted[i] || !std::isfinite(volume)) return;
    volume = std::clamp(volume, 0.0f, 1.0f);
    // Stored even with an engine, so the value is still there when the engine is gone.
    m_volume[i] = volume;
    if (audio::AudioEngine* audio = Audio()) SetEngineVolume(*audio, strip, volume);
}

void AudioMixerStrips::ToggleMute(int strip) {
    const size_t i = static_cast<size_t>(strip);
    audio::AudioEngine* audio = Audio();
    if (!m_muted[i]) {
        if (audio) {
            // Saved before the engine is zeroed, since StripVolume would read 0 afterwards: a
            // strip at 0.8 goes to 0 and returns to 0.8.
            m_savedVolume[i] = StripVolume(strip);
            SetEngineVolume(*audio, strip, 0.0f);
        }
        m_muted[i] = true;
    } else {
        if (audio) SetEngineVolume(*audio, strip, m_savedVolume[i]);
        m_muted[i] = false;
    }
}

float AudioMixerStrips::StripLevel(int strip) const {
    if (m_muted[static_cast<size_t>(strip)]) return 0.0f;
    audio::AudioEngine* audio = Audio();
    const float level = audio ? audio->GetBusPeak(static_cast<uint8_t>(strip)) : StripVolume(strip);
    // A reading that is not finite counts as silence.
    return std::isfinite(level) ? std::clamp(level, 0.0f, 1.0f) : 0.0f;
}

std::string AudioMixerStrips::Decibels(float volume) {
    // 0.5 gives -6.0. The floor meets the curve, as 0.001 works out to -60, and it keeps log10
    // away from 0.
    const float db = volume > 0.001f ? 20.0f * std::log10(volume) : -60.0f;
    char text[32];
    std::snprintf(text, sizeof(text), "%.1f dB", static_cast<double>(db));
    return text;
}

std::string AudioMixerStrips::Summary() const {
    std::string out;
    for (int i = 0; i < 4; ++i) {
        char text[96];
        std::snprintf(text, sizeof(text), "%s%s %s level %.2f%s%s", i ? " | " : "", kStripNames[i], Decibels(StripVolume(i)).c_str(),
                      static_cast<double>(StripLevel(i)), m_muted[static_cast<size_t>(i)] ? " MUTED" : "",
                      m_soloed[static_cast<size_t>(i)] ? " SOLO" : "");
        out += text;
    }
    return out;
}

}  // namespace zorv::editor
