// The driver's-seat loops through a real audio engine without a device:
// engine pitch from speed, screech only when sliding fast, and the radio's
// restarts on a new station, "off" and a new car.

#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

#include "audio/AudioEngine.h"
#include "game/pellmoor/PellmoorCarAudio.h"

namespace zorv::game::test {
namespace {

class PellmoorCarAudioFixture : public ::testing::Test {
protected:
    void SetUp() override {
        audio::AudioEngineConfig config;
        config.noDevice = true;
        ASSERT_TRUE(sound.Initialize(config));
    }
    void TearDown() override {
        loops.StopAll(&sound);
        sound.Shutdown();
    }
    void Step(const glm::vec3& velocity, bool handbrake = false, bool driving = true) {
        CarAudioFrame frame;
        frame.driving = driving;
        frame.velocity = velocity;
        frame.handbrake = handbrake;
        StepCarLoops(sound, loops, sounds, radio, frame);
    }
    const LoopSlot& Slot(SoundLoop loop) const { return loops.Get(loop); }

    audio::AudioEngine sound;
    SoundLoops loops;
    SoundBank sounds;
    RadioState radio;
};

TEST_F(PellmoorCarAudioFixture, EnginePitchFollowsSpeedAndTyresScreechOnlyWhenSlidingFast) {
    const struct {
        float speed;
        bool handbrake;
        float pitch, volume;
        bool screech;
    } steps[] = {
        {0.0f, false, 0.55f, 0.22f, false},  {15.0f, false, 1.4f, 0.36f, false}, {30.0f, false, 2.25f, 0.5f, false},
        {40.0f, false, 2.25f, 0.5f, false},  {4.0f, true, 0.7766667f, 0.2573333f, false},
        {30.0f, true, 2.25f, 0.5f, true},
    };
    for (const auto& s : steps) {
        Step({0.0f, 0.0f, s.speed}, s.handbrake);
        EXPECT_TRUE(Slot(SoundLoop::Engine).playing) << s.speed;
        EXPECT_FLOAT_EQ(Slot(SoundLoop::Engine).pitch, s.pitch) << s.speed;
        EXPECT_FLOAT_EQ(Slot(SoundLoop::Engine).volume, s.volume) << s.speed;
        EXPECT_EQ(Slot(SoundLoop::Screech).playing, s.screech) << s.speed;
    }
    // The screech starts at 0.45, then follows the slide: 0.3 + 30/60 with no sideways motion.
    EXPECT_FLOAT_EQ(Slot(SoundLoop::Screech).volume, 0.45f);
    Step({0.0f, 0.0f, 30.0f}, true);
    EXPECT_FLOAT_EQ(Slot(SoundLoop::Screech).volume, 0.7f);
    Step({0.0f, 0.0f, 30.0f}, false);
    EXPECT_FALSE(Slot(SoundLoop::Screech).playing);
    EXPECT_EQ(sound.GetActiveSoundCount(), loops.GetPlayingCount());
}

TEST_F(PellmoorCarAudioFixture, TheRadioRestartsOnANewStationTurnsOffAndRestartsInTheNextCar) {
    Step({});
    ASSERT_TRUE(Slot(SoundLoop::Radio).playing);
    EXPECT_EQ(radio.started, 0);
    EXPECT_FLOAT_EQ(Slot(SoundLoop::Radio).volume, 0.28f);
    const uint32_t first = Slot(SoundLoop::Radio).handle;
    Step({});
    EXPECT_EQ(Slot(SoundLoop::Radio).handle, first);  // the same station keeps playing

    radio.station = 1;
    Step({});
    EXPECT_NE(Slot(SoundLoop::Radio).handle, first);
    EXPECT_FALSE(sound.IsSoundPlaying(first));
    EXPECT_EQ(radio.started, 1);

    radio.station = 3;  // "RADIO OFF"
    Step({});
    EXPECT_FALSE(Slot(SoundLoop::Radio).playing);
    EXPECT_EQ(radio.started, -1);

    radio.station = 1;
    Step({});
    const uint32_t rock = Slot(SoundLoop::Radio).handle;
    Step({}, false, false);  // out of the car
    for (SoundLoop loop : {SoundLoop::Engine, SoundLoop::Screech, SoundLoop::Radio})
        EXPECT_FALSE(Slot(loop).playing) << static_cast<int>(loop);
    EXPECT_EQ(radio.started, -2);
    EXPECT_EQ(sound.GetActiveSoundCount(), 0u);
    Step({});  // back in: the current station again, from its start
    EXPECT_TRUE(Slot(SoundLoop::Radio).playing);
    EXPECT_NE(Slot(SoundLoop::Radio).handle, rock);
    EXPECT_EQ(radio.started, 1);
    // All three stations were built at the first tune-in, with the car sounds.
    EXPECT_EQ(sounds.GetGeneratedCount(), 6u);
}

}  // namespace
}  // namespace zorv::game::test
