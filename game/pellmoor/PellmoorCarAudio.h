#pragma once
// The player's car as heard from the driver's seat: engine, tyre screech and
// radio loops for one step, from the car's motion and the driver's input.

#include <cstdint>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "game/pellmoor/PellmoorSoundBank.h"
#include "game/pellmoor/PellmoorSoundLoops.h"

namespace zorv::audio {
class AudioEngine;
}

namespace zorv::game {

struct RadioState {
    int32_t station = 0;   // 0..2 stations, 3 off
    int32_t started = -2;  // the station playing: -1 off, -2 none since the car was left
};

struct CarAudioFrame {
    bool driving = false;  // in a car that has a physics body
    glm::vec3 velocity{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    bool handbrake = false;
    float moveForward = 0.0f;
};

// Out of a car the three loops stop and the radio forgets its station, so the next car restarts it.
void StepCarLoops(audio::AudioEngine& audio, SoundLoops& loops, SoundBank& sounds, RadioState& radio,
                  const CarAudioFrame& frame);

}  // namespace zorv::game
