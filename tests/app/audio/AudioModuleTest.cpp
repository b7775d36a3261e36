// The engine's audio module without a device: start-up, the audio.* console
// variables reaching the buses, the per-frame work and shutdown.

#include <gtest/gtest.h>

#include "app/engine/AppConsoleVariables.h"
#include "app/audio/AudioModule.h"
#include "app/engine/Engine.h"
#include "audio/AudioEngine.h"
#include "audio/AudioGraph.h"
#include "audio/AudioNodes.h"
#include "audio/MusicPlayer.h"
#include "tests/core/CapturedLog.h"
#include "tests/core/TempFolder.h"

namespace {

using zorv::app::AudioModule;
using zorv::app::Engine;
namespace audio = zorv::audio;

class EngineAudio : public ::testing::Test {
protected:
    void SetUp() override { engine.SetModeForTesting(true, false, dir.Path().string()); }
    void TearDown() override {
        module.Stop(engine);
        zorv::app::CVarAudioMaster.Set(1.0f);
        zorv::app::CVarAudioMusic.Set(1.0f);
        zorv::app::CVarAudioEffects.Set(1.0f);
    }

    zorv::test::CapturedLog log;
    zorv::test::TempFolder dir{"audio_module"};
    Engine engine;
    AudioModule module;
};

TEST_F(EngineAudio, HeadlessStartsWithoutADeviceAndAppliesTheVolumeVariables) {
    zorv::app::CVarAudioMusic.Set(0.25f);  // differs from 1 before start: applied at start
    ASSERT_TRUE(module.Start(engine));
    audio::AudioEngine* audioEngine = module.GetAudioEngine();
    ASSERT_NE(audioEngine, nullptr);
    ASSERT_TRUE(audioEngine->IsInitialized());
    EXPECT_TRUE(log.Has("AudioEngine initialized (sampleRate=44100, channels=2, noDevice=true)"));
    EXPECT_TRUE(log.Has("Audio graph attached to engine"));
    EXPECT_EQ(audioEngine->GetBusVolume(static_cast<uint8_t>(audio::AudioBus::Music)), 0.25f);
    EXPECT_EQ(audioEngine->GetMasterVolume(), 1.0f);

    zorv::app::CVarAudioMaster.Set(0.5f);
    zorv::app::CVarAudioEffects.Set(0.75f);
    module.Frame(engine, 1.0 / 60.0);
    EXPECT_EQ(audioEngine->GetMasterVolume(), 0.5f);
    EXPECT_EQ(audioEngine->GetBusVolume(static_cast<uint8_t>(audio::AudioBus::SFX)), 0.75f);

    // The frame renders the attached graph's block and advances the music.
    auto oscillator = std::make_unique<audio::OscillatorNode>();
    oscillator->waveform = 1;
    module.GetAudioGraph()->outputIndex = static_cast<int32_t>(module.GetAudioGraph()->AddNode(std::move(oscillator)));
    const uint32_t track = module.GetMusicPlayer()->AddTrack("Music/Theme.ogg", 1);
    module.GetMusicPlayer()->SetTrackActive(track, false, 6.0f);
    module.Frame(engine, 0.1);
    ASSERT_EQ(audioEngine->GetGraphBlock().size(), 512u);
    EXPECT_EQ(audioEngine->GetGraphBlock()[0], 1.0f);
    EXPECT_NEAR(module.GetMusicPlayer()->Tracks()[0].volume, 0.4f, 1e-5f);

    module.SetSuspended(true);
    EXPECT_TRUE(log.Has("AudioEngine::SetSuspended(true) failed"));
    module.Stop(engine);
    EXPECT_TRUE(log.Has("AudioEngine shut down"));
    EXPECT_EQ(module.GetAudioEngine(), nullptr);
    module.Frame(engine, 0.1);  // stopped: nothing to run
}

// Engine::PlaySound plays by name on the engine's own audio; without a
// device the frame still pulls the mix, so a one-shot finishes and is reclaimed.
TEST(EnginePlaySound, PlaysByNameAndASilentEngineStillFinishesTheSound) {
    zorv::test::CapturedLog log;
    zorv::test::TempFolder dir{"engine_play_sound"};
    Engine engine;
    engine.SetModeForTesting(true, false, dir.Path().string());
    engine.PlaySound(dir / "Tone.zorvmeta", 1.0f);  // before audio starts: nothing, no crash
    ASSERT_TRUE(engine.Find<zorv::app::AudioModule>()->Start(engine));
    audio::AudioEngine* audioEngine = engine.Find<zorv::app::AudioModule>()->GetAudioEngine();
    ASSERT_TRUE(engine.Find<zorv::app::AudioModule>()->IsSilent());
    zorv::test::WriteTextFile(dir / "Tone.zorvmeta",
                              R"({"outputID":1,"nextID":3,"nodes":[{"id":1,"type":0,"inA":2},{"id":2,"type":1,"b":0.5}]})");
    engine.PlaySound("", 1.0f);
    EXPECT_EQ(audioEngine->GetActiveSoundCount(), 0u);
    engine.PlaySound(dir / "Tone.zorvmeta", 0.8f);
    engine.PlaySound(dir / "Tone.zorvmeta", 0.8f, glm::vec3(3.0f, 0.0f, 0.0f));
    EXPECT_EQ(audioEngine->GetActiveSoundCount(), 2u);
    // The synth renders one second: four quarter-second frames and one more to reclaim.
    for (int i = 0; i < 5; ++i) engine.Find<zorv::app::AudioModule>()->Frame(engine, 0.25);
    EXPECT_EQ(audioEngine->GetActiveSoundCount(), 0u);
    engine.Find<zorv::app::AudioModule>()->Stop(engine);
}

}  // namespace
