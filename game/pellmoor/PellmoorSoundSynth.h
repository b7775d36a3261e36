#pragma once
// The city game's sounds as recipes: every buffer is mono f32 at 44100 Hz in
// [-1, 1], computed from sines, envelopes and a seeded noise generator, so the same build always hears the same city.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace zorv::game {

inline constexpr uint32_t kGameSoundRate = 44100;

using SoundBuffer = std::vector<float>;

// Every buffer the game can play. Loops come first; the radio stations are three buffers.
enum class GameSound : uint8_t {
    CityAmbience,
    TrafficHum,
    EngineLoop,
    TyreScreech,
    CarDoor,
    CrowdMurmur,
    Scream,
    Footstep,
    Jump,
    Siren,
    Chime,
    Alert,
    Heartbeat,
    Rain,
    Thunder,
    Snow,
    Wind,
    RadioWave,
    RadioRock,
    RadioJazz,
    Gunshot,
    CarCrash,
    BulletImpact,
    WeaponSwitch,
    Explosion,
    PickupChime,
    Count
};
inline constexpr size_t kGameSoundCount = static_cast<size_t>(GameSound::Count);

// The game's per-buffer noise: a 32-bit linear congruential state, values in [-1, 1).
class SynthNoise {
public:
    explicit SynthNoise(uint32_t seed) : m_state(seed) {}
    float Next() {
        m_state = m_state * 1664525u + 1013904223u;
        return static_cast<float>((m_state >> 9) & 0xFFFFu) / 32768.0f - 1.0f;
    }

private:
    uint32_t m_state;
};

// The samples of one buffer; the same every call.
SoundBuffer SynthesizeSound(GameSound sound);

}  // namespace zorv::game
