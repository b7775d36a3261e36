// Which buffers each group holds, and the fill-once rule.

#include "game/pellmoor/PellmoorSoundBank.h"

namespace zorv::game {

namespace {

using G = GameSound;
// Generate works through a table from left to right. Each sound sits in exactly one table; a sound
// left out of all of them would never be filled by Generate.
constexpr GameSound kAmbience[] = {G::CityAmbience, G::TrafficHum};
constexpr GameSound kCar[] = {G::EngineLoop, G::TyreScreech, G::CarDoor};
constexpr GameSound kCrowd[] = {G::CrowdMurmur, G::Scream};
constexpr GameSound kSteps[] = {G::Footstep, G::Jump};
constexpr GameSound kRadio[] = {G::RadioWave, G::RadioRock, G::RadioJazz};
constexpr GameSound kSiren[] = {G::Siren};
constexpr GameSound kJingles[] = {G::Chime, G::Alert, G::Heartbeat};
constexpr GameSound kWeather[] = {G::Rain, G::Thunder, G::Snow, G::Wind};
constexpr GameSound kCombat[] = {G::Gunshot, G::CarCrash, G::BulletImpact, G::WeaponSwitch};
constexpr GameSound kExplosion[] = {G::Explosion};
constexpr GameSound kPickup[] = {G::PickupChime};

}  // namespace

// The returned span points at a table with static lifetime, so callers may keep it.
std::span<const GameSound> SoundBank::Members(SoundGroup group) {
    switch (group) {
        case SoundGroup::Ambience: return kAmbience;
        case SoundGroup::Car: return kCar;
        case SoundGroup::Crowd: return kCrowd;
        case SoundGroup::Steps: return kSteps;
        case SoundGroup::Radio: return kRadio;
        case SoundGroup::Siren: return kSiren;
        case SoundGroup::Jingles: return kJingles;
        case SoundGroup::Weather: return kWeather;
        case SoundGroup::Combat: return kCombat;
        case SoundGroup::Explosion: return kExplosion;
        case SoundGroup::Pickup: return kPickup;
        case SoundGroup::Count: break;
    }
    // Count, or a value outside the enum, gives an empty span, so Generate does nothing for it.
    return {};
}

void SoundBank::Generate(SoundGroup group) {
    for (GameSound sound : Members(group)) {
        SoundBuffer& buffer = m_buffers[static_cast<size_t>(sound)];
        // Emptiness is the only mark of an unfilled buffer. A first Generate(Car) adds 3 to
        // m_generated and a second adds 0, but a recipe that returned no samples would be run and
        // counted again.
        if (!buffer.empty()) continue;
        buffer = SynthesizeSound(sound);
        ++m_generated;
    }
}

}  // namespace zorv::game
