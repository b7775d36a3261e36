#include "rhi/assets/RenderAssetKinds.h"

#include <string_view>

namespace zorv {
namespace {

using T = asset::AssetType;
using P = asset::PackClass;
using R = asset::AssetReload;
using G = asset::BrowserGroup;
using D = asset::AssetDrop;

constexpr std::string_view kModels[] = {".gltf", ".glb", ".fbx", ".obj"};
constexpr std::string_view kImages[] = {".png", ".jpg", ".jpeg", ".tga", ".bmp", ".hdr"};
constexpr std::string_view kMaterial[] = {".zorvmat"};
constexpr std::string_view kMaterialInstance[] = {".matinst"};
constexpr std::string_view kMaterialFunction[] = {".zorvmatfn"};
constexpr std::string_view kStaticMesh[] = {".zorvmesh"};
constexpr std::string_view kTexture[] = {".zorvtex"};
constexpr std::string_view kShader[] = {".zorvshader"};
constexpr std::string_view kFont[] = {".zorvfont"};
constexpr std::string_view kLightmap[] = {".zorvlmap"};
constexpr std::string_view kKtx[] = {".ktx"};
constexpr std::string_view kShaderBinary[] = {".spv"};
constexpr std::string_view kOldMaterial[] = {".mat"};

// Editor and screen numbers are the editor's (its asset-editor kind and UI mode byte).
constexpr asset::AssetKindDescription kKinds[] = {
    {"Model", kModels, T::Unknown, P::Model, R::None, {.editor = 4, .screen = 8, .group = G::Meshes, .drop = D::Mesh}},
    {"Image", kImages, T::Unknown, P::Image, R::None, {.editor = 3, .screen = 10, .group = G::Textures}},
    {"Material", kMaterial, T::Material, P::Material, R::Material,
     {.editor = 22, .screen = 1, .group = G::Materials, .newAsset = {6, "Material", "NewMaterial", "Materials"}, .drop = D::Material}},
    {"Material Instance", kMaterialInstance, T::MaterialInstance, P::Material, R::Material,
     {.editor = 5, .screen = 11, .group = G::Materials, .newAsset = {7, "Material Instance", "NewMaterialInstance", "Materials"},
      .drop = D::Material}},
    {"Material Function", kMaterialFunction, T::MaterialFunction, P::JsonDocument, R::None,
     {.editor = 14, .screen = 19, .group = G::Materials, .newAsset = {8, "Material Function", "NewMaterialFunction", "Materials"}}},
    // The editor opens it in its mesh-modelling tool.
    {"Static Mesh", kStaticMesh, T::StaticMesh, P::None, R::None,
     {.editor = 21, .screen = 25, .group = G::Meshes, .newAsset = {21, "Editable Mesh", "NewMesh", "Modeling"}}},
    {"Texture", kTexture, T::Texture},
    {"Shader", kShader, T::Shader},
    {"Font", kFont, T::Font},
    {"Lightmap", kLightmap, T::Lightmap},
    {"GPU Texture", kKtx, T::Unknown, P::None, R::None, {.group = G::Textures}},
    {"Shader Binary", kShaderBinary, T::Unknown, P::None, R::None, {.group = G::Shaders}},
    {"Old Material", kOldMaterial, T::Unknown, P::None, R::None,
     {.noEditor = "Old .mat files are not read; make a .zorvmat in the Material Editor"}},
};

}  // namespace

std::span<const asset::AssetKindDescription> RenderAssetKinds() { return kKinds; }

}  // namespace zorv
