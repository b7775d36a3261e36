#include "physics/PhysicsAssetKinds.h"

#include <string_view>

namespace zorv::physics {
namespace {

using T = asset::AssetType;
using P = asset::PackClass;
using R = asset::AssetReload;
using G = asset::BrowserGroup;

constexpr std::string_view kPhysicalMaterial[] = {".zorvphysm"};

// Editor and screen numbers are the editor's (its asset-editor kind and UI mode byte).
constexpr asset::AssetKindDescription kKinds[] = {
    {"Physical Material", kPhysicalMaterial, T::PhysicalMaterial, P::JsonDocument, R::PhysicalMaterial,
     {.editor = 20, .screen = 26, .group = G::Materials, .newAsset = {9, "Physical Material", "NewPhysicalMaterial", "Materials"}}},
};

}  // namespace

std::span<const asset::AssetKindDescription> PhysicsAssetKinds() { return kKinds; }

}  // namespace zorv::physics
