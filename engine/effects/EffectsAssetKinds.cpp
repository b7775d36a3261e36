#include "effects/EffectsAssetKinds.h"

#include <string_view>

namespace zorv::rhi {
namespace {

using T = asset::AssetType;
using P = asset::PackClass;
using R = asset::AssetReload;

constexpr std::string_view kParticleSystem[] = {".zorvvfx"};
constexpr std::string_view kParticleEmitter[] = {".zorvemit"};
constexpr std::string_view kParticleModule[] = {".zorvmod"};

constexpr asset::AssetKindDescription kKinds[] = {
    {"Particle System", kParticleSystem, T::ParticleSystem, P::JsonDocument, R::Effect},
    {"Particle Emitter", kParticleEmitter, T::ParticleEmitter, P::JsonDocument, R::None},
    {"Particle Module", kParticleModule, T::ParticleModule, P::JsonDocument, R::None},
};

}  // namespace

std::span<const asset::AssetKindDescription> EffectsAssetKinds() { return kKinds; }

}  // namespace zorv::rhi
