#include "app/audio/AudioModule.h"

#include <algorithm>

#include "app/engine/AppConsoleVariables.h"
#include "app/engine/Engine.h"
#include "app/engine/ModuleRegistry.h"
#include "audio/AudioEngine.h"
#include "audio/AudioGraph.h"
#include "audio/MusicPlayer.h"
#include "core/Log.h"

namespace zorv::app {

using core::LogLevel;

namespace {
constexpr uint32_t kGraphBlockFrames = 512;
constexpr float kMaxAudioStep = 0.25f;
}  // namespace

AudioModule::AudioModule() = default;
AudioModule::~AudioModule() = default;

void AudioModule::Publish(ModulePublisher& publisher) {
    publisher.Publish<audio::AudioEngine>([this] { return m_audio.get(); });
    publisher.Publish<audio::AudioGraph>([this] { return m_graph.get(); });
    publisher.Publish<audio::MusicPlayer>([this] { return m_music.get(); });
    publisher.Publish<AudioMixing>([this] { return this; });
}

bool AudioModule::Start(Engine& engine) {
    if (engine.IsServer()) return true;
    m_music = std::make_unique<audio::MusicPlayer>();
    m_audio = std::make_unique<audio::AudioEngine>();
    m_graph = std::make_unique<audio::AudioGraph>();

    audio::AudioEngineConfig config;
    config.sampleRate = 44100;
    config.channels = 2;
    config.masterVolume = 1.0f;
    // The editor, headless runs and render tests mix without opening a device.
    config.noDevice = !(engine.IsGameMode() && !engine.IsHeadless() && !engine.IsRenderTest());
    if (!m_audio->Initialize(config) && !config.noDevice) {
        core::Log<"Audio">(LogLevel::Warning, "No audio device available; running silent (null backend)");
        config.noDevice = true;
        (void)m_audio->Initialize(config);
    }
    m_silent = config.noDevice;
    if (!m_audio->IsInitialized()) return true;
    m_audio->AttachGraph(m_graph.get());
    ApplyVolumeSettings(false);
    return true;
}

// Right after start-up only variables that differ from 1 are worth applying;
// afterwards any change applies all three.
void AudioModule::ApplyVolumeSettings(bool force) {
    const std::array<float, 3> wanted{CVarAudioMaster.Get(), CVarAudioMusic.Get(), CVarAudioEffects.Get()};
    if (!force && wanted == m_appliedVolumes) return;
    m_appliedVolumes = wanted;
    if (!m_audio || !m_audio->IsInitialized()) return;
    m_audio->SetMasterVolume(wanted[0]);
    m_audio->SetBusVolume(static_cast<uint8_t>(audio::AudioBus::Music), wanted[1]);
    m_audio->SetBusVolume(static_cast<uint8_t>(audio::AudioBus::SFX), wanted[2]);
}

void AudioModule::Frame(Engine&, double frameDelta) {
    if (m_music) m_music->Update(static_cast<float>(frameDelta));
    ApplyVolumeSettings(false);
    if (!m_audio || !m_audio->IsInitialized()) return;
    m_audio->RenderGraph(kGraphBlockFrames);
    const float step = std::min(static_cast<float>(frameDelta), kMaxAudioStep);
    // Without a device nothing pulls the mix: pull the frame's share here, or
    // sounds would never finish and stream sounds (voice) would stall once full.
    if (m_silent) {
        const auto frames = static_cast<uint32_t>(step * static_cast<float>(m_audio->GetSampleRate()));
        m_silentMix.resize(static_cast<size_t>(frames) * m_audio->GetChannels());
        if (frames) (void)m_audio->ReadFrames(m_silentMix.data(), frames);
    }
    m_audio->Update(step);
}

void AudioModule::SetSuspended(bool suspended) {
    if (m_audio && m_audio->IsInitialized()) m_audio->SetSuspended(suspended);
}

void AudioModule::Stop(Engine&) {
    m_music.reset();
    // The engine holds a pointer to the graph: it goes first.
    if (m_audio) m_audio->Shutdown();
    m_audio.reset();
    m_graph.reset();
}

namespace {
const RegisteredModule<AudioModule> kRegisteredAudioModule("Audio", {});
}  // namespace

}  // namespace zorv::app
