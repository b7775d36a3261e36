#pragma once
// The engine's one sound service over miniaudio: clips by handle, sound
// instances on four buses, play-by-path with clip and cue caches, stream sounds
// and the procedural graph's block. Main thread only; miniaudio mixes on its own thread.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <glm/vec3.hpp>

#include "audio/AudioTypes.h"
#include "audio/SoundCueParams.h"

namespace zorv::audio {

class AudioGraph;
class SoundCueGraph;
struct AudioEngineState;

// True when the path ends in ".zorvcue", in any letter case.
bool IsSoundCuePath(std::string_view path);
// True when the path ends in ".zorvmeta" (a synth-sound document), in any letter case.
bool IsSynthSoundPath(std::string_view path);

// A synth document plays as one second of mono at this rate, as the editor renders it.
inline constexpr uint32_t kSynthSoundRate = 44100;
inline constexpr float kSynthSoundSeconds = 1.0f;

class AudioEngine {
public:
    AudioEngine();
    ~AudioEngine();
    AudioEngine(const AudioEngine&) = delete;
    AudioEngine& operator=(const AudioEngine&) = delete;

    // ---- Life ----
    bool Initialize(const AudioEngineConfig& config);
    void Shutdown();
    bool IsInitialized() const;

    // ---- Clips and sounds ----
    AudioClipHandle LoadClip(const AudioClipDesc& desc);
    // The one clip registered for a content path (registered on first use); 0,
    // logged once, when the file does not exist.
    AudioClipHandle ClipForPath(const std::string& path);
    AudioSoundHandle Play(AudioClipHandle clip, const AudioPlayParams& params);
    // Plays a copy of mono float samples as a one-shot.
    AudioSoundHandle PlayBuffer(const float* samples, uint32_t frameCount, uint32_t sampleRate,
                                const AudioPlayParams& params);
    // A sound file, a ".zorvcue" cue or a ".zorvmeta" synth sound by content path; the handles started.
    std::vector<AudioSoundHandle> PlaySound(const std::string& path, const AudioPlayParams& params,
                                            const SoundCueParams& cueParams);
    void StopSound(AudioSoundHandle sound);
    void PauseSound(AudioSoundHandle sound);
    void ResumeSound(AudioSoundHandle sound);
    bool IsSoundPlaying(AudioSoundHandle sound) const;
    void SetSoundVolume(AudioSoundHandle sound, float volume);
    void SetSoundPitch(AudioSoundHandle sound, float pitch);
    void SetSoundPosition(AudioSoundHandle sound, const glm::vec3& position);
    size_t GetActiveSoundCount() const;
    size_t GetClipCount() const;

    // ---- Output ----
    void SetListener(const glm::vec3& position, const glm::vec3& forward, const glm::vec3& up);
    uint32_t GetSampleRate() const;
    uint32_t GetChannels() const;
    // Pulls mixed interleaved frames; in no-device mode the only way the mix advances.
    uint32_t ReadFrames(float* out, uint32_t frameCount);
    void SetSuspended(bool suspended);
    // Decays the bus peaks and reclaims finished sounds.
    void Update(float seconds);

    // ---- Procedural graph (not owned) ----
    void AttachGraph(AudioGraph* graph);
    void RenderGraph(uint32_t frameCount);
    const std::vector<float>& GetGraphBlock() const { return m_graphScratch; }

    // ---- Buses ----
    void SetBusVolume(uint8_t bus, float volume);
    float GetBusVolume(uint8_t bus) const;
    float GetEffectiveBusVolume(uint8_t bus) const;
    void SetBusMuted(uint8_t bus, bool muted);
    bool IsBusMuted(uint8_t bus) const;
    void SetBusSoloed(uint8_t bus, bool soloed);
    bool IsBusSoloed(uint8_t bus) const;
    float GetBusPeak(uint8_t bus) const;
    void SetMasterVolume(float volume);
    float GetMasterVolume() const;

    // ---- Stream sounds (mono, pushed by the caller) ----
    AudioStreamHandle CreateStream(uint32_t sampleRate, uint8_t bus, bool spatialized);
    void DestroyStream(AudioStreamHandle stream);
    uint32_t WriteStream(AudioStreamHandle stream, const float* samples, uint32_t count);
    uint32_t GetStreamQueuedFrames(AudioStreamHandle stream) const;
    void SetStreamVolume(AudioStreamHandle stream, float volume);
    void SetStreamPosition(AudioStreamHandle stream, const glm::vec3& position);
    void SetStreamSpatialized(AudioStreamHandle stream, bool spatialized);

private:
    float BusGate(uint8_t bus) const;
    void ApplyBusGains();
    void RaisePeaks(uint8_t bus, float volume);
    void ReclaimFinishedSounds();
    std::shared_ptr<const std::vector<float>> SynthSoundForPath(const std::string& path);

    std::unordered_map<std::string, AudioClipHandle> m_clipPathCache;
    std::unordered_map<std::string, std::shared_ptr<const SoundCueGraph>> m_cueCache;
    std::unordered_map<std::string, std::shared_ptr<const std::vector<float>>> m_synthCache;
    std::unique_ptr<AudioEngineState> m_state;
    std::vector<float> m_graphScratch;
};

}  // namespace zorv::audio
