// The city game's synthesised sounds against properties worked out by hand:
// lengths, range, first samples from the noise convention, frequencies by zero
// crossings, seamless loops, onsets of delayed parts, and the fill-once bank.

#include <algorithm>
#include <cmath>
#include <cstddef>

#include <gtest/gtest.h>

#include "game/pellmoor/PellmoorSoundBank.h"
#include "game/pellmoor/PellmoorSoundSynth.h"

namespace zorv::game::test {
namespace {

// Sign changes, exact zeros skipped; with wrap the step from the last sample back to the first counts too.
int Crossings(const SoundBuffer& b, size_t from, size_t to, bool wrap) {
    int count = 0;
    float previous = 0.0f;
    bool have = false;
    for (size_t k = from; k < to; ++k) {
        const float x = b[k];
        if (x == 0.0f) continue;
        if (have && ((x > 0.0f) != (previous > 0.0f))) ++count;
        previous = x;
        have = true;
    }
    for (size_t k = from; wrap && have && k < to; ++k) {
        if (b[k] == 0.0f) continue;
        if ((b[k] > 0.0f) != (previous > 0.0f)) ++count;
        break;
    }
    return count;
}

float Peak(const SoundBuffer& b, size_t from, size_t to) {
    float peak = 0.0f;
    for (size_t i = from; i < to; ++i) peak = std::max(peak, std::fabs(b[i]));
    return peak;
}

TEST(PellmoorSoundSynth, EveryBufferHasItsLengthStaysInRangeAndIsTheSameEachTime) {
    const struct {
        GameSound sound;
        size_t samples;
    } cases[] = {
        {GameSound::CityAmbience, 88200}, {GameSound::TrafficHum, 88200},  {GameSound::EngineLoop, 4410},
        {GameSound::TyreScreech, 4410},   {GameSound::CarDoor, 9702},      {GameSound::CrowdMurmur, 22050},
        {GameSound::Scream, 15435},       {GameSound::Footstep, 3969},     {GameSound::Jump, 8820},
        {GameSound::Siren, 44100},        {GameSound::Chime, 35280},       {GameSound::Alert, 13230},
        {GameSound::Heartbeat, 17640},    {GameSound::Rain, 88200},        {GameSound::Thunder, 79380},
        {GameSound::Snow, 88200},         {GameSound::Wind, 88200},        {GameSound::RadioWave, 176400},
        {GameSound::RadioRock, 176400},   {GameSound::RadioJazz, 176400},  {GameSound::Gunshot, 7938},
        {GameSound::CarCrash, 9702},      {GameSound::BulletImpact, 5292}, {GameSound::WeaponSwitch, 6615},
        {GameSound::Explosion, 30870},    {GameSound::PickupChime, 22050},
    };
    static_assert(std::size(cases) == kGameSoundCount);
    for (const auto& c : cases) {
        const SoundBuffer b = SynthesizeSound(c.sound);
        const int id = static_cast<int>(c.sound);
        ASSERT_EQ(b.size(), c.samples) << id;
        bool inRange = true;
        for (float x : b) inRange = inRange && std::isfinite(x) && x >= -1.0f && x <= 1.0f;
        EXPECT_TRUE(inRange) << id;
        EXPECT_GT(Peak(b, 0, b.size()), 0.01f) << id << " is silent";
        EXPECT_TRUE(SynthesizeSound(c.sound) == b) << id << " differs between runs";
    }
    EXPECT_TRUE(SynthesizeSound(GameSound::Count).empty());
    EXPECT_FALSE(SynthesizeSound(GameSound::RadioWave) == SynthesizeSound(GameSound::RadioRock));
    EXPECT_FALSE(SynthesizeSound(GameSound::RadioRock) == SynthesizeSound(GameSound::RadioJazz));
}

TEST(PellmoorSoundSynth, FirstSamplesFollowTheNoiseAndSweepConventions) {
    // Seed 1898154684 advanced once gives n = -0.125396728515625; at t = 0 the footstep is 0.4 n clipped, x 0.7.
    EXPECT_FLOAT_EQ(SynthesizeSound(GameSound::Footstep)[0], static_cast<float>(0.28 * -0.125396728515625));
    // The gunshot's phase has advanced once (150 Hz at t = 0) before its first sample.
    EXPECT_NEAR(SynthesizeSound(GameSound::Gunshot)[0], 0.6907721816883504, 1e-6);
    // Pure tones start from silence.
    EXPECT_FLOAT_EQ(SynthesizeSound(GameSound::EngineLoop)[0], 0.0f);
    EXPECT_FLOAT_EQ(SynthesizeSound(GameSound::PickupChime)[0], 0.0f);
}

TEST(PellmoorSoundSynth, TonesHaveTheirFrequenciesAndLoopsJoinSeamlessly) {
    const SoundBuffer engine = SynthesizeSound(GameSound::EngineLoop);
    const SoundBuffer siren = SynthesizeSound(GameSound::Siren);
    const SoundBuffer chime = SynthesizeSound(GameSound::PickupChime);
    // Two crossings per period: 60 Hz over 0.1 s, the siren's 700 Hz mean over 1 s, the chime's 880 Hz for 0.12 s.
    EXPECT_EQ(Crossings(engine, 0, engine.size(), true), 12);
    EXPECT_EQ(Crossings(siren, 0, siren.size(), true), 1400);
    EXPECT_EQ(Crossings(chime, 0, 5292, false), 211);
    for (const SoundBuffer* loop : {&engine, &siren}) {
        float largest = 0.0f;
        for (size_t i = 0; i + 1 < loop->size(); ++i) largest = std::max(largest, std::fabs((*loop)[i + 1] - (*loop)[i]));
        EXPECT_LE(std::fabs(loop->front() - loop->back()), largest * 1.001f) << "jump at the loop point";
    }
    // The siren is clipped before its 0.5 gain: its 1.2 crest is cut flat at exactly 0.5.
    EXPECT_FLOAT_EQ(Peak(siren, 0, siren.size()), 0.5f);
}

TEST(PellmoorSoundSynth, DelayedPartsStartOnTheirSample) {
    // The switch's second click starts at 60 ms (sample 2646); by then the first has faded to its 0.3 e^-2.7 tone.
    const SoundBuffer click = SynthesizeSound(GameSound::WeaponSwitch);
    EXPECT_LT(Peak(click, 2600, 2646), 0.02f);
    EXPECT_GT(Peak(click, 2646, 2700), 0.1f);
    // The door's click starts at 45 ms, at sample 1985, over a thud whose noise has fallen to 0.13 of its start.
    const SoundBuffer door = SynthesizeSound(GameSound::CarDoor);
    EXPECT_GT(Peak(door, 1985, 2030), 2.0f * Peak(door, 1900, 1985));
    // Each radio chord starts every component at phase 0: the first sample of every second is silent.
    for (GameSound station : {GameSound::RadioWave, GameSound::RadioRock, GameSound::RadioJazz}) {
        const SoundBuffer radio = SynthesizeSound(station);
        for (size_t second = 0; second < 4; ++second) EXPECT_NEAR(radio[second * 44100], 0.0f, 1e-6f);
    }
    // Scream and jump rise and fall under a half-sine: silent at both ends, loud in the middle.
    for (GameSound shaped : {GameSound::Scream, GameSound::Jump}) {
        const SoundBuffer b = SynthesizeSound(shaped);
        EXPECT_LT(std::fabs(b.front()), 0.01f);
        EXPECT_LT(std::fabs(b.back()), 0.01f);
        EXPECT_GT(Peak(b, b.size() / 3, 2 * b.size() / 3), 0.2f);
    }
}

TEST(PellmoorSoundBank, FillsAGroupOnceAndLeavesTheOthersEmpty) {
    SoundBank bank;
    bank.Generate(SoundGroup::Combat);
    EXPECT_EQ(bank.GetGeneratedCount(), 4u);
    for (GameSound s : SoundBank::Members(SoundGroup::Combat)) EXPECT_TRUE(bank.Get(s) == SynthesizeSound(s));
    const float* first = bank.Get(GameSound::Gunshot).data();
    bank.Generate(SoundGroup::Combat);
    EXPECT_EQ(bank.GetGeneratedCount(), 4u);
    EXPECT_EQ(bank.Get(GameSound::Gunshot).data(), first);  // kept, not rebuilt
    EXPECT_TRUE(bank.Get(GameSound::Explosion).empty());
    EXPECT_TRUE(bank.Get(GameSound::Siren).empty());

    // Every sound belongs to exactly one group.
    int owners[kGameSoundCount] = {};
    for (int g = 0; g < static_cast<int>(SoundGroup::Count); ++g)
        for (GameSound s : SoundBank::Members(static_cast<SoundGroup>(g))) ++owners[static_cast<size_t>(s)];
    for (size_t s = 0; s < kGameSoundCount; ++s) EXPECT_EQ(owners[s], 1) << s;
}

}  // namespace
}  // namespace zorv::game::test
