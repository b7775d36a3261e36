#pragma once
// The city game's synthesised buffers, empty until their group is first
// needed and then kept for the life of the game: each buffer is computed at most once.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "game/pellmoor/PellmoorSoundSynth.h"

namespace zorv::game {

// Buffers generated together, because the step that needs one soon needs the others.
enum class SoundGroup : uint8_t {
    Ambience,   // city ambience, traffic hum
    Car,        // engine, tyre screech, car door
    Crowd,      // murmur, scream
    Steps,      // footstep, jump
    Radio,      // the three stations
    Siren,
    Jingles,    // chime, alert, heartbeat
    Weather,    // rain, thunder, snow, wind
    Combat,     // gunshot, car crash, bullet impact, weapon switch
    Explosion,
    Pickup,     // pickup chime
    Count
};

class SoundBank {
public:
    // Fills the group's buffers that are still empty, in the group's order.
    void Generate(SoundGroup group);
    const SoundBuffer& Get(GameSound sound) const { return m_buffers[static_cast<size_t>(sound)]; }
    // How many buffers have been synthesised so far.
    uint32_t GetGeneratedCount() const { return m_generated; }

    static std::span<const GameSound> Members(SoundGroup group);

private:
    std::array<SoundBuffer, kGameSoundCount> m_buffers;
    uint32_t m_generated = 0;
};

}  // namespace zorv::game
