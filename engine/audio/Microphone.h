#pragma once
// The capture side of voice chat: one miniaudio capture device in the voice
// format (mono float, 16 kHz, 20 ms periods), framed into a queue of at most
// one second that the main thread drains. Keeps its own miniaudio context,
// apart from the playback device. Injected samples (a test tone) go through
// the same queue. Main thread, except the device callbacks.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "audio/VoiceFrameQueue.h"

namespace zorv::audio {

inline constexpr uint32_t kMaxQueuedVoiceFrames = 50;

struct CaptureDeviceInfo {
    std::string name;
    bool isDefault = false;
};

class Microphone {
public:
    Microphone();
    ~Microphone();
    Microphone(const Microphone&) = delete;
    Microphone& operator=(const Microphone&) = delete;

    // Restricts the context to miniaudio's null backend (silent capture that
    // still runs); only before the first Open.
    void UseNullBackend(bool on);
    bool UsesNullBackend() const;

    // Empty name: the system default. Closes an open device first.
    bool Open(const std::string& name);
    void Close();
    bool IsOpen() const;
    // The device stopped on its own while open.
    bool IsLost() const;
    bool IsWaitingForPermission() const { return m_waitingForPermission; }
    std::string GetDeviceName() const;
    uint64_t GetDroppedSamples() const;
    // Appends every complete frame, oldest first; how many.
    uint32_t DrainFrames(std::vector<VoiceFrame>& out);
    void InjectSamples(const float* samples, uint32_t count);
    void SetDeviceInputSuppressed(bool on);

    // Capture devices by name, in miniaudio's order; empty when none or no backend.
    static std::vector<CaptureDeviceInfo> ListCaptureDevices(bool nullBackend = false);

    struct CaptureState;

private:
    // A retried open that fails the same way says so once, until an open succeeds.
    void OpenFailed(const char* message);

    std::unique_ptr<CaptureState> m_state;
    bool m_waitingForPermission = false;
    const char* m_lastFailure = nullptr;
};

}  // namespace zorv::audio
