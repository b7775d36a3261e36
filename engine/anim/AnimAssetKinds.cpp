#include "anim/AnimAssetKinds.h"

#include <string_view>

namespace zorv::anim {
namespace {

using T = asset::AssetType;
using P = asset::PackClass;
using R = asset::AssetReload;

constexpr std::string_view kAnimationBlueprint[] = {".zorvanimbp"};
constexpr std::string_view kSkeleton[] = {".zorvskel", ".skeleton"};
constexpr std::string_view kAnimationClip[] = {".zorvanim"};

// Editor and screen numbers are the editor's (its asset-editor kind and UI mode byte).
constexpr asset::AssetKindDescription kKinds[] = {
    {"Animation Blueprint", kAnimationBlueprint, T::AnimationBlueprint, P::JsonDocument, R::AnimationBlueprint,
     {.editor = 12, .screen = 17, .newAsset = {15, "Animation Blueprint", "NewAnimBlueprint", "Animation"}}},
    {"Skeleton", kSkeleton, T::Skeleton, P::None, R::Skeleton,
     {.editor = 7, .screen = 12, .newAsset = {16, "Skeleton", "NewSkeleton", "Animation"}}},
    {"Animation Clip", kAnimationClip, T::AnimationClip},
};

}  // namespace

std::span<const asset::AssetKindDescription> AnimAssetKinds() { return kKinds; }

}  // namespace zorv::anim
