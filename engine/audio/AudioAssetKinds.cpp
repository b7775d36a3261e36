/*
 * Keeps the table that links audio file extensions to asset types and pack classes, and hands it
 * out as one span.
 */
#include "audio/AudioAssetKinds.h"

#include <string_view>

namespace zorv::audio {
namespace {

using T = asset::AssetType;
using P = asset::PackClass;

constexpr std::string_view kAudio[] = {".wav", ".flac", ".mp3", ".ogg"};
constexpr std::string_view kSoundCue[] = {".zorvcue"};
constexpr std::string_view kSynthSounds[] = {".zorvmeta"};
constexpr std::string_view kSound[] = {".zorvsnd"};

constexpr asset::AssetKindDescription kKinds[] = {
    {"Audio", kAudio, T::Unknown, P::Audio},
    {"Sound Cue", kSoundCue, T::SoundCue, P::JsonDocument},
    {"SynthSounds", kSynthSounds, T::SynthSounds, P::JsonDocument},
    {"Sound", kSound, T::Sound},
};

}  // namespace

// The span views arrays with static lifetime, so it stays valid for the whole run.
std::span<const asset::AssetKindDescription> AudioAssetKinds() { return kKinds; }

}  // namespace zorv::audio
