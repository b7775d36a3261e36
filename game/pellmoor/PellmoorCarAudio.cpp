// Engine pitch and level from speed, the radio restarted on a change of
// station or car, and the screech while the tyres slide.

#include "game/pellmoor/PellmoorCarAudio.h"

#include <cmath>

#include "game/pellmoor/PellmoorAudioMix.h"

namespace zorv::game {

// Matches the engine, radio and screech loops to the player's car for one step, with levels taken
// from the mix functions. Out of a car it stops all three and returns early. RadioState carries
// the last started station from call to call, so the radio loop is restarted only when the wanted
// station differs.
void StepCarLoops(audio::AudioEngine& audio, SoundLoops& loops, SoundBank& sounds, RadioState& radio,
                  const CarAudioFrame& frame) {
    if (!frame.driving) {
        loops.Stop(audio, SoundLoop::Engine);
        loops.Stop(audio, SoundLoop::Screech);
        loops.Stop(audio, SoundLoop::Radio);
        radio.started = -2;
        return;
    }
    const glm::vec3& v = frame.velocity;
    const float h = std::sqrt(v.x * v.x + v.z * v.z);
    sounds.Generate(SoundGroup::Car);
    loops.StartOnce(audio, SoundLoop::Engine, sounds.Get(GameSound::EngineLoop), 0.0f);
    loops.SetPitch(audio, SoundLoop::Engine, EngineLoopPitch(h));
    loops.SetVolume(audio, SoundLoop::Engine, EngineLoopVolume(h));

    const int32_t wanted = RadioWantedStation(radio.station);
    // After a spell on foot, started is -2, which equals no wanted value (-1..2), so the first
    // driving step always gets in here.
    if (wanted != radio.started) {
        loops.Stop(audio, SoundLoop::Radio);
        if (wanted >= 0) {
            sounds.Generate(SoundGroup::Radio);
            // Relies on the station sounds following RadioWave in GameSound in station order.
            const auto station = static_cast<GameSound>(static_cast<int32_t>(GameSound::RadioWave) + wanted);
            loops.StartOnce(audio, SoundLoop::Radio, sounds.Get(station), 0.28f);
        }
        radio.started = wanted;
    }

    ScreechInput tyres;
    tyres.rotation = frame.rotation;
    tyres.velocity = v;
    tyres.handbrake = frame.handbrake;
    tyres.moveForward = frame.moveForward;
    if (!ScreechWanted(tyres)) {
        loops.Stop(audio, SoundLoop::Screech);
    } else if (!loops.Get(SoundLoop::Screech).playing) {
        // A new screech starts at 0.45; the slip-based volume takes over on later steps while it
        // plays.
        loops.StartOnce(audio, SoundLoop::Screech, sounds.Get(GameSound::TyreScreech), 0.45f);
    } else {
        loops.SetVolume(audio, SoundLoop::Screech, ScreechVolume(ScreechLateral(frame.rotation, v), h));
    }
}

}  // namespace zorv::game
