#pragma once
// The audio's file kinds: sound files as recorded, sound cues, synth sounds
// and built sounds.

#include <span>

#include "asset/AssetKindDescription.h"

namespace zorv::audio {

std::span<const asset::AssetKindDescription> AudioAssetKinds();

}  // namespace zorv::audio
