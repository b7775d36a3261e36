/*
 * Captures voice from a device into a locked queue of frames. Open creates the context once, then
 * configures, opens and starts a device; its callbacks run on another thread and reach the shared
 * CaptureState through pUserData. The main thread takes complete frames with DrainFrames and asks
 * IsLost whether the device has stopped. The mutex covers the queue, the drop count, the device
 * name and the stop flag, while deviceOpen is touched by the main thread alone.
 */
#include "audio/Microphone.h"

#include <atomic>
#include <cstring>
#include <mutex>

#include "audio/private/Miniaudio.h"
#include "core/Log.h"
#include "platform/MobileHostState.h"

namespace zorv::audio {

using core::LogLevel;

// Lives behind a unique_ptr, so the address handed to the device as pUserData stays fixed for the
// callbacks.
struct Microphone::CaptureState {
    ma_context context;
    bool contextReady = false;
    bool nullBackend = false;
    ma_device device;
    bool deviceOpen = false;
    std::string deviceName;
    std::mutex mutex;
    VoiceFrameQueue queue;
    uint64_t droppedSamples = 0;
    bool deviceStopped = false;
    // Atomic because the main thread sets it while the data callback reads it without the lock.
    std::atomic<bool> inputSuppressed{false};

    CaptureState() {
        std::memset(&context, 0, sizeof context);
        std::memset(&device, 0, sizeof device);
    }

    // The oldest audio is what a full queue loses.
    void PushCapturedSamples(const float* samples, uint32_t count) {
        std::lock_guard lock(mutex);
        queue.PushSamples(samples, count);
        // Whole frames go from the front: if a push leaves 52, two are dropped and both are
        // counted in samples.
        while (queue.frames.size() > kMaxQueuedVoiceFrames) {
            queue.frames.pop_front();
            droppedSamples += kVoiceFrameSamples;
        }
    }
};

namespace {

void OnCaptureData(ma_device* device, void*, const void* input, ma_uint32 frameCount) {
    auto* state = static_cast<Microphone::CaptureState*>(device ? device->pUserData : nullptr);
    // Suppression discards device input only; injected samples skip this callback and still reach
    // the queue.
    if (!state || !input || frameCount == 0 || state->inputSuppressed.load()) return;
    // Capture is opened with one channel, so the frame count equals the sample count.
    state->PushCapturedSamples(static_cast<const float*>(input), frameCount);
}

void OnDeviceNotification(const ma_device_notification* notification) {
    if (!notification || !notification->pDevice) return;
    auto* state = static_cast<Microphone::CaptureState*>(notification->pDevice->pUserData);
    if (!state || notification->type != ma_device_notification_type_stopped) return;
    // This can run off the main thread, so it only records the stop; the device is closed later by
    // Close.
    std::lock_guard lock(state->mutex);
    state->deviceStopped = true;
}

ma_result InitContext(ma_context& context, bool nullBackend) {
    // A one-entry list holds miniaudio to the null backend, while no list lets it try its
    // defaults.
    const ma_backend backends[] = {ma_backend_null};
    return ma_context_init(nullBackend ? backends : nullptr, nullBackend ? 1 : 0, nullptr, &context);
}

}  // namespace

Microphone::Microphone() : m_state(std::make_unique<CaptureState>()) {}

Microphone::~Microphone() {
    // The device goes before the context it was opened on.
    Close();
    if (m_state->contextReady) ma_context_uninit(&m_state->context);
}

void Microphone::UseNullBackend(bool on) {
    // The backend is fixed once the context exists, so a later call is ignored.
    if (!m_state->contextReady) m_state->nullBackend = on;
}

bool Microphone::UsesNullBackend() const { return m_state->nullBackend; }

bool Microphone::Open(const std::string& name) {
    Close();
    CaptureState& s = *m_state;
    if (!platform::IsMicrophonePermitted()) {
        // Logged on the first refusal only, so a caller that retries until permission comes does
        // not flood the log.
        if (!m_waitingForPermission)
            core::Log<"Audio">(LogLevel::Info, "Voice: waiting for permission to use the microphone");
        m_waitingForPermission = true;
        return false;
    }
    m_waitingForPermission = false;
    // The context outlives Close and is reused by later opens; a failed init is tried again on the
    // next call.
    if (!s.contextReady) {
        s.contextReady = InitContext(s.context, s.nullBackend) == MA_SUCCESS;
        if (!s.contextReady) {
            OpenFailed("Voice: no audio backend for the microphone");
            return false;
        }
    }
    ma_device_config config = ma_device_config_init(ma_device_type_capture);
    config.capture.format = ma_format_f32;
    config.capture.channels = 1;
    config.sampleRate = kVoiceSampleRate;
    config.periodSizeInMilliseconds = 20;
    config.dataCallback = OnCaptureData;
    config.notificationCallback = OnDeviceNotification;
    config.pUserData = &s;

    // The config keeps a pointer to this id, so it is declared outside the block below and lives
    // until ma_device_init has run.
    ma_device_id chosenId;
    std::string matchedName;
    if (!name.empty()) {
        ma_device_info* playback = nullptr;
        ma_device_info* capture = nullptr;
        ma_uint32 playbackCount = 0;
        ma_uint32 captureCount = 0;
        if (ma_context_get_devices(&s.context, &playback, &playbackCount, &capture, &captureCount) == MA_SUCCESS) {
            for (ma_uint32 i = 0; i < captureCount; ++i) {
                // An exact match is needed. With no match, or a failed listing, pDeviceID stays
                // null and the default device opens.
                if (name == capture[i].name) {
                    chosenId = capture[i].id;
                    config.capture.pDeviceID = &chosenId;
                    matchedName = name;
                    break;
                }
            }
        }
        if (matchedName.empty())
            core::Log<"Audio">(LogLevel::Warning, "Voice: no microphone named '{}'; using the default", name);
    }

    if (ma_device_init(&s.context, &config, &s.device) != MA_SUCCESS) {
        OpenFailed("Voice: could not open the microphone");
        return false;
    }
    // Set before starting, so that Close in the failure path below releases the initialized
    // device.
    s.deviceOpen = true;
    if (ma_device_start(&s.device) != MA_SUCCESS) {
        OpenFailed("Voice: could not start the microphone");
        Close();
        return false;
    }
    char reported[256] = {};
    size_t length = 0;
    if (ma_device_get_name(&s.device, ma_device_type_capture, reported, sizeof reported, &length) != MA_SUCCESS)
        reported[0] = '\0';
    std::string opened;
    {
        std::lock_guard lock(s.mutex);
        s.deviceStopped = false;
        // Prefers the name the device reports, then the requested one that matched, then
        // "default".
        s.deviceName = reported[0] ? std::string(reported) : !matchedName.empty() ? matchedName : "default";
        // Copied so that the log call can run without holding the lock.
        opened = s.deviceName;
    }
    core::Log<"Audio">(LogLevel::Info, "Voice: microphone '{}' open ({} Hz mono)", opened, kVoiceSampleRate);
    // Forgetting the last failure lets the same message be logged again if a later open fails.
    m_lastFailure = nullptr;
    return true;
}

void Microphone::OpenFailed(const char* message) {
    // Compares addresses, not text, so callers must pass string literals or other pointers that
    // stay valid.
    if (m_lastFailure == message) return;
    m_lastFailure = message;
    core::Log<"Audio">(LogLevel::Warning, "{}", message);
}

void Microphone::Close() {
    CaptureState& s = *m_state;
    if (s.deviceOpen) {
        // Stops the device and waits for its thread: no callback runs afterwards.
        ma_device_uninit(&s.device);
        s.deviceOpen = false;
        core::Log<"Audio">(LogLevel::Info, "Voice: microphone closed");
    }
    // The lock is taken only after the uninit: a callback waiting for the mutex could otherwise
    // never finish while the uninit waits for it. Queued frames and the drop count are kept, so
    // audio captured before closing can still be drained.
    std::lock_guard lock(s.mutex);
    s.deviceStopped = false;
    s.deviceName.clear();
}

bool Microphone::IsOpen() const { return m_state->deviceOpen; }

bool Microphone::IsLost() const {
    std::lock_guard lock(m_state->mutex);
    // Both flags are needed: Close clears them, so a deliberate close does not count as a loss.
    return m_state->deviceOpen && m_state->deviceStopped;
}

std::string Microphone::GetDeviceName() const {
    std::lock_guard lock(m_state->mutex);
    return m_state->deviceName;
}

uint64_t Microphone::GetDroppedSamples() const {
    std::lock_guard lock(m_state->mutex);
    return m_state->droppedSamples;
}

uint32_t Microphone::DrainFrames(std::vector<VoiceFrame>& out) {
    std::lock_guard lock(m_state->mutex);
    uint32_t moved = 0;
    VoiceFrame frame;
    // Samples short of a full frame stay queued until more arrive.
    while (m_state->queue.PopFrame(frame)) {
        out.push_back(frame);
        ++moved;
    }
    return moved;
}

void Microphone::InjectSamples(const float* samples, uint32_t count) {
    // Works without an open device, and takes the same lock and queue limit as captured audio.
    if (samples && count) m_state->PushCapturedSamples(samples, count);
}

void Microphone::SetDeviceInputSuppressed(bool on) { m_state->inputSuppressed.store(on); }

std::vector<CaptureDeviceInfo> Microphone::ListCaptureDevices(bool nullBackend) {
    std::vector<CaptureDeviceInfo> list;
    // A temporary context of its own leaves any open Microphone untouched.
    auto context = std::make_unique<ma_context>();
    if (InitContext(*context, nullBackend) != MA_SUCCESS) return list;
    ma_device_info* playback = nullptr;
    ma_device_info* capture = nullptr;
    ma_uint32 playbackCount = 0;
    ma_uint32 captureCount = 0;
    if (ma_context_get_devices(context.get(), &playback, &playbackCount, &capture, &captureCount) == MA_SUCCESS) {
        // The device infos belong to the context, so the names are copied out before it is
        // uninitialized.
        for (ma_uint32 i = 0; i < captureCount; ++i) list.push_back({capture[i].name, capture[i].isDefault == 1});
    }
    ma_context_uninit(context.get());
    return list;
}

}  // namespace zorv::audio
