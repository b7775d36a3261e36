/*
 * Lists the animation file kinds with their extensions, asset types and pack classes in a constant
 * table.
 */
#include "anim/AnimAssetKinds.h"

#include <string_view>

namespace zorv::anim {
namespace {

using T = asset::AssetType;
using P = asset::PackClass;

constexpr std::string_view kAnimationBlueprint[] = {".zorvanimbp"};
constexpr std::string_view kSkeleton[] = {".zorvskel", ".skeleton"};
constexpr std::string_view kAnimationClip[] = {".zorvanim"};

constexpr asset::AssetKindDescription kKinds[] = {
    {"Animation Blueprint", kAnimationBlueprint, T::AnimationBlueprint, P::JsonDocument},
    {"Skeleton", kSkeleton, T::Skeleton, P::None},
    {"Animation Clip", kAnimationClip, T::AnimationClip},
};

}  // namespace

// The table has static storage, so the returned span stays valid after the call.
std::span<const asset::AssetKindDescription> AnimAssetKinds() { return kKinds; }

}  // namespace zorv::anim
