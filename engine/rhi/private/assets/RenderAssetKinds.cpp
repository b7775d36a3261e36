#include "rhi/assets/RenderAssetKinds.h"

#include <string_view>

namespace zorv {
namespace {

using T = asset::AssetType;
using P = asset::PackClass;
using R = asset::AssetReload;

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

constexpr asset::AssetKindDescription kKinds[] = {
    {"Model", kModels, T::Unknown, P::Model, R::None},
    {"Image", kImages, T::Unknown, P::Image, R::None},
    {"Material", kMaterial, T::Material, P::Material, R::Material},
    {"Material Instance", kMaterialInstance, T::MaterialInstance, P::Material, R::Material},
    {"Material Function", kMaterialFunction, T::MaterialFunction, P::JsonDocument, R::None},
    {"Static Mesh", kStaticMesh, T::StaticMesh, P::None, R::None},
    {"Texture", kTexture, T::Texture},
    {"Shader", kShader, T::Shader},
    {"Font", kFont, T::Font},
    {"Lightmap", kLightmap, T::Lightmap},
    {"GPU Texture", kKtx, T::Unknown, P::None, R::None},
    {"Shader Binary", kShaderBinary, T::Unknown, P::None, R::None},
    {"Old Material", kOldMaterial, T::Unknown, P::None, R::None},
};

}  // namespace

std::span<const asset::AssetKindDescription> RenderAssetKinds() { return kKinds; }

}  // namespace zorv
