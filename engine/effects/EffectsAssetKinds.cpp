#include "effects/EffectsAssetKinds.h"

#include <string_view>

namespace zorv::rhi {
namespace {

using T = asset::AssetType;
using P = asset::PackClass;
using R = asset::AssetReload;
using D = asset::AssetDrop;

constexpr std::string_view kParticleSystem[] = {".zorvvfx"};
constexpr std::string_view kParticleEmitter[] = {".zorvemit"};
constexpr std::string_view kParticleModule[] = {".zorvmod"};

// Editor and screen numbers are the editor's (its asset-editor kind and UI mode byte).
constexpr asset::AssetKindDescription kKinds[] = {
    {"Particle System", kParticleSystem, T::ParticleSystem, P::JsonDocument, R::Effect,
     {.editor = 19, .screen = 24, .newAsset = {10, "Particle System", "NewParticleSystem", "Effects"}, .drop = D::Effect}},
    {"Particle Emitter", kParticleEmitter, T::ParticleEmitter, P::JsonDocument, R::None,
     {.editor = 18, .screen = 23, .newAsset = {11, "Particle Emitter", "NewEmitter", "Effects"}}},
    {"Particle Module", kParticleModule, T::ParticleModule, P::JsonDocument, R::None,
     {.editor = 17, .screen = 22, .newAsset = {12, "Particle Module", "NewModule", "Effects"}}},
};

}  // namespace

std::span<const asset::AssetKindDescription> EffectsAssetKinds() { return kKinds; }

}  // namespace zorv::rhi
