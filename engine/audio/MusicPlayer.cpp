/*
 * Keeps fade and timing state that moves only when Update is called with the elapsed seconds. The
 * other methods set targets, rates and clocks, and Update steps every volume toward its target.
 * The crossfade clock runs beside the track volumes and does not drive them.
 */
#include "audio/MusicPlayer.h"

#include <algorithm>

#include "core/Log.h"

namespace zorv::audio {

uint32_t MusicPlayer::AddTrack(std::string path, int32_t handle) {
    MusicTrack track;
    track.path = std::move(path);
    track.handle = handle;
    m_tracks.push_back(std::move(track));
    return static_cast<uint32_t>(m_tracks.size() - 1);
}

void MusicPlayer::AddEvent(int32_t id, float value, float delay) {
    m_events.push_back(MusicEvent{id, value, delay, 0.0f, false});
}

void MusicPlayer::Play(int32_t track, float crossfadeSeconds) {
    // The index is stored unchecked, and no track's volume or active flag changes here.
    m_currentTrack = track;
    m_crossfadeDuration = crossfadeSeconds;
    m_crossfadeElapsed = 0.0f;
    core::Log<"Audio">(core::LogLevel::Info, "Music: playing track {} (crossfade {}s)", track, crossfadeSeconds);
}

float MusicPlayer::SetVolume(float volume) {
    m_volume = std::clamp(volume, 0.0f, 1.0f);
    return m_volume;
}

void MusicPlayer::SetTrackActive(uint32_t track, bool active, float fadeRate) {
    if (track >= m_tracks.size()) return;
    MusicTrack& t = m_tracks[track];
    t.active = active;
    t.targetVolume = active ? 1.0f : 0.0f;
    t.fadeRate = fadeRate;
}

void MusicPlayer::FadeOutAll(float seconds) {
    m_crossfadeDuration = seconds;
    m_crossfadeElapsed = 0.0f;
    // Two seconds give a rate of 0.5 per second; the floor turns 0 seconds into 100 per second
    // instead of a division by zero.
    const float rate = 1.0f / std::max(0.01f, seconds);
    for (MusicTrack& t : m_tracks) {
        t.targetVolume = 0.0f;
        t.fadeRate = rate;
    }
}

void MusicPlayer::Update(float dt) {
    // The last step may pass the end: duration 1 with steps of 0.4 stops at 1.2.
    if (m_crossfadeDuration > m_crossfadeElapsed) m_crossfadeElapsed += dt;
    for (MusicTrack& t : m_tracks) {
        if (t.volume < t.targetVolume) {
            // min stops a large step at the target instead of beyond it.
            t.volume = std::min(t.targetVolume, t.volume + dt * t.fadeRate);
        } else if (t.volume > t.targetVolume) {
            t.volume = std::max(t.targetVolume, t.volume - dt * t.fadeRate);
        }
    }
    for (MusicEvent& e : m_events) {
        e.elapsed += dt;
        if (e.elapsed >= e.delay) e.fired = true;
    }
    // Fired entries leave in the same Update, so Events() lists only those still waiting.
    std::erase_if(m_events, [](const MusicEvent& e) { return e.fired; });
}

}  // namespace zorv::audio
