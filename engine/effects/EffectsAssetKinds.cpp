/*
 * A constant table ties each particle file extension to its asset type and pack class, and one
 * function hands out a view of it.
 */
#include "effects/EffectsAssetKinds.h"

#include <string_view>

namespace zorv::rhi {
namespace {

using T = asset::AssetType;
using P = asset::PackClass;

constexpr std::string_view kParticleSystem[] = {".zorvvfx"};
constexpr std::string_view kParticleEmitter[] = {".zorvemit"};
constexpr std::string_view kParticleModule[] = {".zorvmod"};

constexpr asset::AssetKindDescription kKinds[] = {
    {"Particle System", kParticleSystem, T::ParticleSystem, P::JsonDocument},
    {"Particle Emitter", kParticleEmitter, T::ParticleEmitter, P::JsonDocument},
    {"Particle Module", kParticleModule, T::ParticleModule, P::JsonDocument},
};

}  // namespace

// The span refers to static storage, so it stays valid and callers free nothing.
std::span<const asset::AssetKindDescription> EffectsAssetKinds() { return kKinds; }

}  // namespace zorv::rhi
