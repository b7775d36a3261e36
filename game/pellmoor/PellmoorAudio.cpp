// The city game's sound each step: one-shots, the generators, and the loop
// managers for ambience, the player's car, the crowd, sirens and the weather.
// Without an initialised audio engine nothing is generated, started or updated.

#include <cmath>
#include <limits>

#include "audio/AudioEngine.h"
#include "effects/WeatherSystem.h"
#include "game/pellmoor/PellmoorSlice.h"
#include "physics/PhysicsWorld.h"
#include "platform/Input.h"
#include "screens/HUDScreen.h"
#include "screens/ScreenManager.h"
#include "world/Components.h"
#include "world/Transform.h"
#include "world/World.h"

namespace zorv::game {
namespace {

// Has to hold before a Transform is read from a stored entity, which may have been destroyed since
// it was kept.
bool AliveWithTransform(const core::World& world, EntityID e) {
    return e.IsValid() && world.IsAlive(e) && world.HasComponent<Transform>(e);
}

// Height is ignored, so a car on a level above counts as being as near as one alongside.
float HorizontalDistance(const glm::vec3& a, const glm::vec3& b) { return std::hypot(a.x - b.x, a.z - b.z); }

// The cast gives null both for a missing screen and for one of another type, and the message is
// then dropped.
void ShowHudMessage(screens::ScreenManager* manager, const char* text, float seconds) {
    if (!manager) return;
    if (auto* hud = dynamic_cast<screens::HUDScreen*>(manager->GetScreen(screens::kHudScreenId)))
        hud->ShowNotification(text, seconds);
}

}  // namespace

// The update methods test this first and only then dereference the audio pointer.
bool PellmoorSlice::AudioReady() const { return m_context.audio && m_context.audio->IsInitialized(); }

void PellmoorSlice::PlaySound(const SoundBuffer& buffer, float volume, float pitch) {
    // Written as a negated comparison so that a NaN volume is refused along with those of 0.02 or
    // less.
    if (!AudioReady() || buffer.empty() || !(volume > 0.02f)) return;
    audio::AudioPlayParams params;
    params.bus = static_cast<uint8_t>(audio::AudioBus::SFX);
    params.volume = std::min(volume, 1.0f);
    params.pitch = pitch;
    params.minDistance = 1.0f;
    params.maxDistance = 100.0f;
    params.looping = false;
    (void)m_context.audio->PlayBuffer(buffer.data(), static_cast<uint32_t>(buffer.size()), kGameSoundRate, params);
}

// Looks through the groups for the one that holds the sound and has that whole group generated, so
// a caller needn't know the grouping. Without audio the buffer comes back as it is, and PlaySound
// turns down an empty one.
const SoundBuffer& PellmoorSlice::SoundFor(GameSound sound) {
    if (AudioReady()) {
        for (size_t g = 0; g < static_cast<size_t>(SoundGroup::Count); ++g) {
            const auto group = static_cast<SoundGroup>(g);
            for (const GameSound member : SoundBank::Members(group))
                if (member == sound) m_sounds.Generate(group);
        }
    }
    return m_sounds.Get(sound);
}

void PellmoorSlice::GenerateAmbienceSounds() { m_sounds.Generate(SoundGroup::Ambience); }
void PellmoorSlice::GenerateCrowdSounds() { m_sounds.Generate(SoundGroup::Crowd); }
void PellmoorSlice::GenerateStepSounds() { m_sounds.Generate(SoundGroup::Steps); }
void PellmoorSlice::GenerateSirenSound() { m_sounds.Generate(SoundGroup::Siren); }
void PellmoorSlice::GenerateWeatherSounds() { m_sounds.Generate(SoundGroup::Weather); }

// The listener is the car while driving and the player otherwise. On false the position is left
// untouched, which the siren update relies on for its fallback to the origin.
bool PellmoorSlice::ListenerPosition(glm::vec3& position) const {
    const core::World* world = m_context.world;
    const EntityID listener = m_inCar ? m_currentCar : m_player;
    if (!world || !AliveWithTransform(*world, listener)) return false;
    position = world->GetComponent<Transform>(listener).position;
    return true;
}

void PellmoorSlice::PlayFootsteps(float horizontalSpeed, bool sprinting, float dt) {
    // The buffers are made before the first step too, not only on the first jump.
    if (AudioReady()) GenerateStepSounds();
    const SoundBuffer& step = m_sounds.Get(GameSound::Footstep);
    // Landing is the change from airborne to grounded. It plays the step lower and louder, then
    // holds the next stride back for 0.25 s so the two don't run together.
    if (m_grounded && !m_wasGrounded) {
        PlaySound(step, 0.5f, 0.8f);
        m_footstepTimer = 0.25f;
    } else if (m_grounded && m_wasGrounded && horizontalSpeed > 0.6f) {
        m_footstepTimer -= dt;
        if (m_footstepTimer <= 0.0f) {
            m_footToggle = !m_footToggle;
            PlaySound(step, 0.3f, m_footToggle ? 1.0f : 0.92f);
            // Roughly 3.6 steps a second when sprinting and 2.4 when walking; the alternating
            // pitch tells left from right.
            m_footstepTimer = sprinting ? 0.28f : 0.42f;
        }
    } else {
        // Standing still or being in the air clears the timer, so the first stride of the next
        // walk sounds at once.
        m_footstepTimer = 0.0f;
    }
}

void PellmoorSlice::UpdateAmbienceAudio(float) {
    if (!AudioReady()) return;
    audio::AudioEngine& audio = *m_context.audio;
    const core::World& world = *m_context.world;
    GenerateAmbienceSounds();

    bool driving = false;
    float speedKmh = 0.0f;
    if (m_inCar && m_currentCar.IsValid() && world.IsAlive(m_currentCar) &&
        world.HasComponent<CarComponent>(m_currentCar)) {
        driving = true;
        // The speed stays 0 without a physics body, while the car still counts as driven. 10 m/s
        // becomes 36 km/h.
        if (world.HasComponent<RigidBodyComponent>(m_currentCar)) {
            const uint32_t body = world.GetComponent<RigidBodyComponent>(m_currentCar).bodyId;
            if (body != kNoHandle32 && m_context.physicsWorld)
                speedKmh = glm::length(m_context.physicsWorld->GetLinearVelocity(body)) * 3.6f;
        }
    }
    // Started silent; the volume set on the next line decides how loud it is from the first step
    // on.
    m_loops.StartOnce(audio, SoundLoop::City, m_sounds.Get(GameSound::CityAmbience), 0.0f);
    m_loops.SetVolume(audio, SoundLoop::City, CityAmbienceVolume(driving, speedKmh));

    m_loops.StartOnce(audio, SoundLoop::Traffic, m_sounds.Get(GameSound::TrafficHum), 0.0f);
    int32_t nearby = 0;
    glm::vec3 listener{0.0f};
    // With no listener the count stays 0, and the hum gets the volume for an empty street.
    if (ListenerPosition(listener)) {
        for (EntityID car : m_cars) {
            if (!AliveWithTransform(world, car) || !world.HasComponent<TrafficDriverComponent>(car)) continue;
            if (HorizontalDistance(world.GetComponent<Transform>(car).position, listener) <= 45.0f) ++nearby;
        }
    }
    m_loops.SetVolume(audio, SoundLoop::Traffic, TrafficHumVolume(nearby));
}

void PellmoorSlice::UpdateCarAudio(float) {
    if (!AudioReady()) return;
    const core::World& world = *m_context.world;
    const platform::Input& input = platform::Input::Instance();
    // Handled before the check for a car, so the station can be changed on foot too. After the
    // last choice it wraps round to 0.
    if (Pressed(Press::Radio)) {
        m_radio.station = (m_radio.station + 1) % kRadioChoices;
        ShowHudMessage(m_context.screens, RadioStationName(m_radio.station), 1.5f);
    }

    CarAudioFrame frame;
    uint32_t body = kNoHandle32;
    if (m_inCar && m_currentCar.IsValid() && world.IsAlive(m_currentCar) &&
        world.HasComponent<RigidBodyComponent>(m_currentCar))
        body = world.GetComponent<RigidBodyComponent>(m_currentCar).bodyId;
    // Stricter than the ambience: driving is reported only when there is a physics body to read
    // the motion from.
    if (body != kNoHandle32 && m_context.physicsWorld) {
        glm::vec3 position{0.0f};
        frame.driving = true;
        frame.velocity = m_context.physicsWorld->GetLinearVelocity(body);
        m_context.physicsWorld->GetBodyTransform(body, position, frame.rotation);
        // The action that makes the player jump on foot is the handbrake in a car.
        frame.handbrake = input.IsActionDown("Jump");
        frame.moveForward = input.GetAxis("MoveForward");
    }
    // Called on foot as well, with a default frame, so that the car loops learn that nobody is
    // driving.
    StepCarLoops(*m_context.audio, m_loops, m_sounds, m_radio, frame);
}

void PellmoorSlice::UpdateCrowdAudio(float dt) {
    if (!AudioReady()) return;
    audio::AudioEngine& audio = *m_context.audio;
    const core::World& world = *m_context.world;
    // Runs down ahead of the early return below, so the cooldown also passes while nobody is near.
    if (m_screamCooldown > 0.0f) m_screamCooldown -= dt;

    int32_t nearby = 0;
    glm::vec3 listener{0.0f};
    if (ListenerPosition(listener)) {
        for (EntityID ped : m_pedestrians) {
            if (!ped.IsValid() || !world.IsAlive(ped) || !world.HasComponent<PedestrianComponent>(ped)) continue;
            const PedestrianComponent& p = world.GetComponent<PedestrianComponent>(ped);
            // A removed agent is inactive or its slot cleared; knocked-down pedestrians (state 2) are silent.
            const auto agent = static_cast<int64_t>(p.agent);
            // The index is checked against the agent array before the array is read, so the order
            // of these tests matters.
            if (p.state == 2 || agent < 0 || agent >= static_cast<int64_t>(m_crowd.agents.size()) ||
                !m_crowd.agents[static_cast<size_t>(agent)].active)
                continue;
            if (HorizontalDistance(m_crowd.GetAgentPosition(static_cast<uint32_t>(agent)), listener) <= 35.0f) ++nearby;
        }
    }
    // With nobody within 35 m the loop is stopped rather than turned down; StartOnce below brings
    // it back when someone comes near.
    if (nearby == 0) {
        m_loops.Stop(audio, SoundLoop::Crowd);
        return;
    }
    GenerateCrowdSounds();
    m_loops.StartOnce(audio, SoundLoop::Crowd, m_sounds.Get(GameSound::CrowdMurmur), 0.0f);
    m_loops.SetVolume(audio, SoundLoop::Crowd, CrowdMurmurVolume(nearby, m_inCar));
}

void PellmoorSlice::UpdateSirenAudio(float) {
    if (!AudioReady()) return;
    audio::AudioEngine& audio = *m_context.audio;
    const core::World& world = *m_context.world;
    glm::vec3 listener{0.0f};
    (void)ListenerPosition(listener);  // without one, distances are taken from the origin
    // Infinity stands for no police car found. A single car at 80 m makes it 80, and the finite
    // test below lets the siren play.
    float nearest = std::numeric_limits<float>::infinity();
    for (EntityID car : m_cars) {
        if (!AliveWithTransform(world, car) || !world.HasComponent<PoliceDriverComponent>(car)) continue;
        nearest = std::min(nearest, HorizontalDistance(world.GetComponent<Transform>(car).position, listener));
    }
    if (!std::isfinite(nearest)) {
        m_loops.Stop(audio, SoundLoop::Siren);
        return;
    }
    GenerateSirenSound();
    m_loops.StartOnce(audio, SoundLoop::Siren, m_sounds.Get(GameSound::Siren), 0.0f);
    m_loops.SetVolume(audio, SoundLoop::Siren, SirenVolume(nearest));
}

void PellmoorSlice::UpdateWeatherAudio(float dt) {
    if (!AudioReady()) return;
    audio::AudioEngine& audio = *m_context.audio;
    const rhi::WeatherSystem* weather = m_context.weather;
    // Without a weather system the target is 0, so the wind eases down instead of cutting out.
    // Only the wind is smoothed here; the rain and snow levels are used as they stand.
    m_windLevel = SmoothWeatherLevel(m_windLevel, weather ? WindLevelFromSpeed(weather->current.windSpeed) : 0.0f, dt);

    GenerateWeatherSounds();
    // All three loops keep running in any weather, and only their volumes change.
    m_loops.StartOnce(audio, SoundLoop::Rain, m_sounds.Get(GameSound::Rain), 0.0f);
    m_loops.StartOnce(audio, SoundLoop::Snow, m_sounds.Get(GameSound::Snow), 0.0f);
    m_loops.StartOnce(audio, SoundLoop::Wind, m_sounds.Get(GameSound::Wind), 0.0f);
    const WeatherLoopVolumes volumes = WeatherVolumes(m_rainLevel, roads.snowfall, m_windLevel, m_inCar);
    m_loops.SetVolume(audio, SoundLoop::Rain, volumes.rain);
    m_loops.SetVolume(audio, SoundLoop::Snow, volumes.snow);
    m_loops.SetVolume(audio, SoundLoop::Wind, volumes.wind);

    // The bolt set the delay; the clap follows when it has run down.
    if (m_thunderDelay > 0.0f) {
        // Once the delay has dropped to 0 or below, the outer test fails, so each bolt gives one
        // clap.
        m_thunderDelay -= dt;
        if (m_thunderDelay <= 0.0f) {
            // The weather is read when the clap sounds, not when the bolt struck, so a storm that
            // has just ended gives the quieter one.
            const bool storm = weather && weather->current.kind == rhi::WeatherKind::Storm;
            const float pitch = 0.85f + 0.3f * Random01();
            // For random values from 0 to 1 this gives 0.63 to 0.77 in a storm and about 0.41 to
            // 0.5 otherwise.
            const float volume = (0.9f + 0.2f * Random01()) * (storm ? 0.7f : 0.45f);
            PlaySound(m_sounds.Get(GameSound::Thunder), volume, pitch);
        }
    }
}

void PellmoorSlice::StopAllLoops() {
    m_loops.StopAll(m_context.audio);
    // The radio keeps its own record beside the loop manager's, so both have to be reset together.
    m_radio.started = -2;
}

}  // namespace zorv::game
