/*
 * Describes the level sequence extension in a constant table; the returned span views static
 * storage, so it stays valid for the whole run.
 */
#include "gameplay/GameplayAssetKinds.h"

#include <string_view>

namespace zorv::gameplay {
namespace {

using T = asset::AssetType;
using P = asset::PackClass;

constexpr std::string_view kLevelSequence[] = {".zorvseq"};

constexpr asset::AssetKindDescription kKinds[] = {
    {"Level Sequence", kLevelSequence, T::LevelSequence, P::JsonDocument},
};

}  // namespace

std::span<const asset::AssetKindDescription> GameplayAssetKinds() { return kKinds; }

}  // namespace zorv::gameplay
