#pragma once
// Audio in the engine: the music player, the one AudioEngine and the procedural
// graph attached to it, started after the simulation services (not in a dedicated server), run
// once per frame and stopped before the renderer. The audio.* console
// variables reach the engine here.

#include <array>
#include <memory>
#include <vector>

#include "app/engine/EngineModule.h"
#include "app/interfaces/AudioMixing.h"

namespace zorv::audio {
class AudioEngine;
class AudioGraph;
class MusicPlayer;
}  // namespace zorv::audio

namespace zorv::app {

class AudioModule final : public EngineModule, public AudioMixing {
public:
    AudioModule();
    ~AudioModule() override;

    // Without a device to open, or when it will not start, the engine mixes silent.
    bool Start(Engine& engine) override;
    void Suspend(Engine& engine, bool suspended) override { SetSuspended(suspended); }
    // The audio engine, its graph, the music player and whether it mixes silent.
    void Publish(ModulePublisher& publisher) override;
    void Frame(Engine& engine, double frameDelta) override;
    void Stop(Engine& engine) override;

    // The application went to the background (true) or came back.
    void SetSuspended(bool suspended);

    // Absent in a dedicated server; check IsInitialized before playing.
    audio::AudioEngine* GetAudioEngine() const { return m_audio.get(); }
    audio::AudioGraph* GetAudioGraph() const { return m_graph.get(); }
    audio::MusicPlayer* GetMusicPlayer() const { return m_music.get(); }
    // Mixing without a device (headless, editor, or the device would not start).
    bool IsSilent() const override { return m_silent; }

private:
    void ApplyVolumeSettings(bool force);

    std::unique_ptr<audio::MusicPlayer> m_music;
    std::unique_ptr<audio::AudioGraph> m_graph;
    std::unique_ptr<audio::AudioEngine> m_audio;
    // audio.Master, audio.Music, audio.Effects as last applied.
    std::array<float, 3> m_appliedVolumes{1.0f, 1.0f, 1.0f};
    bool m_silent = true;
    std::vector<float> m_silentMix;
};

}  // namespace zorv::app
