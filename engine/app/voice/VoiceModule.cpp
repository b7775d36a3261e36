/*
 * Owns the voice chat, its settings and the network session, and runs them from the engine's
 * module calls. The audio half and the session are created independently, so either can be missing
 * and the methods check for null. The settings refer to both the voice chat and the session, and
 * the session refers to the voice chat, which fixes the order of creation and teardown.
 */
#include "app/voice/VoiceModule.h"

#include <algorithm>
#include <cmath>

#include "app/interfaces/AudioMixing.h"
#include "app/engine/Engine.h"
#include "app/engine/ModuleRegistry.h"
#include "app/network/EngineNetwork.h"
#include "app/voice/VoiceCommands.h"
#include "app/voice/VoiceControl.h"
#include "app/voice/VoiceSession.h"
#include "audio/AudioEngine.h"
#include "audio/VoiceChat.h"
#include "net/NetworkManager.h"
#include "net/NetworkStartup.h"
#include "platform/Input.h"
#include "screens/DevConsoleScreen.h"
#include "screens/HUDScreen.h"
#include "screens/ScreenManager.h"

namespace zorv::app {

// Defined here because the header only forward-declares the owned classes, and unique_ptr needs
// the complete types to delete them.
VoiceModule::VoiceModule() = default;
VoiceModule::~VoiceModule() = default;

void VoiceModule::Publish(ModulePublisher& publisher) {
    // Getters are published instead of pointers, so each lookup sees the member's current value,
    // including null after Stop.
    publisher.Publish<audio::VoiceChat>([this] { return m_voice.get(); });
    publisher.Publish<VoiceControl>([this] { return m_control.get(); });
    publisher.Publish<VoiceSession>([this] { return GetVoiceSession(); });
}

void VoiceModule::RegisterCommands(Engine& engine, CommandBlock block, ModuleCommands& commands) {
    if (block == CommandBlock::Voice) commands.Take([&engine] { RegisterVoiceCommands(engine); });
}

bool VoiceModule::Start(Engine& engine) {
    audio::AudioEngine* audioEngine = engine.Published<audio::AudioEngine>();
    // Without a running audio engine both pointers stay null and Frame does nothing, but the
    // session below can still be created.
    if (audioEngine && audioEngine->IsInitialized()) {
        m_voice = std::make_unique<audio::VoiceChat>(audioEngine);
        // Without a sound device the microphone is miniaudio's silent null device too.
        if (const AudioMixing* audio = engine.Published<AudioMixing>(); audio && audio->IsSilent())
            m_voice->microphone.UseNullBackend(true);
        m_control = std::make_unique<VoiceControl>(*m_voice);
    }
    net::NetworkSession* network = GetEngineNetworkSession();
    if (network && network->network) {
        m_session = std::make_unique<VoiceSession>(*network->network, m_voice.get(), net::VoiceRelayConfig{});
        if (m_control) m_control->AttachSession(m_session.get());
    }
    // Missing audio or network is not a failed start; voice is then reduced or absent.
    return true;
}

void VoiceModule::UpdateSession(double frameDelta) {
    if (m_session) m_session->Update(static_cast<float>(frameDelta));
}

void VoiceModule::FeedInjectedTone(double frameDelta) {
    if (!m_voice || m_tone.readIndex >= m_tone.samples.size()) return;
    // The fraction of a sample is carried over so the tone keeps its pace. At 60 frames per second
    // and 16 kHz a frame is worth 266.67 samples, so calls feed about 266, 267 and 267, or 800 in
    // three frames.
    const double wanted = frameDelta * audio::kVoiceSampleRate + m_tone.carry;
    const double whole = std::floor(wanted);
    m_tone.carry = wanted - whole;
    const std::uint64_t left = m_tone.samples.size() - m_tone.readIndex;
    const std::uint64_t take = std::min<std::uint64_t>(static_cast<std::uint64_t>(whole), left);
    m_voice->microphone.InjectSamples(m_tone.samples.data() + m_tone.readIndex, static_cast<std::uint32_t>(take));
    m_tone.readIndex += take;
    // Once the tone is used up, the real device is let through again. Later calls return at the
    // top, so this happens once per tone.
    if (m_tone.readIndex >= m_tone.samples.size()) m_voice->microphone.SetDeviceInputSuppressed(false);
}

void VoiceModule::Frame(Engine& engine, double frameDelta) {
    // Start creates the settings together with the voice chat, so this one check covers m_control
    // too.
    if (!m_voice) return;
    FeedInjectedTone(frameDelta);
    // While the developer console is open the keyboard is typing, not talking.
    screens::ScreenManager* screens = engine.GetScreenManager();
    const screens::Screen* top = screens ? screens->GetTopScreen() : nullptr;
    const bool consoleOnTop = top && top->id == screens::kDevConsoleScreenId;
    // The settings go first so that the gate and push-to-talk state apply to the voice chat's
    // update in the same frame.
    m_control->Update(static_cast<float>(frameDelta), platform::Input::Instance(), consoleOnTop);
    m_voice->Update(static_cast<float>(frameDelta));
    // Who is talking, after this frame's capture and received frames.
    if (auto* hud = screens ? dynamic_cast<screens::HUDScreen*>(screens->GetScreen(screens::kHudScreenId)) : nullptr)
        hud->SetVoiceText(m_control->GetTalkingText());
}

VoiceSession* VoiceModule::GetVoiceSession() const {
    if (m_control && m_control->GetSession()) return m_control->GetSession();
    return m_session.get();
}

void VoiceModule::StopSession() {
    // The settings hold a plain pointer to the session, so it is cleared before the session is
    // destroyed. Stop may run this again after Drain, when there is nothing left to release.
    if (m_control) m_control->AttachSession(nullptr);
    m_session.reset();
}

void VoiceModule::Stop(Engine&) {
    // The voice chat goes last: the session's destructor removes its callback and talkers from it,
    // and the settings' destructor turns its microphone off.
    StopSession();
    m_control.reset();
    m_voice.reset();
    m_tone = InjectedToneBuffer{};
}

namespace {
const RegisteredModule<VoiceModule> kRegisteredVoiceModule("Voice", {"Audio", "Network"});
}  // namespace

}  // namespace zorv::app
