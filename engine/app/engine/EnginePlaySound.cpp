// Engine::PlaySound: the engine's one-call sound playback for scripts and hooks.

#include "app/engine/Engine.h"
#include "audio/AudioEngine.h"

namespace zorv::app {

// Returns false without trying when the audio engine is not published or not initialised, or the
// name is empty; otherwise success means that the play call returned something non-empty.
bool Engine::PlaySound(const std::string& name, float volume, std::optional<glm::vec3> position) {
    audio::AudioEngine* audioEngine = Published<audio::AudioEngine>();
    if (!audioEngine || !audioEngine->IsInitialized() || name.empty()) return false;
    audio::AudioPlayParams params;
    params.bus = static_cast<uint8_t>(audio::AudioBus::SFX);
    params.attenuation = static_cast<uint8_t>(audio::AudioAttenuation::Inverse);
    params.volume = volume;
    params.pitch = 1.0f;
    params.minDistance = 1.0f;
    params.maxDistance = 100.0f;
    params.looping = false;
    // Without a position the coordinates keep their defaults and the sound is marked as not
    // spatialized.
    params.spatialized = position.has_value();
    if (position) {
        params.x = position->x;
        params.y = position->y;
        params.z = position->z;
    }
    return !audioEngine->PlaySound(name, params, audio::SoundCueParams{}).empty();
}

}  // namespace zorv::app
