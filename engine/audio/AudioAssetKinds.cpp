#include "audio/AudioAssetKinds.h"

#include <string_view>

namespace zorv::audio {
namespace {

using T = asset::AssetType;
using P = asset::PackClass;
using R = asset::AssetReload;

constexpr std::string_view kAudio[] = {".wav", ".flac", ".mp3", ".ogg"};
constexpr std::string_view kSoundCue[] = {".zorvcue"};
constexpr std::string_view kSynthSounds[] = {".zorvmeta"};
constexpr std::string_view kSound[] = {".zorvsnd"};

constexpr asset::AssetKindDescription kKinds[] = {
    {"Audio", kAudio, T::Unknown, P::Audio, R::None},
    {"Sound Cue", kSoundCue, T::SoundCue, P::JsonDocument, R::None},
    {"SynthSounds", kSynthSounds, T::SynthSounds, P::JsonDocument, R::None},
    {"Sound", kSound, T::Sound},
};

}  // namespace

std::span<const asset::AssetKindDescription> AudioAssetKinds() { return kKinds; }

}  // namespace zorv::audio
