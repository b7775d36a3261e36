// Buses through the real mix: each bus plays its own tone, and what comes out
// of the engine shows which gates are open and at what gain.

#include <array>
#include <cmath>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "AudioTestSupport.h"

namespace zorv::audio {
namespace {

using test::FlatParams;
using test::OfflineConfig;
using test::RenderPeak;

// Arrays are indexed by bus number: 0 is Master, 1 SFX, 2 Music. A case that leaves a gate array
// as {} gets all false, so it only spells out the gates it closes or solos.
struct BusCase {
    const char* name;
    std::array<bool, 4> muted;
    std::array<bool, 4> soloed;
    std::array<float, 4> gains;  // the effective volume each bus should get
};

class AudioBusMixTest : public ::testing::TestWithParam<BusCase> {
protected:
    // ASSERT_TRUE ends the setup if the engine fails to start, and gtest then skips the test body.
    // The 0.5 tone amplitude is the factor behind the expected peaks: rendered peak = 0.5 * gains.
    void SetUp() override {
        ASSERT_TRUE(engine.Initialize(OfflineConfig()));
        test::WriteSineWav(tone, 0.5f, 441.0f, test::kTestRate);
        clip = engine.LoadClip({tone, false});
    }

    // The mixed peak with one looping tone on the bus alone.
    float BusOutput(uint8_t bus) {
        // Looping keeps the tone sounding through both renders, 5434 frames in total. Stopping it
        // before returning matters as well, or the next bus measured would have this tone mixed
        // in.
        AudioPlayParams params = FlatParams(static_cast<AudioBus>(bus));
        params.looping = true;
        const AudioSoundHandle sound = engine.Play(clip, params);
        (void)RenderPeak(engine, 1024);  // group volume changes ramp in over a block
        const float peak = RenderPeak(engine, 4410);
        engine.StopSound(sound);
        return peak;
    }

    // Declaration order matters: tone is built from folder, and since members are destroyed in
    // reverse, the engine goes away while the folder and the log still exist.
    test::CapturedLog log;
    test::TempFolder folder{"audio_bus"};
    std::string tone = folder / "tone.wav";
    AudioEngine engine;
    AudioClipHandle clip = 0;
};

TEST_P(AudioBusMixTest, GatesAndVolumesReachTheMix) {
    const BusCase& c = GetParam();
    engine.SetBusVolume(2, 0.5f);  // Music at half, to see stored volumes survive gating
    // All gates are set before anything is measured, because a solo on a later bus changes earlier
    // ones. In MutedAndSoloedStaysSilent, SFX is silent only once Music's solo is in place.
    for (uint8_t bus = 0; bus < 4; ++bus) {
        engine.SetBusMuted(bus, c.muted[bus]);
        engine.SetBusSoloed(bus, c.soloed[bus]);
    }
    for (uint8_t bus = 0; bus < 4; ++bus) {
        SCOPED_TRACE(bus);
        EXPECT_FLOAT_EQ(engine.GetEffectiveBusVolume(bus), c.gains[bus]);
        EXPECT_NEAR(BusOutput(bus), 0.5f * c.gains[bus], 0.002f);
    }
    // The getter returns the stored volume, so this holds even in the cases where Music's
    // effective volume is 0.
    EXPECT_EQ(engine.GetBusVolume(2), 0.5f);
}

// Solo on Master does not count as a solo, and Master stays open when another bus is soloed. Mute
// beats solo on the same bus, yet that solo still silences the others. The case names become test
// name suffixes, so they must be unique and use only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Rules, AudioBusMixTest,
    ::testing::Values(
        BusCase{"Open", {}, {}, {1.0f, 1.0f, 0.5f, 1.0f}},
        BusCase{"MasterMutedSilencesAll", {true, false, false, false}, {}, {0, 0, 0, 0}},
        BusCase{"SoloSfxKeepsMaster", {}, {false, true, false, false}, {1.0f, 1.0f, 0, 0}},
        BusCase{"SoloSfxAndMusic", {}, {false, true, true, false}, {1.0f, 1.0f, 0.5f, 0}},
        BusCase{"SoloMasterChangesNothing", {}, {true, false, false, false}, {1.0f, 1.0f, 0.5f, 1.0f}},
        BusCase{"MutedAndSoloedStaysSilent", {false, false, true, false}, {false, false, true, false},
                {1.0f, 0, 0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

// TEST_F on this parameterized fixture runs once, outside the Rules cases, so the body must not
// call GetParam(). Peaks: 0.5 * 0.25 = 0.125, then halved by the master volume to 0.0625.
TEST_F(AudioBusMixTest, VolumeOnAMutedBusIsStoredAndAppliedOnUnmute) {
    engine.SetBusMuted(1, true);
    engine.SetBusVolume(1, 0.25f);
    EXPECT_EQ(engine.GetEffectiveBusVolume(1), 0.0f);
    EXPECT_NEAR(BusOutput(1), 0.0f, 1e-6f);
    engine.SetBusMuted(1, false);
    EXPECT_NEAR(BusOutput(1), 0.125f, 0.002f);
    engine.SetMasterVolume(0.5f);
    EXPECT_NEAR(BusOutput(1), 0.0625f, 0.002f);
    // Bus 4 and above: ignored.
    engine.SetBusMuted(4, true);
    EXPECT_EQ(engine.GetBusVolume(4), 0.0f);
    EXPECT_FALSE(engine.IsBusMuted(4));
}

TEST_F(AudioBusMixTest, NonFiniteVolumesAreRefusedAndTheMixKeepsPlaying) {
    engine.SetBusVolume(1, 0.5f);
    const float nan = std::nanf("");
    const float inf = std::numeric_limits<float>::infinity();
    for (float bad : {nan, inf, -inf}) {
        engine.SetBusVolume(1, bad);
        engine.SetMasterVolume(bad);
    }
    EXPECT_EQ(engine.GetBusVolume(1), 0.5f);
    EXPECT_EQ(engine.GetMasterVolume(), 1.0f);
    EXPECT_NEAR(BusOutput(1), 0.25f, 0.002f);

    // A sound started or changed with one plays at its default level instead.
    AudioPlayParams params = FlatParams(AudioBus::SFX, nan);
    params.pitch = inf;
    params.looping = true;
    const AudioSoundHandle sound = engine.Play(clip, params);
    ASSERT_NE(sound, 0u);
    engine.SetSoundVolume(sound, nan);
    engine.SetSoundPitch(sound, nan);
    (void)RenderPeak(engine, 1024);
    const float peak = RenderPeak(engine, 4410);
    EXPECT_TRUE(std::isfinite(peak));
    // Tone 0.5 * default volume 1.0 * the bus volume of 0.5 that survived the refusals.
    EXPECT_NEAR(peak, 0.25f, 0.002f);
    engine.StopSound(sound);

    for (const char* operation : {"SetBusVolume", "SetMasterVolume", "Play (volume)", "Play (pitch)",
                                  "SetSoundVolume", "SetSoundPitch"}) {
        // One line per operation, although the loop above passes three bad values to each of the
        // two volume setters.
        EXPECT_EQ(log.Count(std::string("AudioEngine::") + operation + ": refused the non-finite value"), 1u)
            << operation << "\n" << log.Dump();
    }
}

TEST_F(AudioBusMixTest, PeakMetersFollowPlayStartsAndDecay) {
    engine.SetBusVolume(1, 0.5f);
    engine.SetMasterVolume(0.8f);
    ASSERT_NE(engine.Play(clip, FlatParams(AudioBus::SFX, 2.0f)), 0u);
    // Nothing has been rendered yet: Play itself raises the meters, from volumes and not from
    // samples. Master reads 1.0 * 0.5 * 0.8 = 0.4, with the play volume of 2.0 counting as 1.0.
    EXPECT_FLOAT_EQ(engine.GetBusPeak(1), 1.0f);
    EXPECT_FLOAT_EQ(engine.GetBusPeak(0), 0.4f);
    EXPECT_EQ(engine.GetBusPeak(2), 0.0f);

    ASSERT_NE(engine.Play(clip, FlatParams(AudioBus::Master, 1.0f)), 0u);
    // A sound played directly on Master shows its own volume, without the 0.8 master volume.
    EXPECT_FLOAT_EQ(engine.GetBusPeak(0), 1.0f);
    int calls = 0;
    while (engine.GetBusPeak(0) > 0.0f && calls < 1000) {
        engine.Update(1.0f / 60.0f);
        ++calls;
    }
    // 93 steps of 1/60 s are about 1.55 s from full scale to exactly zero. A change to the decay
    // or to its cutoff shifts this count; the cap of 1000 only keeps a meter that never reaches
    // zero from hanging the test.
    EXPECT_EQ(calls, 93);
    engine.Update(0.0f);
    // A failed start leaves the meters alone.
    EXPECT_EQ(engine.Play(engine.LoadClip({folder / "none.wav", false}), FlatParams(AudioBus::SFX)), 0u);
    // SFX also started at 1.0 and has decayed through the same updates, so a nonzero reading here
    // would come from the failed Play.
    EXPECT_EQ(engine.GetBusPeak(1), 0.0f);
}

}  // namespace
}  // namespace zorv::audio
