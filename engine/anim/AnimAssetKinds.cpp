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

constexpr asset::AssetKindDescription kKinds[] = {
    {"Animation Blueprint", kAnimationBlueprint, T::AnimationBlueprint, P::JsonDocument, R::AnimationBlueprint},
    {"Skeleton", kSkeleton, T::Skeleton, P::None, R::Skeleton},
    {"Animation Clip", kAnimationClip, T::AnimationClip},
};

}  // namespace

std::span<const asset::AssetKindDescription> AnimAssetKinds() { return kKinds; }

}  // namespace zorv::anim
