#pragma once
// The game's music state: tracks whose volumes fade linearly toward targets, the
// current track with its crossfade clock, a music volume and timed entries.
// It keeps volumes and times only; it starts no sounds. Main thread only.

#include <cstdint>
#include <string>
#include <vector>

namespace zorv::audio {

struct MusicTrack {
    std::string path;
    int32_t handle = 0;
    float volume = 1.0f;
    float targetVolume = 1.0f;
    float fadeRate = 1.0f;  // volume change per second while fading
    bool active = false;
};

struct MusicEvent {
    int32_t id = 0;
    float value = 0.0f;
    float delay = 0.0f;
    float elapsed = 0.0f;
    bool fired = false;
};

class MusicPlayer {
public:
    uint32_t AddTrack(std::string path, int32_t handle);
    void AddEvent(int32_t id, float value, float delay);
    void Play(int32_t track, float crossfadeSeconds);
    float SetVolume(float volume);
    void SetTrackActive(uint32_t track, bool active, float fadeRate);
    void FadeOutAll(float seconds);
    void Update(float dt);

    int32_t GetCurrentTrack() const { return m_currentTrack; }
    float GetCrossfadeElapsed() const { return m_crossfadeElapsed; }
    float GetCrossfadeDuration() const { return m_crossfadeDuration; }
    float GetVolume() const { return m_volume; }
    const std::vector<MusicTrack>& Tracks() const { return m_tracks; }
    const std::vector<MusicEvent>& Events() const { return m_events; }

private:
    int32_t m_currentTrack = 0;
    float m_crossfadeElapsed = 0.0f;
    float m_crossfadeDuration = 1.0f;
    float m_volume = 0.0f;
    std::vector<MusicTrack> m_tracks;
    std::vector<MusicEvent> m_events;
};

}  // namespace zorv::audio
