#include "world/WorldAssetKinds.h"

#include <cstdint>
#include <string_view>

namespace zorv::core {
namespace {

using T = asset::AssetType;
using P = asset::PackClass;
using R = asset::AssetReload;
using G = asset::BrowserGroup;
using C = asset::NewAssetContent;
using D = asset::AssetDrop;

// The editor's scene (its kind 1), shown on the level's screen.
constexpr uint8_t kSceneEditor = 1;
constexpr std::string_view kScene[] = {".zorvscene"};
constexpr std::string_view kSceneFile[] = {".scene"};
constexpr std::string_view kActorFile[] = {".ofpa"};
constexpr std::string_view kPrefab[] = {".prefab"};

// Editor and screen numbers are the editor's (its asset-editor kind and UI mode byte).
constexpr asset::AssetKindDescription kKinds[] = {
    {"Scene", kScene, T::Scene, P::JsonDocument, R::None,
     {.editor = kSceneEditor, .group = G::Scenes, .newAsset = {2, "Scene", "NewScene", "Basic", C::Scene}}},
    // The editor opens one as a scene when it holds one (decided by its content).
    {"Scene File", kSceneFile, T::Scene, P::JsonDocument, R::None, {.group = G::Scenes}},
    {"Scene Actor File", kActorFile, T::Unknown, P::None, R::None, {.editor = kSceneEditor, .group = G::Scenes}},
    // The editor shows one as text.
    {"Prefab", kPrefab, T::Unknown, P::JsonDocument, R::None, {.editor = 2, .screen = 3, .drop = D::Prefab}},
};

}  // namespace

std::span<const asset::AssetKindDescription> WorldAssetKinds() { return kKinds; }

}  // namespace zorv::core
