/*
 * Steps a MusicPlayer by hand-fed times and reads back its tracks, events and log, without
 * creating an audio engine. Fades and event expiry advance when Update is called, so each expected
 * value follows from the steps before it and the order of calls matters.
 */
#include "audio/MusicPlayer.h"

#include <gtest/gtest.h>

#include "tests/core/CapturedLog.h"

namespace zorv::audio {
namespace {

TEST(MusicPlayer, PlayLogsAndLeavesVolumesFadesAreLinearAndStopAtTheTarget) {
    test::CapturedLog log;
    MusicPlayer player;
    EXPECT_EQ(player.AddTrack("a.ogg", 7), 0u);
    EXPECT_EQ(player.AddTrack("b.ogg", 8), 1u);
    // Index 3 names neither added track; the number is logged and stored as given.
    player.Play(3, 2.0f);
    EXPECT_EQ(log.Count("Music: playing track 3 (crossfade 2s)"), 1u);
    EXPECT_EQ(log.Lines().back().category, "Audio");
    EXPECT_EQ(player.GetCurrentTrack(), 3);
    EXPECT_EQ(player.Tracks()[0].volume, 1.0f);

    player.SetTrackActive(0, false, 0.5f);
    for (int i = 0; i < 4; ++i) player.Update(0.5f);
    EXPECT_EQ(player.Tracks()[0].volume, 0.0f);  // 1 -> 0 at 0.5 per second in 2 s
    EXPECT_FLOAT_EQ(player.GetCrossfadeElapsed(), 2.0f);
    player.Update(0.5f);
    EXPECT_FLOAT_EQ(player.GetCrossfadeElapsed(), 2.0f);  // stops once past the duration

    player.SetTrackActive(0, true, 2.0f);
    for (int i = 0; i < 5; ++i) player.Update(0.1f);
    EXPECT_FLOAT_EQ(player.Tracks()[0].volume, 1.0f);
    // A sixth step of 0.1 s x 2 would reach 1.2 without the limit.
    player.Update(0.1f);
    EXPECT_EQ(player.Tracks()[0].volume, 1.0f);  // does not pass the target
    EXPECT_TRUE(player.Tracks()[0].active);

    player.SetTrackActive(2, true, 1.0f);  // out of range: nothing
    // A zero duration has no finite rate, so 100 per second is used; 4 s gives 1 / 4 = 0.25.
    player.FadeOutAll(0.0f);
    EXPECT_EQ(player.Tracks()[1].fadeRate, 100.0f);
    player.FadeOutAll(4.0f);
    EXPECT_EQ(player.Tracks()[1].fadeRate, 0.25f);
    EXPECT_EQ(player.Tracks()[1].targetVolume, 0.0f);
    EXPECT_TRUE(player.Tracks()[0].active);
}

TEST(MusicPlayer, EventsLeaveWhenDueAndVolumeIsClamped) {
    MusicPlayer player;
    player.AddEvent(1, 0.5f, 1.0f);
    player.AddEvent(2, 0.0f, 5.0f);
    player.Update(0.4f);
    player.Update(0.4f);
    // At 0.8 s event 1 is past its 0.5 but not its 1.0; at 1.2 s it goes.
    EXPECT_EQ(player.Events().size(), 2u);
    player.Update(0.4f);
    ASSERT_EQ(player.Events().size(), 1u);
    EXPECT_EQ(player.Events()[0].id, 2);
    EXPECT_EQ(player.SetVolume(1.7f), 1.0f);
    EXPECT_EQ(player.SetVolume(-1.0f), 0.0f);
}

}  // namespace
}  // namespace zorv::audio
