/*
 * Exercises AudioEngine end to end with no sound device, so playback moves forward only when a
 * test pulls frames through RenderPeak. Sounds are sine tones written to a temporary folder, and
 * their known amplitude lets the rendered peak prove the volume arithmetic. A sound that has run
 * out is dropped from the active count by Update, so tests render past the end, call Update and
 * then count. The captured log is the other thing checked, mainly to show that a repeated failure
 * is reported once.
 */
#include "audio/AudioEngine.h"

#include <filesystem>

#include <gtest/gtest.h>

#include "AudioTestSupport.h"
#include "audio/AudioGraph.h"
#include "audio/AudioNodes.h"

namespace zorv::audio {
namespace {

using test::FlatParams;
using test::OfflineConfig;
using test::RenderPeak;

// Members are destroyed in reverse order, so the engine goes first, while the folder holding its
// files and the log it writes to still exist. Keep the engine declared last.
class AudioEngineTest : public ::testing::Test {
protected:
    // A fatal failure in SetUp makes gtest skip the test body, so no test runs against an engine
    // that did not start.
    void SetUp() override { ASSERT_TRUE(engine.Initialize(OfflineConfig())) << log.Dump(); }

    // A half-second 441 Hz tone at amplitude 0.5.
    std::string Tone(const std::string& name) {
        const std::string wav = folder / (name + ".wav");
        // At 44100 Hz a 441 Hz tone repeats every 100 frames, so frame 25 falls on the crest and
        // the sampled peak really is 0.5. Half a second is 22050 frames, which is the length the
        // render counts below are chosen against.
        test::WriteSineWav(wav, 0.5f, 441.0f, test::kTestRate / 2);
        return wav;
    }

    test::CapturedLog log;
    test::TempFolder folder{"audio_engine"};
    AudioEngine engine;
};

struct DecodeCase {
    const char* extension;
    float tolerance;  // lossy formats round the peak differently
};

class AudioDecodeTest : public AudioEngineTest, public ::testing::WithParamInterface<DecodeCase> {};

TEST_P(AudioDecodeTest, RealFileDecodesThroughTheFileLayerAndPlaysAtItsLevel) {
    const DecodeCase& c = GetParam();
    std::string path = Tone("tone");
    // The tone is written as WAV in the first place, so that case plays the source directly and
    // the others go through sox, which picks the format from the extension.
    if (std::string(c.extension) != "wav") {
        const std::string converted = folder / (std::string("tone.") + c.extension);
        ASSERT_TRUE(test::SoxConvert(path, converted)) << "sox could not write " << converted;
        path = converted;
    }
    const std::vector<AudioSoundHandle> sounds = engine.PlaySound(path, FlatParams(AudioBus::SFX, 0.8f), {});
    ASSERT_EQ(sounds.size(), 1u) << log.Dump();
    EXPECT_TRUE(engine.IsSoundPlaying(sounds[0]));
    // Skip the encoder's lead-in, then a tenth of a second at 0.5 x 0.8.
    (void)RenderPeak(engine, 4410);
    // The two reads cover frames 0 to 8819 of a 22050-frame tone, so the sound is still playing
    // when its peak is measured.
    EXPECT_NEAR(RenderPeak(engine, 4410), 0.4f, c.tolerance);
    // Past the end (MP3 pads a little): the sound finishes and Update reclaims it.
    (void)RenderPeak(engine, test::kTestRate);
    // A zero time step is enough: reclaiming depends on the sound having reached its end in the
    // mix, not on time passed to Update.
    engine.Update(0.0f);
    EXPECT_EQ(engine.GetActiveSoundCount(), 0u);
}

// The name generator makes a failure show up as wav, flac or mp3 instead of an index. gtest
// requires these names to be unique and alphanumeric, so an extension with punctuation would not
// work here.
INSTANTIATE_TEST_SUITE_P(Formats, AudioDecodeTest,
                         ::testing::Values(DecodeCase{"wav", 0.002f}, DecodeCase{"flac", 0.002f},
                                           DecodeCase{"mp3", 0.05f}),
                         [](const auto& info) { return std::string(info.param.extension); });

TEST_F(AudioEngineTest, SecondInitializeKeepsTheFirstStateAndShutdownTwiceIsQuiet) {
    const AudioClipHandle clip = engine.LoadClip({Tone("a"), false});
    EXPECT_EQ(clip, 1u);
    // Empties the log so that the checks below see only what the second Initialize writes.
    log.Clear();
    EXPECT_TRUE(engine.Initialize(OfflineConfig()));
    EXPECT_TRUE(log.Has("AudioEngine already initialized"));
    // The repeated Initialize returns true yet the clip is still registered, which shows that the
    // running state was kept and not rebuilt.
    EXPECT_EQ(engine.GetClipCount(), 1u);
    EXPECT_EQ(engine.GetSampleRate(), test::kTestRate);
    EXPECT_EQ(engine.GetChannels(), 2u);

    engine.Shutdown();
    EXPECT_TRUE(log.Has("AudioEngine shut down"));
    log.Clear();
    engine.Shutdown();
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_FALSE(engine.IsInitialized());
    // Zero is the failure value for handles. After Shutdown the engine still answers calls, with 0
    // and a log line here and a volume of 0 below.
    EXPECT_EQ(engine.LoadClip({"x.wav", false}), 0u);
    EXPECT_TRUE(log.Has("Cannot load clip: engine not initialized"));
    EXPECT_EQ(engine.GetBusVolume(1), 0.0f);
}

TEST_F(AudioEngineTest, MissingFilesFailOnceAndHandlesAreNeverReused) {
    const std::string missing = folder / "missing.wav";
    // Loading only registers the path, so a missing file still gets a valid clip handle; the
    // failure appears when Play tries to open it.
    const AudioClipHandle clip = engine.LoadClip({missing, false});
    ASSERT_NE(clip, 0u);
    EXPECT_EQ(engine.Play(clip, FlatParams(AudioBus::SFX)), 0u);
    EXPECT_EQ(log.Count("Failed to init sound from '" + missing + "'"), 1u);
    EXPECT_EQ(engine.Play(99, FlatParams(AudioBus::SFX)), 0u);
    EXPECT_TRUE(log.Has("Cannot play: invalid clip handle 99"));

    // The failed play took sound handle 1; the next sound gets 2.
    const AudioClipHandle tone = engine.LoadClip({Tone("b"), false});
    // The attempt with clip 99 was turned away without using up a number, otherwise this handle
    // would be 3.
    EXPECT_EQ(engine.Play(tone, FlatParams(AudioBus::SFX)), 2u);
    // Bytes that are no sound fail the same way, and nothing is left behind.
    const std::string junk = folder / "junk.wav";
    test::WriteTextFile(junk, "RIFF but not really a sound file");
    EXPECT_EQ(engine.Play(engine.LoadClip({junk, false}), FlatParams(AudioBus::SFX)), 0u);
    EXPECT_EQ(log.Count("Failed to init sound from '" + junk + "'"), 1u);
    // Only the tone is active; the failed plays of the missing and junk files are not counted.
    EXPECT_EQ(engine.GetActiveSoundCount(), 1u);

    // Playing by path reports a bad file once, however often it is retried. Its message differs
    // from the one Play logs for a clip handle, so the two counts do not mix.
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(engine.PlaySound(missing, FlatParams(AudioBus::SFX), {}).empty());
    EXPECT_EQ(log.Count("Cannot load sound '" + missing + "'"), 1u);
    for (int i = 0; i < 2; ++i) EXPECT_TRUE(engine.PlaySound(folder / "gone.zorvcue", FlatParams(AudioBus::SFX), {}).empty());
    // This counts the words across the whole log since the test began, so another message
    // containing them would break the check.
    EXPECT_EQ(log.Count("not found"), 1u);
    const std::string notCue = folder / "bad.ZORVCUE";
    // This is well-formed JSON, but an array. The upper-case extension also proves that PlaySound
    // takes the cue route whatever the case, since the error is the cue loader's.
    test::WriteTextFile(notCue, "[1, 2]");
    for (int i = 0; i < 2; ++i) EXPECT_TRUE(engine.PlaySound(notCue, FlatParams(AudioBus::SFX), {}).empty());
    EXPECT_EQ(log.Count("Sound cue " + notCue + ": not a sound cue file"), 1u);
}

// The dot is required and the extension must come last: a bare extension with its dot counts as a
// cue path, while the word alone or a further .wav does not.
TEST(AudioCuePath, ExtensionInAnyCase) {
    EXPECT_TRUE(IsSoundCuePath("a/b.zorvcue"));
    EXPECT_TRUE(IsSoundCuePath(".ZorvCue"));
    EXPECT_FALSE(IsSoundCuePath("zorvcue"));
    EXPECT_FALSE(IsSoundCuePath("a.zorvcue.wav"));
}

TEST_F(AudioEngineTest, PlayingAPathManyTimesRegistersOneClip) {
    const std::string path = Tone("shot");
    // The twenty sounds overlap, since nothing is rendered between the calls, yet they share one
    // clip registration and one log line.
    for (int i = 0; i < 20; ++i) ASSERT_EQ(engine.PlaySound(path, FlatParams(AudioBus::SFX), {}).size(), 1u);
    EXPECT_EQ(engine.GetClipCount(), 1u);
    EXPECT_EQ(log.Count("Loaded audio clip"), 1u);
}

TEST_F(AudioEngineTest, FinishedSoundsAreReclaimedByUpdateButLoopsAndUnpulledSoundsStay) {
    const AudioClipHandle clip = engine.LoadClip({Tone("c"), false});
    AudioPlayParams looping = FlatParams(AudioBus::SFX);
    looping.looping = true;
    const AudioSoundHandle loop = engine.Play(clip, looping);
    for (int i = 0; i < 5; ++i) ASSERT_NE(engine.Play(clip, FlatParams(AudioBus::SFX)), 0u);
    // One looping sound plus five that play once.
    EXPECT_EQ(engine.GetActiveSoundCount(), 6u);
    engine.Update(1.0f / 60.0f);  // nothing was mixed yet: nothing has ended
    EXPECT_EQ(engine.GetActiveSoundCount(), 6u);

    (void)RenderPeak(engine, test::kTestRate);  // one second, past the half-second clips
    engine.Update(1.0f / 60.0f);
    // The 44100 rendered frames run past the five 22050-frame sounds, while the looping one wraps
    // round and stays.
    EXPECT_EQ(engine.GetActiveSoundCount(), 1u);
    EXPECT_TRUE(engine.IsSoundPlaying(loop));
    engine.StopSound(loop);
    // Stopping a handle that is already stopped, or handle 0, does nothing, so callers need not
    // track whether a sound has ended.
    engine.StopSound(loop);
    engine.StopSound(0);
    EXPECT_EQ(engine.GetActiveSoundCount(), 0u);
}

TEST_F(AudioEngineTest, PauseResumeVolumeAndPitch) {
    const AudioClipHandle clip = engine.LoadClip({Tone("d"), false});
    const AudioSoundHandle sound = engine.Play(clip, FlatParams(AudioBus::SFX));
    engine.PauseSound(sound);
    EXPECT_FALSE(engine.IsSoundPlaying(sound));
    // Exact equality is intended: a paused sound adds nothing at all to the mix, not just a faint
    // remainder.
    EXPECT_EQ(RenderPeak(engine, 2048), 0.0f);
    engine.ResumeSound(sound);
    engine.SetSoundVolume(sound, 0.5f);
    (void)RenderPeak(engine, 2048);  // the volume ramps over the first block
    // Tone amplitude 0.5 times sound volume 0.5 gives 0.25. About 6500 frames have been asked for
    // by now, well inside the 22050-frame tone.
    EXPECT_NEAR(RenderPeak(engine, 4410), 0.25f, 0.002f);
    engine.SetSoundPitch(sound, 0.0f);  // raised to 0.01: it keeps playing, slowly
    EXPECT_TRUE(engine.IsSoundPlaying(sound));
}

TEST_F(AudioEngineTest, PlayBufferCopiesTheSamplesAndPlaysThemOnItsBus) {
    std::vector<float> samples(4410, 0.75f);
    const AudioSoundHandle sound =
        engine.PlayBuffer(samples.data(), static_cast<uint32_t>(samples.size()), test::kTestRate,
                          FlatParams(static_cast<AudioBus>(7)));  // bus 7 means Master
    ASSERT_NE(sound, 0u);
    // The caller's samples are zeroed before the first frame is mixed. If the engine kept the
    // pointer instead of a copy, the next render would be silent.
    samples.assign(samples.size(), 0.0f);
    EXPECT_NEAR(RenderPeak(engine, 2048), 0.75f, 0.001f);
    EXPECT_EQ(engine.GetBusPeak(0), 1.0f);  // the requested volume, not the signal
    // A buffer of zero frames is refused with handle 0, even though the pointer is valid.
    EXPECT_EQ(engine.PlayBuffer(samples.data(), 0, test::kTestRate, FlatParams(AudioBus::SFX)), 0u);
}

TEST_F(AudioEngineTest, NoDeviceSuspensionWarnsOnEveryCall) {
    engine.SetSuspended(true);
    engine.SetSuspended(false);
    EXPECT_EQ(log.Count("AudioEngine::SetSuspended(true) failed"), 1u);
    EXPECT_EQ(log.Count("AudioEngine::SetSuspended(false) failed"), 1u);
    // The refusal comes from the engine's own message; no line tagged as miniaudio's is logged.
    EXPECT_FALSE(log.Has("[miniaudio]"));
}

TEST_F(AudioEngineTest, RenderGraphFillsTheBlockFromTheAttachedGraph) {
    engine.RenderGraph(512);
    // With no graph attached, rendering leaves the block empty instead of filling it with silence.
    EXPECT_TRUE(engine.GetGraphBlock().empty());
    AudioGraph graph;
    auto oscillator = std::make_unique<OscillatorNode>();
    // Waveform 1 starts on its high half, so the first sample equals the gain and can be compared
    // exactly.
    oscillator->waveform = 1;
    oscillator->frequency = 100.0f;
    oscillator->gain = 0.25f;
    graph.outputIndex = static_cast<int32_t>(graph.AddNode(std::move(oscillator)));
    engine.AttachGraph(&graph);
    EXPECT_TRUE(log.Has("Audio graph attached to engine"));
    engine.RenderGraph(512);
    ASSERT_EQ(engine.GetGraphBlock().size(), 512u);
    EXPECT_EQ(engine.GetGraphBlock()[0], 0.25f);
    engine.RenderGraph(64);
    // A smaller request does not shrink the block, so its size is not the frame count of the
    // latest call.
    EXPECT_EQ(engine.GetGraphBlock().size(), 512u);
    // The engine was given a plain pointer to a local graph that is destroyed before the fixture's
    // engine, so it is detached before the test ends.
    engine.AttachGraph(nullptr);
    EXPECT_TRUE(log.Has("Audio graph detached to engine"));
}

TEST_F(AudioEngineTest, ReinitialiseStartsAFreshStateAndPlayByPathStillWorks) {
    const std::string path = Tone("e");
    ASSERT_EQ(engine.PlaySound(path, FlatParams(AudioBus::SFX), {}).size(), 1u);
    engine.SetBusVolume(2, 0.3f);
    engine.Shutdown();
    ASSERT_TRUE(engine.Initialize(OfflineConfig()));
    // The 0.3 set before Shutdown is gone: bus volumes belong to the state that Initialize creates
    // and start at 1.
    EXPECT_EQ(engine.GetBusVolume(2), 1.0f);
    // The path's clip belonged to the old state; playing it again registers it anew.
    const std::vector<AudioSoundHandle> again = engine.PlaySound(path, FlatParams(AudioBus::SFX), {});
    ASSERT_EQ(again.size(), 1u) << log.Dump();
    // Sound numbering restarts at 1 with the new state, so handles are unique only between one
    // Initialize and the next Shutdown.
    EXPECT_EQ(again[0], 1u);
    EXPECT_GT(RenderPeak(engine, 4410), 0.4f);
}

}  // namespace
}  // namespace zorv::audio
