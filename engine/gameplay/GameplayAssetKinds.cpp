#include "gameplay/GameplayAssetKinds.h"

#include <string_view>

namespace zorv::gameplay {
namespace {

using T = asset::AssetType;
using P = asset::PackClass;
using R = asset::AssetReload;

constexpr std::string_view kLevelSequence[] = {".zorvseq"};

// Editor and screen numbers are the editor's (its asset-editor kind and UI mode byte).
constexpr asset::AssetKindDescription kKinds[] = {
    {"Level Sequence", kLevelSequence, T::LevelSequence, P::JsonDocument, R::Sequence,
     {.editor = 13, .screen = 18, .newAsset = {17, "Level Sequence", "NewSequence", "Animation"}}},
};

}  // namespace

std::span<const asset::AssetKindDescription> GameplayAssetKinds() { return kKinds; }

}  // namespace zorv::gameplay
