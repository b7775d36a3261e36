// The city game's sound through a real audio engine without a device: which
// loops run while playing and how loud, the siren on police cars, the radio
// button, thunder only out of rain, footsteps, and a game without sound.

#include <cmath>
#include <initializer_list>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "audio/AudioEngine.h"
#include "effects/WeatherSystem.h"
#include "game/pellmoor/PellmoorSlice.h"
#include "gameplay/CameraManager.h"
#include "physics/PhysicsWorld.h"
#include "platform/Input.h"
#include "screens/HUDScreen.h"
#include "screens/ScreenManager.h"
#include "tests/core/CapturedLog.h"
#include "tests/core/TempFolder.h"
#include "tests/physics/PhysicsTestSupport.h"
#include "world/Transform.h"
#include "world/World.h"

namespace zorv::game::test {
namespace {

using platform::KeyCode;

// Runs the whole city game with real physics, weather and sound, and reads back the loops and the
// engine's count of active sounds. SetUp fills the context but creates no game, so a test can
// still change the context before Start builds the game from it and enters play. Frames then
// drives keyboard input and game updates together, one fixed step at a time. Since one-shots never
// finish here, the tests count them as the difference between two moments, and the loops are
// followed through their slots.
class PellmoorAudioFixture : public ::testing::Test {
protected:
    static constexpr float kStep = 1.0f / 60.0f;

    void SetUp() override {
        ASSERT_TRUE(physics.Initialize(physics::PhysicsWorldSettings{}));
        physics.AddBody(zorv::test::BoxBody(motion_type::Static, {60.0f, 1.0f, 60.0f}, 1.0f, 5), {0.0f, -1.0f, 0.0f},
                        zorv::test::kIdentity);
        // Without a device nothing mixes the sounds, which is why a started one-shot stays
        // countable for the rest of the test.
        audio::AudioEngineConfig config;
        config.noDevice = true;
        ASSERT_TRUE(sound.Initialize(config));
        context.world = &world;
        context.physicsWorld = &physics;
        context.cameras = &cameras;
        context.weather = &weather;
        context.audio = &sound;
        context.savedDir = saved.Path().string();
        context.crowdOverride = "40";
    }
    void TearDown() override {
        // A test that has already shut its game down resets the pointer, and then there is nothing
        // left to update or stop here.
        if (game) {
            // One frame without keys releases whatever the test held, so the next test does not
            // begin with a key down.
            Frames({}, 1);  // the input state is process-wide
            game->Shutdown();
        }
        // The engine goes last because the game's Shutdown stops its loops through it.
        sound.Shutdown();
    }
    // The context must be complete by now: anything set on it later, such as the screens or
    // another audio engine, comes after Initialize has run.
    void Start() {
        game = std::make_unique<PellmoorSlice>();
        ASSERT_TRUE(game->Initialize(context));
        game->SetPhase(GamePhase::Playing);
    }
    void Frames(std::initializer_list<KeyCode> keys, int count) {
        platform::Input& input = platform::Input::Instance();
        for (int i = 0; i < count; ++i) {
            input.BeginFrame();
            // Each frame states the whole keyboard: everything is released, then the listed keys
            // go down before EndFrame. A key listed over several frames therefore reads as held,
            // and a new press needs a frame without it in between.
            for (int k = 1; k < platform::kKeyCodeCount; ++k) input.SetKeyDown(static_cast<KeyCode>(k), false);
            for (KeyCode key : keys) input.SetKeyDown(key, true);
            input.EndFrame();
            game->Update(kStep);
        }
    }
    const LoopSlot& Slot(SoundLoop loop) const { return game->GetSoundLoops().Get(loop); }
    glm::vec3 PlayerAt() { return world.GetComponent<Transform>(game->GetPlayer()).position; }
    // Sounds the engine holds beyond the game's loops: the one-shots, which never finish without a mix.
    // The cash pickup at the start point chimes and notifies every 20 s while the player stands on it.
    void OffTheStartPickup() {
        // The character is moved in the physics world, not by writing the entity's Transform.
        physics.SetCharacterPosition(static_cast<uint32_t>(game->GetPlayerCharacter()), {0.0f, 0.95f, 6.0f});
    }
    // The subtraction is unsigned and counts on each playing loop holding one engine sound; a loop
    // marked as playing without one would make the result too small or wrap it.
    size_t OneShots() const { return sound.GetActiveSoundCount() - game->GetSoundLoops().GetPlayingCount(); }
    // Distance on the ground plane; height differences are ignored.
    static float Flat(const glm::vec3& a, const glm::vec3& b) { return std::hypot(a.x - b.x, a.z - b.z); }

    zorv::test::CapturedLog log;
    core::World world;
    physics::PhysicsWorld physics;
    gameplay::CameraManager cameras;
    rhi::WeatherSystem weather;
    audio::AudioEngine sound;
    // Outlives the game: its Shutdown takes the menus off the stack.
    screens::ScreenManager manager;
    zorv::test::TempFolder saved{"pellmoor_audio_saved"};
    GameContext context;
    // Declared last and so destroyed first, while the world, the physics and the engine that the
    // context points to still exist.
    std::unique_ptr<PellmoorSlice> game;
};

TEST_F(PellmoorAudioFixture, PlayingOnFootRunsTheCityTrafficCrowdAndWeatherLoopsAtTheirLevels) {
    Start();
    // Start has already entered play, but no update has run yet, so going back to the title here
    // shows that sounds are generated during play and not by Initialize.
    game->SetPhase(GamePhase::Title);
    Frames({}, 3);  // the title screen is silent
    EXPECT_EQ(game->GetSoundLoops().GetPlayingCount(), 0u);
    EXPECT_EQ(game->GetSounds().GetGeneratedCount(), 0u);
    game->SetPhase(GamePhase::Playing);
    Frames({}, 30);  // the player lands on the floor with one footstep

    // The expected levels are worked out from the entities themselves: traffic cars within 45 m
    // and pedestrians within 35 m of the player. The counts go through the same mix functions as
    // the game's, so the test checks the counting and not the curves.
    int32_t traffic = 0;
    for (EntityID car : game->GetCars())
        if (world.HasComponent<TrafficDriverComponent>(car) &&
            Flat(world.GetComponent<Transform>(car).position, PlayerAt()) <= 45.0f)
            ++traffic;
    int32_t crowd = 0;
    for (EntityID ped : game->GetPedestrians()) {
        const PedestrianComponent& p = world.GetComponent<PedestrianComponent>(ped);
        // Pedestrians are placed by their crowd agent, so the distance is taken from there and not
        // from a Transform.
        if (Flat(game->GetCrowd().GetAgentPosition(p.agent), PlayerAt()) <= 35.0f) ++crowd;
    }
    // With nobody near, the crowd checks below would have nothing to hear, so the test ends here
    // instead of failing further down for another reason.
    ASSERT_GT(crowd, 0) << "the city spawns its crowd within earshot";

    // The weather loops run even in clear weather, at volume 0, so playing and audible are
    // separate things to check.
    for (SoundLoop loop : {SoundLoop::City, SoundLoop::Traffic, SoundLoop::Crowd, SoundLoop::Rain, SoundLoop::Snow,
                           SoundLoop::Wind}) {
        EXPECT_TRUE(Slot(loop).playing) << static_cast<int>(loop);
        EXPECT_NE(Slot(loop).handle, 0u) << static_cast<int>(loop);
    }
    // These need a police car or a car driven by the player, and there is neither.
    for (SoundLoop loop : {SoundLoop::Siren, SoundLoop::Engine, SoundLoop::Screech, SoundLoop::Radio})
        EXPECT_FALSE(Slot(loop).playing) << static_cast<int>(loop);
    EXPECT_FLOAT_EQ(Slot(SoundLoop::City).volume, 0.1f);
    EXPECT_FLOAT_EQ(Slot(SoundLoop::Traffic).volume, TrafficHumVolume(traffic));
    EXPECT_FLOAT_EQ(Slot(SoundLoop::Crowd).volume, CrowdMurmurVolume(crowd, false));
    EXPECT_FLOAT_EQ(Slot(SoundLoop::Rain).volume, 0.0f);  // clear sky: started, silent
    for (int loop = 0; loop < static_cast<int>(SoundLoop::Count); ++loop) {
        const LoopSlot& slot = Slot(static_cast<SoundLoop>(loop));
        if (slot.playing) EXPECT_TRUE(sound.IsSoundPlaying(slot.handle)) << loop;
    }
    // Nothing for cars, the radio or sirens was made.
    for (GameSound unused : {GameSound::EngineLoop, GameSound::RadioWave, GameSound::Siren, GameSound::Gunshot})
        EXPECT_TRUE(game->GetSounds().Get(unused).empty()) << static_cast<int>(unused);
    const size_t active = sound.GetActiveSoundCount();
    const uint32_t made = game->GetSounds().GetGeneratedCount();

    Frames({}, 5);  // started and made once, not again
    EXPECT_EQ(sound.GetActiveSoundCount(), active);
    EXPECT_EQ(game->GetSounds().GetGeneratedCount(), made);

    // Knocked down or removed pedestrians are not heard.
    for (EntityID ped : game->GetPedestrians()) {
        PedestrianComponent& fallen = world.GetComponent<PedestrianComponent>(ped);
        fallen.state = 2;
        fallen.knockTime = 3.0f;  // lying, not yet replaced
    }
    Frames({}, 1);
    EXPECT_FALSE(Slot(SoundLoop::Crowd).playing);
    // Exactly one sound fewer: the crowd loop was really stopped in the engine, not just turned
    // down.
    EXPECT_EQ(sound.GetActiveSoundCount(), active - 1);

    // Taken before Shutdown, while the loops are still counted; afterwards the one-shots must be
    // all the engine has left.
    const size_t oneShots = OneShots();
    game->Shutdown();  // stops every loop
    EXPECT_EQ(game->GetSoundLoops().GetPlayingCount(), 0u);
    EXPECT_EQ(sound.GetActiveSoundCount(), oneShots);
    // Leaves TearDown no game to update or shut down a second time.
    game.reset();
}

TEST_F(PellmoorAudioFixture, APoliceCarSoundsTheSirenByDistanceUntilItIsGone) {
    Start();
    Frames({}, 1);
    EXPECT_FALSE(Slot(SoundLoop::Siren).playing);
    const EntityID cruiser = game->GetCars().back();
    // The component alone makes this ordinary car a police car for the siren.
    world.AddComponent(cruiser, PoliceDriverComponent{});
    // The volumes follow 0.35 * (1 - distance / 65): 13 m gives 0.35 * 0.8 = 0.28. At 90 m the
    // volume is 0, yet the loop keeps playing, since only the lack of a police car stops it.
    const struct {
        float distance;
        float volume;
    } cases[] = {{13.0f, 0.28f}, {32.5f, 0.175f}, {90.0f, 0.0f}};
    for (const auto& c : cases) {
        const glm::vec3 p = PlayerAt();
        // 0.6 and 0.8 are the sides of a right triangle with hypotenuse 1, so the ground distance
        // is exactly the wanted one: 13 m becomes 7.8 and 10.4.
        world.GetComponent<Transform>(cruiser).position = {p.x + c.distance * 0.6f, 1.0f, p.z + c.distance * 0.8f};
        Frames({}, 1);
        EXPECT_TRUE(Slot(SoundLoop::Siren).playing) << c.distance;
        EXPECT_NEAR(Slot(SoundLoop::Siren).volume, c.volume, 1e-4f) << c.distance;
    }
    const size_t playing = sound.GetActiveSoundCount();
    world.RemoveComponent<PoliceDriverComponent>(cruiser);
    Frames({}, 1);
    EXPECT_FALSE(Slot(SoundLoop::Siren).playing);
    // A stopped slot also gives up its handle, so it cannot refer to a sound that has ended.
    EXPECT_EQ(Slot(SoundLoop::Siren).handle, 0u);
    EXPECT_EQ(sound.GetActiveSoundCount(), playing - 1);
}

TEST_F(PellmoorAudioFixture, TheRadioButtonCyclesStationsOnFootWithTheirNames) {
    // The manager takes ownership of the HUD, so the test fetches it back by id further down.
    manager.Register(std::make_unique<screens::HUDScreen>());
    context.screens = &manager;
    Start();
    // Standing on the pickup would add its own notifications to the four counted below.
    OffTheStartPickup();
    const int32_t expected[] = {1, 2, 3, 0};
    for (int32_t station : expected) {
        Frames({KeyCode::R}, 3);  // held: one press
        // The frame without R ends the press; without it the next round would still be the same
        // held key.
        Frames({}, 1);
        EXPECT_EQ(game->GetRadioStation(), station);
    }
    auto* hud = dynamic_cast<screens::HUDScreen*>(manager.GetScreen(screens::kHudScreenId));
    ASSERT_NE(hud, nullptr);
    // One notification for each press, switching off included.
    EXPECT_EQ(hud->GetNotificationCount(), 4u);
    EXPECT_FALSE(Slot(SoundLoop::Radio).playing);  // no car, no radio
    EXPECT_TRUE(game->GetSounds().Get(GameSound::RadioWave).empty());
}

TEST_F(PellmoorAudioFixture, SnowNeverThundersButAStormFlashesAndThunders) {
    Start();
    OffTheStartPickup();
    weather.ApplyPreset(rhi::WeatherKind::Snow);
    // 2400 steps of 1/60 s are 40 s of snowfall. The checks are fatal so that a failure stops at
    // its first frame instead of repeating for thousands.
    for (int i = 0; i < 40 * 60; ++i) {
        Frames({}, 1);
        ASSERT_EQ(game->GetLightningFlash(), 0.0f) << i;
        ASSERT_EQ(game->GetThunderDelay(), -1.0f) << i;
    }
    EXPECT_NEAR(game->GetSnowfallLevel(), 0.4f, 0.01f);
    EXPECT_EQ(game->GetRainLevel(), 0.0f);
    // The full snow volume of 0.35 scaled by the level of 0.4 gives 0.14.
    EXPECT_NEAR(Slot(SoundLoop::Snow).volume, 0.35f * 0.4f, 0.005f);

    weather.ApplyPreset(rhi::WeatherKind::Storm);
    bool flashed = false, thunderPending = false;
    int frame = 0;
    const size_t before = OneShots();
    // Rain passes 0.15 within a second; the first bolt follows 2 s later and its thunder at most 0.95 s after.
    for (; frame < 6 * 60 && OneShots() == before; ++frame) {
        Frames({}, 1);
        // The flash and the pending thunder are brief, so both are sampled every frame and
        // remembered. The loop ends with the first new one-shot, and its limit of 6 s leaves room
        // beyond the roughly 4 s described above.
        flashed = flashed || game->GetLightningFlash() > 0.9f;
        thunderPending = thunderPending || game->GetThunderDelay() > 0.0f;
    }
    EXPECT_TRUE(flashed);
    EXPECT_EQ(OneShots(), before + 1) << "one thunder clap after " << frame << " frames";
    EXPECT_TRUE(thunderPending);
    EXPECT_GT(game->GetRainLevel(), 0.15f);
}

TEST_F(PellmoorAudioFixture, WalkingPlaysFootstepsAndAJumpPlaysItsSoundAndALanding) {
    Start();
    // Half a second lets the player land, so the landing footstep falls before the count is taken.
    Frames({}, 30);
    ASSERT_TRUE(game->IsPlayerGrounded());
    size_t before = OneShots();
    // 60 steps make one second; a fourth footstep would come at 1.26 s.
    Frames({KeyCode::W}, 60);
    // The first step sounds at once, the next every 0.42 s: at 0, 0.42 and 0.84 s.
    EXPECT_EQ(OneShots() - before, 3u);
    Frames({}, 30);
    before = OneShots();
    Frames({KeyCode::Space}, 1);
    EXPECT_EQ(OneShots() - before, 1u);  // the jump
    // A second and a half covers the jump's rise and fall. The next count still starts from before
    // the jump, so 2 means the jump plus a single landing.
    Frames({}, 90);
    ASSERT_TRUE(game->IsPlayerGrounded());
    EXPECT_EQ(OneShots() - before, 2u);  // and one landing
    EXPECT_FALSE(game->GetSounds().Get(GameSound::Footstep).empty());
}

TEST_F(PellmoorAudioFixture, WithoutAnAudioEngineOrOneNotStartedTheGamePlaysSilently) {
    audio::AudioEngine notStarted;
    // The cast gives both list entries the same pointer type, which the braced list needs to be
    // deduced. The two cases are no engine at all and an engine that was never initialized.
    for (audio::AudioEngine* engine : {static_cast<audio::AudioEngine*>(nullptr), &notStarted}) {
        context.audio = engine;
        Start();
        weather.ApplyPreset(rhi::WeatherKind::Storm);
        world.AddComponent(game->GetCars().back(), PoliceDriverComponent{});
        Frames({}, 30);
        // R is pressed as well, and the station checked below must still be 0: without sound the
        // radio button changes nothing.
        Frames({KeyCode::W, KeyCode::R}, 40);
        Frames({KeyCode::Space}, 60);
        EXPECT_EQ(game->GetSounds().GetGeneratedCount(), 0u);
        EXPECT_EQ(game->GetSoundLoops().GetPlayingCount(), 0u);
        EXPECT_EQ(game->GetRadioStation(), 0);
        EXPECT_EQ(game->GetWindLevel(), 0.0f);
        // The sky still wets the streets: the rain level does not wait for a sound device.
        EXPECT_GT(game->GetRainLevel(), 0.5f);
        // Each round shuts its game down and clears the entities, so the second engine is tried
        // with a fresh game in an empty world.
        game->Shutdown();
        game.reset();
        (void)world.DestroyAllEntities();
    }
    // The fixture's own engine is running but was never handed to these games, so it must hold no
    // sounds.
    EXPECT_EQ(sound.GetActiveSoundCount(), 0u);
}

}  // namespace
}  // namespace zorv::game::test
