/*
 * Publishes a constant table that ties file extensions to a display name, an asset type and a pack
 * class.
 */
#include "rhi/assets/RenderAssetKinds.h"

#include <string_view>

namespace zorv {
namespace {

using T = asset::AssetType;
using P = asset::PackClass;

// Extensions are lower case with their leading dot, and no extension occurs in two of these lists.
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

// Rows with T::Unknown have no asset type of their own in this table, though the model and image
// rows still name a pack class. The texture, shader, font and lightmap rows leave the pack class
// out and so take that field's default.
constexpr asset::AssetKindDescription kKinds[] = {
    {"Model", kModels, T::Unknown, P::Model},
    {"Image", kImages, T::Unknown, P::Image},
    {"Material", kMaterial, T::Material, P::Material},
    {"Material Instance", kMaterialInstance, T::MaterialInstance, P::Material},
    {"Material Function", kMaterialFunction, T::MaterialFunction, P::JsonDocument},
    {"Static Mesh", kStaticMesh, T::StaticMesh, P::None},
    {"Texture", kTexture, T::Texture},
    {"Shader", kShader, T::Shader},
    {"Font", kFont, T::Font},
    {"Lightmap", kLightmap, T::Lightmap},
    {"GPU Texture", kKtx, T::Unknown, P::None},
    {"Shader Binary", kShaderBinary, T::Unknown, P::None},
    {"Old Material", kOldMaterial, T::Unknown, P::None},
};

}  // namespace

// The table has static storage, so the span stays valid for the whole run.
std::span<const asset::AssetKindDescription> RenderAssetKinds() { return kKinds; }

}  // namespace zorv
