/*
 * Carries voice both ways: microphone frames are gated, encoded and handed to a callback, and
 * received packets are decoded and played per talker. Update drives it all, first the capture and
 * then the playback of each talker. PushNetworkFrame just stores a packet in its talker's jitter
 * buffer, and PumpTalker later takes frames out at the pace of the clock. Loopback feeds the
 * encoded frames back in as an extra talker, along the same path as network packets. The audio
 * engine may be null; talkers are then still pumped and counted, but nothing is written.
 */
#include "audio/VoiceChat.h"

#include <algorithm>
#include <array>

#include "audio/AudioEngine.h"
#include "audio/VoiceTalker.h"
#include "core/Log.h"

namespace zorv::audio {

using core::LogLevel;

namespace {
constexpr uint32_t kTalkerDepth = 3;
constexpr float kReopenSeconds = 2.0f;
constexpr double kFrameSeconds = 0.02;
constexpr double kIdleSeconds = 0.25;
// 120 ms of 16 kHz audio in the stream: more holds playback back by a frame.
constexpr uint32_t kQueueHighWater = 1920;
// At 20 ms a frame this is at most 160 ms of audio per talker and Update.
constexpr uint32_t kMaxFramesPerPump = 8;
}  // namespace

VoiceChat::VoiceChat(AudioEngine* audio) : m_audio(audio) { m_packet.reserve(m_codec.MaxEncodedBytes()); }

VoiceChat::~VoiceChat() {
    microphone.Close();
    // The streams were created in the engine for the talkers, so the engine must still be alive at
    // this point.
    if (m_audio) {
        for (auto& [id, talker] : m_talkers)
            if (talker->stream) m_audio->DestroyStream(talker->stream);
    }
}

void VoiceChat::Update(float dt) {
    // A negative dt must not turn m_clock back, since PumpTalker measures a talker's idle time
    // with it.
    const float step = std::max(dt, 0.0f);
    m_clock += step;

    if (m_microphoneWanted && !(microphone.IsOpen() && !microphone.IsLost())) {
        m_reopenTimer -= dt;
        if (m_reopenTimer <= 0.0f) {
            // Set before the attempt, so a device that fails to open is tried again after 2
            // seconds, not on every Update.
            m_reopenTimer = kReopenSeconds;
            if (microphone.IsLost())
                core::Log<"Audio">(LogLevel::Warning, "Voice: the microphone went away; reopening");
            (void)microphone.Open(m_deviceName);
        }
    }

    m_capturedFrames.clear();
    (void)microphone.DrainFrames(m_capturedFrames);
    for (VoiceFrame& frame : m_capturedFrames) {
        // Counted before the gate, so a muted frame uses up a number. If frame 11 is gated out, 10
        // and 12 are sent and the gap shows the receiver that time has passed. The number wraps
        // from 65535 to 0.
        const uint16_t sequence = m_nextSequence++;
        ++m_stats.framesCaptured;
        if (!gate.Process(frame)) continue;
        m_packet.clear();
        const size_t n = m_codec.Encode(frame.data(), m_packet);
        if (n == 0) continue;
        ++m_stats.framesSent;
        m_stats.bytesSent += n;
        // The callback gets a pointer into m_packet, which the next frame overwrites, so it must
        // copy what it wants to keep. Loopback does not depend on transmitEnabled, so a user can
        // hear themselves without sending.
        if (m_encodedFrameCallback && transmitEnabled) m_encodedFrameCallback(sequence, m_packet.data(), n);
        if (m_loopbackEnabled) PushNetworkFrame(kLoopbackTalkerId, sequence, m_packet.data(), n);
    }

    // Pumped after the capture, so loopback frames pushed above are already in the buffer for this
    // Update.
    for (auto& [id, talker] : m_talkers) PumpTalker(*talker, step);

    m_stats.transmitting = gate.transmitting;
    m_stats.levelDb = gate.levelDb;
    m_stats.talkers = static_cast<uint32_t>(m_talkers.size());
}

// The name and the wish are stored before opening. After a false return Update therefore keeps
// trying the same device until the microphone is switched off.
bool VoiceChat::SetMicrophone(bool on, const std::string& deviceName) {
    m_deviceName = deviceName;
    m_microphoneWanted = on;
    gate.Reset();
    if (on) return microphone.Open(deviceName);
    microphone.Close();
    return true;
}

void VoiceChat::SetEncodedFrameCallback(EncodedFrameCallback callback) { m_encodedFrameCallback = std::move(callback); }

void VoiceChat::PushNetworkFrame(uint32_t talkerId, uint16_t sequence, const uint8_t* data, size_t size) {
    // Checked before the lookup, so an unusable packet does not create a talker.
    if (!data || size == 0 || size > kMaxVoiceFrameBytes) return;
    VoiceTalker& talker = GetOrCreateTalker(talkerId);
    talker.jitter.Push(sequence, data, size);
    talker.lastFrameTime = m_clock;
    ++m_stats.packetsReceived;
}

// The stream is created here and nowhere else. If there is no engine or creation fails, the talker
// exists without a stream, which is why its users test for one. The talker sits behind a pointer,
// so the reference holds until RemoveTalker.
VoiceTalker& VoiceChat::GetOrCreateTalker(uint32_t talkerId) {
    auto it = m_talkers.find(talkerId);
    if (it != m_talkers.end()) return *it->second;
    const uint32_t depth = talkerId == kLoopbackTalkerId ? std::max(m_loopbackDepth, 1u) : kTalkerDepth;
    auto talker = std::make_unique<VoiceTalker>(depth);
    if (m_audio) {
        talker->stream = m_audio->CreateStream(kVoiceSampleRate, static_cast<uint8_t>(AudioBus::Dialogue), false);
        if (talker->stream) m_audio->SetStreamVolume(talker->stream, m_volume);
    }
    return *m_talkers.emplace(talkerId, std::move(talker)).first->second;
}

const VoiceTalker* VoiceChat::FindTalker(uint32_t talkerId) const {
    auto it = m_talkers.find(talkerId);
    return it == m_talkers.end() ? nullptr : it->second.get();
}

void VoiceChat::RemoveTalker(uint32_t talkerId) {
    auto it = m_talkers.find(talkerId);
    if (it == m_talkers.end()) return;
    if (m_audio && it->second->stream) m_audio->DestroyStream(it->second->stream);
    m_talkers.erase(it);
}

// Creates the talker if needed, so its settings can arrive before its first packet. The position
// goes straight to the stream and is not kept in the talker.
void VoiceChat::SetTalkerPosition(uint32_t talkerId, const glm::vec3& position) {
    VoiceTalker& talker = GetOrCreateTalker(talkerId);
    if (m_audio && talker.stream) m_audio->SetStreamPosition(talker.stream, position);
}

void VoiceChat::SetTalkerSpatial(uint32_t talkerId, bool on) {
    VoiceTalker& talker = GetOrCreateTalker(talkerId);
    if (talker.spatial == on) return;
    talker.spatial = on;
    if (m_audio && talker.stream) m_audio->SetStreamSpatialized(talker.stream, on);
}

void VoiceChat::SetTalkerVolume(uint32_t talkerId, float volume) {
    VoiceTalker& talker = GetOrCreateTalker(talkerId);
    talker.volume = std::max(volume, 0.0f);
    // The talker's own volume is stored apart from the master volume so that SetVolume can
    // recompute the product: 0.5 for the talker and 0.8 overall play at 0.4.
    if (m_audio && talker.stream) m_audio->SetStreamVolume(talker.stream, talker.volume * m_volume);
}

void VoiceChat::SetVolume(float volume) {
    m_volume = std::max(volume, 0.0f);
    if (!m_audio) return;
    for (auto& [id, talker] : m_talkers)
        if (talker->stream) m_audio->SetStreamVolume(talker->stream, talker->volume * m_volume);
}

// The depth is read when the loopback talker is created. Switching off removes that talker, so the
// next start gets an empty buffer and the new depth.
void VoiceChat::SetLoopback(bool on, uint32_t depthFrames) {
    m_loopbackEnabled = on;
    m_loopbackDepth = depthFrames >= 2 ? depthFrames : 1;
    if (!on) RemoveTalker(kLoopbackTalkerId);
}

void VoiceChat::SetInjecting(bool on) { microphone.SetDeviceInputSuppressed(on); }

void VoiceChat::PumpTalker(VoiceTalker& talker, float dt) {
    if (!talker.jitter.IsPlaying()) {
        // Primed with one full frame so that the first pump after playback begins delivers at
        // once: 0.02 plus a dt of 0.016 makes one frame and leaves 0.016.
        talker.playClock = kFrameSeconds;
        return;
    }
    talker.playClock += static_cast<double>(dt);
    uint32_t n = static_cast<uint32_t>(talker.playClock / kFrameSeconds);
    talker.playClock -= n * kFrameSeconds;
    if (m_audio && talker.stream) {
        const uint32_t queued = m_audio->GetStreamQueuedFrames(talker.stream);
        if (queued <= kQueueHighWater) {
            // Corrects drift between this clock and the stream. An empty stream gets a frame
            // although none is due, and an overfull one gets one fewer; the frame held back stays
            // in the jitter buffer.
            if (n == 0 && queued == 0) n = 1;
        } else if (n > 0) {
            --n;
        }
    }
    // The time of all due frames has already left playClock, so those above the limit are not made
    // up later. After a stall of 0.51 s, 25 frames are due on time alone and at most 8 are played.
    n = std::min(n, kMaxFramesPerPump);
    std::array<float, kVoiceFrameSamples> frame{};
    std::vector<uint8_t> bytes;
    for (uint32_t i = 0; i < n; ++i) {
        if (talker.jitter.Pop(bytes)) {
            if (!talker.codec.Decode(bytes.data(), bytes.size(), frame.data())) (void)talker.codec.Conceal(frame.data());
        } else {
            // Nothing stored and no packet for over 0.25 s means the talker has stopped, so buffer
            // and decoder start afresh for the next speech. Until then, or while later frames are
            // waiting, a missing frame counts as a loss and is concealed.
            if (talker.jitter.StoredFrames() == 0 && m_clock - talker.lastFrameTime > kIdleSeconds) {
                talker.jitter.Reset();
                talker.codec.ResetDecoder();
                return;
            }
            (void)talker.codec.Conceal(frame.data());
            ++m_stats.framesConcealed;
        }
        ++m_stats.framesPlayed;
        if (m_audio && talker.stream) (void)m_audio->WriteStream(talker.stream, frame.data(), kVoiceFrameSamples);
    }
}

}  // namespace zorv::audio
