#include <vector>

#include <gtest/gtest.h>

#include "AudioTestSupport.h"

namespace zorv::audio {
namespace {

using test::OfflineConfig;
using test::RenderPeak;

TEST(AudioStream, RingTakesOneSecondPlaysWhatIsPushedAndSilenceWhenDry) {
    test::CapturedLog log;
    AudioEngine engine;
    EXPECT_EQ(engine.CreateStream(16000, 3, false), 0u);  // before Initialize
    ASSERT_TRUE(engine.Initialize(OfflineConfig()));
    EXPECT_EQ(engine.CreateStream(0, 3, false), 0u);
    const AudioStreamHandle stream = engine.CreateStream(16000, 3, false);
    ASSERT_EQ(stream, 1u);

    std::vector<float> samples(20000, 0.6f);
    EXPECT_EQ(engine.WriteStream(stream, samples.data(), 20000), 16000u);
    EXPECT_EQ(engine.GetStreamQueuedFrames(stream), 16000u);
    EXPECT_EQ(engine.WriteStream(stream, nullptr, 10), 0u);
    EXPECT_EQ(engine.WriteStream(stream, samples.data(), 0), 0u);
    EXPECT_EQ(engine.WriteStream(stream, samples.data(), 10), 0u);  // full

    // A tenth of a second at 44.1 kHz drains about 1760 of the 16 kHz frames, plus
    // what the resampler reads ahead.
    (void)RenderPeak(engine, 441);
    EXPECT_NEAR(RenderPeak(engine, 4410), 0.6f, 0.01f);
    const uint32_t queued = engine.GetStreamQueuedFrames(stream);
    EXPECT_LT(queued, 16000u - 1700u);
    EXPECT_GT(queued, 16000u - 2600u);

    (void)RenderPeak(engine, test::kTestRate);  // runs dry
    EXPECT_EQ(engine.GetStreamQueuedFrames(stream), 0u);
    EXPECT_EQ(RenderPeak(engine, 4410), 0.0f);
    // Writing again resumes output with no start call; volume is floored at 0.
    EXPECT_EQ(engine.WriteStream(stream, samples.data(), 8000), 8000u);
    (void)RenderPeak(engine, 441);
    EXPECT_NEAR(RenderPeak(engine, 4410), 0.6f, 0.01f);
    engine.SetStreamVolume(stream, -0.5f);
    (void)RenderPeak(engine, 1024);
    EXPECT_EQ(RenderPeak(engine, 1024), 0.0f);
    // Streams never raise the meters.
    EXPECT_EQ(engine.GetBusPeak(3), 0.0f);

    engine.DestroyStream(stream);
    engine.DestroyStream(stream);
    engine.DestroyStream(0);
    EXPECT_EQ(engine.GetStreamQueuedFrames(stream), 0u);
    EXPECT_EQ(engine.CreateStream(16000, 9, false), 2u);  // never reissued; bus 9 is Master
    engine.Shutdown();  // releases the live stream
}

}  // namespace
}  // namespace zorv::audio
