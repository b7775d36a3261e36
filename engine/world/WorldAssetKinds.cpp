/*
 * A constant table ties each world file extension to an asset type and a pack class, and is handed
 * out as a span over static storage, so the view stays valid after the call.
 */
#include "world/WorldAssetKinds.h"

#include <cstdint>
#include <string_view>

namespace zorv::core {
namespace {

using T = asset::AssetType;
using P = asset::PackClass;

constexpr std::string_view kScene[] = {".zorvscene"};
constexpr std::string_view kSceneFile[] = {".scene"};
constexpr std::string_view kActorFile[] = {".ofpa"};
constexpr std::string_view kPrefab[] = {".prefab"};

// Both scene extensions share T::Scene, so the type alone cannot tell them apart.
constexpr asset::AssetKindDescription kKinds[] = {
    {"Scene", kScene, T::Scene, P::JsonDocument},
    {"Scene File", kSceneFile, T::Scene, P::JsonDocument},
    {"Scene Actor File", kActorFile, T::Unknown, P::None},
    {"Prefab", kPrefab, T::Unknown, P::JsonDocument},
};

}  // namespace

std::span<const asset::AssetKindDescription> WorldAssetKinds() { return kKinds; }

}  // namespace zorv::core
