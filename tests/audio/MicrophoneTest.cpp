// Microphone capture: framing and the one-second bound, a real capture device
// on miniaudio's null backend (silent but running), names, permission and
// injected samples.

#include <algorithm>
#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "audio/Microphone.h"
#include "platform/MobileHostState.h"
#include "tests/core/CapturedLog.h"

namespace zorv::audio {
namespace {

TEST(VoiceFrameQueue, CutsWholeFramesAndKeepsTheRest) {
    VoiceFrameQueue queue;
    std::vector<float> period(100);
    for (int p = 0; p < 4; ++p) {
        // Values run on from one period to the next, 0 to 399, so a lost or repeated sample would
        // show in the popped frame.
        for (size_t i = 0; i < period.size(); ++i) period[i] = static_cast<float>(p * 100 + i);
        queue.PushSamples(period.data(), 100);
    }
    ASSERT_EQ(queue.frames.size(), 1u);
    // A voice frame holds 320 samples, so 400 pushed samples make one frame and leave 80 waiting.
    EXPECT_EQ(queue.partialCount, 80u);
    VoiceFrame frame;
    ASSERT_TRUE(queue.PopFrame(frame));
    for (size_t i = 0; i < frame.size(); ++i) ASSERT_EQ(frame[i], static_cast<float>(i));
    // Popping a frame leaves the unfinished remainder in place; it begins with the first sample
    // after the cut.
    EXPECT_EQ(queue.partial[0], 320.0f);
    EXPECT_FALSE(queue.PopFrame(frame));
    std::vector<float> exact(kVoiceFrameSamples * 2, 0.5f);
    queue.PushSamples(exact.data(), static_cast<uint32_t>(exact.size()));
    // The 80 left over plus 640 new samples make 720, which is two frames with 80 still waiting.
    EXPECT_EQ(queue.frames.size(), 2u);
}

TEST(Microphone, InjectedSamplesAreBoundedToOneSecondDroppingTheOldest) {
    test::CapturedLog log;
    Microphone microphone;
    std::vector<float> samples(60 * kVoiceFrameSamples);
    // Each sample holds the number of its frame, so one value is enough to identify a frame after
    // the drop.
    for (size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<float>(i / kVoiceFrameSamples);
    microphone.InjectSamples(samples.data(), static_cast<uint32_t>(samples.size()));
    microphone.InjectSamples(nullptr, 5);
    // One second at 16000 Hz is 50 frames. Of the 60 injected, ten are dropped, and 10 x 320 =
    // 3200 samples. The null call adds nothing to the count.
    EXPECT_EQ(microphone.GetDroppedSamples(), 3200u);
    std::vector<VoiceFrame> frames;
    EXPECT_EQ(microphone.DrainFrames(frames), 50u);
    EXPECT_EQ(frames.front()[0], 10.0f);  // frames 0..9 were the oldest
    EXPECT_EQ(frames.back()[0], 59.0f);
    EXPECT_EQ(microphone.DrainFrames(frames), 0u);
    microphone.Close();  // closing a closed microphone says nothing
    EXPECT_EQ(log.Count("microphone closed"), 0u);
    EXPECT_FALSE(microphone.IsOpen());
    EXPECT_TRUE(microphone.GetDeviceName().empty());
}

// Polls until the microphone has delivered at least `wanted` frames.
std::vector<VoiceFrame> DrainAtLeast(Microphone& microphone, size_t wanted) {
    // DrainFrames appends to this vector, so frames build up over the polls.
    std::vector<VoiceFrame> frames;
    // The deadline keeps a device that never delivers from hanging the test. The result may then
    // be shorter than asked, so the caller must check its size.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (frames.size() < wanted && std::chrono::steady_clock::now() < deadline) {
        (void)microphone.DrainFrames(frames);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return frames;
}

TEST(Microphone, NullBackendCapturesSilenceAndSuppressionKeepsOnlyInjectedInput) {
    test::CapturedLog log;
    Microphone microphone;
    microphone.UseNullBackend(true);
    // A name that matches no device is not an error: the default microphone opens and one log line
    // says so.
    ASSERT_TRUE(microphone.Open("No Such Microphone")) << log.Dump();
    EXPECT_EQ(log.Count("Voice: no microphone named 'No Such Microphone'; using the default"), 1u);
    EXPECT_TRUE(microphone.IsOpen());
    EXPECT_FALSE(microphone.IsLost());
    const std::string name = microphone.GetDeviceName();
    EXPECT_FALSE(name.empty());
    EXPECT_EQ(log.Count("Voice: microphone '" + name + "' open (16000 Hz mono)"), 1u);

    // Three frames are 960 samples, or 60 ms of capture, so this waits on a device that is really
    // running.
    const std::vector<VoiceFrame> captured = DrainAtLeast(microphone, 3);
    ASSERT_GE(captured.size(), 3u);
    for (const VoiceFrame& frame : captured)
        for (float v : frame) ASSERT_EQ(v, 0.0f);

    // Suppressed: the device's input is discarded, the injected tone is not.
    microphone.SetDeviceInputSuppressed(true);
    std::vector<VoiceFrame> frames;
    // Let a callback that was already past the check finish, then start clean.
    const auto flushed = std::chrono::steady_clock::now() + std::chrono::milliseconds(60);
    while (std::chrono::steady_clock::now() < flushed) {
        (void)microphone.DrainFrames(frames);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Two frames' worth: whatever the device left half filled, one whole frame is the tone.
    std::vector<float> tone(2 * kVoiceFrameSamples, 0.25f);
    microphone.InjectSamples(tone.data(), static_cast<uint32_t>(tone.size()));
    // Injected samples wait in the queue, not in this vector, so clearing it discards only frames
    // drained earlier.
    frames.clear();
    // Watch several device periods: no device frame (all zeros) may arrive.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(120);
    while (std::chrono::steady_clock::now() < until) {
        (void)microphone.DrainFrames(frames);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // The queue may still hold part of a device frame. With 100 zeros left there, the first frame
    // has 220 tone samples, the second is all tone and 100 samples stay behind. With none left,
    // both frames are all tone. Hence one or two frames, each with some tone and at least one full
    // of it.
    ASSERT_GE(frames.size(), 1u);
    EXPECT_LE(frames.size(), 2u);
    size_t wholeTone = 0;
    for (const VoiceFrame& frame : frames) {
        const auto tones = std::count(frame.begin(), frame.end(), 0.25f);
        EXPECT_GT(tones, 0);
        wholeTone += tones == static_cast<long>(kVoiceFrameSamples) ? 1 : 0;
    }
    EXPECT_GE(wholeTone, 1u);

    microphone.Close();
    EXPECT_EQ(log.Count("Voice: microphone closed"), 1u);
    EXPECT_FALSE(microphone.IsOpen());
    EXPECT_TRUE(microphone.GetDeviceName().empty());

    // Listing devices needs no open microphone, so it still works after Close.
    const std::vector<CaptureDeviceInfo> devices = Microphone::ListCaptureDevices(true);
    ASSERT_FALSE(devices.empty());
    EXPECT_TRUE(devices.front().isDefault);
}

// Kept outside the function so that the test can change the hook's answer between calls to Open.
bool g_permitted = false;
bool Permission() { return g_permitted; }

TEST(Microphone, PermissionIsAskedOnceAndThenTheOpenProceeds) {
    test::CapturedLog log;
    Microphone microphone;
    microphone.UseNullBackend(true);
    g_permitted = false;
    platform::SetMicrophonePermissionHook(Permission);
    // Each refused attempt returns false, but the wait is logged only for the first, so a caller
    // may keep retrying without flooding the log.
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(microphone.Open(""));
    EXPECT_TRUE(microphone.IsWaitingForPermission());
    EXPECT_EQ(log.Count("Voice: waiting for permission to use the microphone"), 1u);
    g_permitted = true;
    // The same object opens once the answer changes; nothing has to be reset after the refusals.
    EXPECT_TRUE(microphone.Open(""));
    EXPECT_FALSE(microphone.IsWaitingForPermission());
    // The hook is shared by the whole process, so it is removed before it can affect other tests.
    // The next Open shows that no hook means no waiting.
    platform::SetMicrophonePermissionHook(nullptr);
    // Re-opening closes the running device first.
    EXPECT_TRUE(microphone.Open(""));
    // The single close comes from the second successful Open. The microphone is still running
    // here, and its own teardown comes after this check.
    EXPECT_EQ(log.Count("Voice: microphone closed"), 1u);
}

}  // namespace
}  // namespace zorv::audio
