#pragma once
// Voice chat in the engine: the voice chat engine and the voice settings over
// the audio engine (absent without audio), and the voice session over the
// network (also on a dedicated server, where it only relays). The session
// steps in the network phase; the settings, the injected test tone and the
// voice chat engine once per frame after the audio engine.

#include <cstdint>
#include <memory>
#include <vector>

#include "app/engine/EngineModule.h"

namespace zorv::audio {
class VoiceChat;
}

namespace zorv::app {

class VoiceControl;
class VoiceSession;

// A test tone standing in for the microphone (voice.inject), at 16 kHz.
struct InjectedToneBuffer {
    std::vector<float> samples;
    std::uint64_t readIndex = 0;
    double carry = 0.0;
};

class VoiceModule final : public EngineModule {
public:
    VoiceModule();
    ~VoiceModule() override;

    bool Start(Engine& engine) override;
    void NetworkPhase(Engine& engine, double clockDelta, double step) override { UpdateSession(step); }
    // The voice.* commands.
    void RegisterCommands(Engine& engine, CommandBlock block, ModuleCommands& commands) override;
    void Frame(Engine& engine, double frameDelta) override;
    // Before the audio engine stops.
    // Its message handler and relay refer to the network manager.
    void Drain(Engine& engine) override { StopSession(); }
    void Stop(Engine& engine) override;
    // The network phase, right after the connection manager's update.
    void UpdateSession(double frameDelta);
    // Before the network stops.
    void StopSession();

    // The voice chat, its control and the session.
    void Publish(ModulePublisher& publisher) override;
    audio::VoiceChat* GetVoiceChat() const { return m_voice.get(); }
    VoiceControl* GetVoiceControl() const { return m_control.get(); }
    // The session attached to the voice settings, else the engine's own.
    VoiceSession* GetVoiceSession() const;
    InjectedToneBuffer& GetInjectedTone() { return m_tone; }
    // Feeds the tone's share of one frame to the microphone.
    void FeedInjectedTone(double frameDelta);

private:
    std::unique_ptr<audio::VoiceChat> m_voice;
    std::unique_ptr<VoiceControl> m_control;
    std::unique_ptr<VoiceSession> m_session;
    InjectedToneBuffer m_tone;
};

}  // namespace zorv::app
