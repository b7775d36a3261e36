#pragma once
// The audio side of player voice chat: the microphone, the voice gate, Opus
// encoding of each talking frame handed to a callback (the voice session), and
// one talker per remote speaker played through a stream sound. A loopback
// talker plays the player's own frames (the microphone test). Knows nothing of
// networks, channels or muting. Main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <glm/vec3.hpp>

#include "audio/Microphone.h"
#include "audio/VoiceCodec.h"
#include "audio/VoiceGate.h"

namespace zorv::audio {

class AudioEngine;
struct VoiceTalker;

inline constexpr uint32_t kLoopbackTalkerId = 0xFFFFFFFFu;

struct VoiceChatStats {
    uint64_t framesCaptured = 0;
    uint64_t framesSent = 0;
    uint64_t bytesSent = 0;
    uint64_t packetsReceived = 0;
    uint64_t framesPlayed = 0;
    uint64_t framesConcealed = 0;
    uint32_t talkers = 0;
    bool transmitting = false;
    float levelDb = -96.0f;
};

// Sequence, encoded bytes (valid only during the call) and their count.
using EncodedFrameCallback = std::function<void(uint16_t, const uint8_t*, size_t)>;

class VoiceChat {
public:
    // `audio` may be null: talkers are then decoded and counted but not heard.
    explicit VoiceChat(AudioEngine* audio);
    ~VoiceChat();
    VoiceChat(const VoiceChat&) = delete;
    VoiceChat& operator=(const VoiceChat&) = delete;

    void Update(float dt);
    // Empty name: the system default. While wanted, a failed or lost
    // microphone is re-opened every 2 seconds.
    bool SetMicrophone(bool on, const std::string& deviceName);
    void SetEncodedFrameCallback(EncodedFrameCallback callback);
    // Sizes outside 1..400 are ignored.
    void PushNetworkFrame(uint32_t talkerId, uint16_t sequence, const uint8_t* data, size_t size);
    void RemoveTalker(uint32_t talkerId);
    void SetTalkerPosition(uint32_t talkerId, const glm::vec3& position);
    void SetTalkerSpatial(uint32_t talkerId, bool on);
    void SetTalkerVolume(uint32_t talkerId, float volume);
    void SetVolume(float volume);
    void SetLoopback(bool on, uint32_t depthFrames);
    // The injected test tone stands in for the device's input while set.
    void SetInjecting(bool on);

    VoiceChatStats GetStats() const { return m_stats; }
    uint64_t GetDroppedFrames() const { return microphone.GetDroppedSamples() / kVoiceFrameSamples; }
    std::string GetMicrophoneName() const { return microphone.GetDeviceName(); }
    bool IsLoopbackEnabled() const { return m_loopbackEnabled; }
    bool HasTalker(uint32_t talkerId) const { return m_talkers.count(talkerId) != 0; }
    const VoiceTalker* FindTalker(uint32_t talkerId) const;
    float GetVolume() const { return m_volume; }

    // Through the backend the microphone opens with (the null one when running silent).
    std::vector<CaptureDeviceInfo> ListCaptureDevices() const {
        return Microphone::ListCaptureDevices(microphone.UsesNullBackend());
    }

    // Written by the voice settings every frame; read by the console.
    Microphone microphone;
    VoiceGate gate;
    bool transmitEnabled = true;

private:
    VoiceTalker& GetOrCreateTalker(uint32_t talkerId);
    void PumpTalker(VoiceTalker& talker, float dt);

    OpusVoiceCodec m_codec;
    EncodedFrameCallback m_encodedFrameCallback;
    AudioEngine* m_audio;
    bool m_microphoneWanted = false;
    std::string m_deviceName;
    float m_reopenTimer = 0.0f;
    bool m_loopbackEnabled = false;
    uint32_t m_loopbackDepth = 10;
    uint16_t m_nextSequence = 0;
    float m_volume = 1.0f;
    double m_clock = 0.0;
    std::unordered_map<uint32_t, std::unique_ptr<VoiceTalker>> m_talkers;
    VoiceChatStats m_stats;
    std::vector<VoiceFrame> m_capturedFrames;
    std::vector<uint8_t> m_packet;
};

}  // namespace zorv::audio
