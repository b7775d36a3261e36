/*
 * Publishes a one-row constant table tying the physical material extension to its asset type and
 * pack class; the returned span views static storage.
 */
#include "physics/PhysicsAssetKinds.h"

#include <string_view>

namespace zorv::physics {
namespace {

using T = asset::AssetType;
using P = asset::PackClass;

constexpr std::string_view kPhysicalMaterial[] = {".zorvphysm"};

constexpr asset::AssetKindDescription kKinds[] = {
    {"Physical Material", kPhysicalMaterial, T::PhysicalMaterial, P::JsonDocument},
};

}  // namespace

std::span<const asset::AssetKindDescription> PhysicsAssetKinds() { return kKinds; }

}  // namespace zorv::physics
