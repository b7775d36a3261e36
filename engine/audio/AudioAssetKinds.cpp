#include "audio/AudioAssetKinds.h"

#include <string_view>

namespace zorv::audio {
namespace {

using T = asset::AssetType;
using P = asset::PackClass;
using R = asset::AssetReload;
using G = asset::BrowserGroup;
using D = asset::AssetDrop;

constexpr std::string_view kAudio[] = {".wav", ".flac", ".mp3", ".ogg"};
constexpr std::string_view kSoundCue[] = {".zorvcue"};
constexpr std::string_view kSynthSounds[] = {".zorvmeta"};
constexpr std::string_view kSound[] = {".zorvsnd"};

// Editor and screen numbers are the editor's (its asset-editor kind and UI mode byte).
constexpr asset::AssetKindDescription kKinds[] = {
    {"Audio", kAudio, T::Unknown, P::Audio, R::None,
     {.noEditor = "Audio has no editor: drag the file into the viewport for a sound source", .group = G::Sounds, .drop = D::Sound}},
    {"Sound Cue", kSoundCue, T::SoundCue, P::JsonDocument, R::None,
     {.editor = 15, .screen = 20, .group = G::Sounds, .newAsset = {18, "Sound Cue", "NewSoundCue", "Audio"}, .drop = D::Sound}},
    {"SynthSounds", kSynthSounds, T::SynthSounds, P::JsonDocument, R::None,
     {.editor = 16, .screen = 21, .group = G::Sounds, .newAsset = {19, "SynthSounds", "NewSynthSounds", "Audio"}}},
    {"Sound", kSound, T::Sound},
};

}  // namespace

std::span<const asset::AssetKindDescription> AudioAssetKinds() { return kKinds; }

}  // namespace zorv::audio
