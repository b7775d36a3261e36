#include "asset/ContentAssetKinds.h"

#include <string_view>

namespace zorv::asset {
namespace {

using T = AssetType;
using P = PackClass;
using R = AssetReload;
using G = BrowserGroup;

constexpr std::string_view kDataTable[] = {".zorvtable", ".datatable"};
constexpr std::string_view kCurve[] = {".zorvcurve", ".curve"};
constexpr std::string_view kStringTable[] = {".zorvstr"};
constexpr std::string_view kJson[] = {".json"};
constexpr std::string_view kTextureSettings[] = {".texsettings"};
constexpr std::string_view kMeshSettings[] = {".meshsettings"};
constexpr std::string_view kCooked[] = {".bin", ".ktx2", ".zmesh"};
constexpr std::string_view kDds[] = {".dds"};
constexpr std::string_view kMediaClip[] = {".zorvmedia"};

// Editor and screen numbers are the editor's (its asset-editor kind and UI mode byte).
constexpr AssetKindDescription kKinds[] = {
    {"Data Table", kDataTable, T::DataTable, P::JsonDocument, R::DataDocument,
     {.editor = 9, .screen = 14, .newAsset = {3, "Data Table", "NewDataTable", "Basic"}}},
    {"Curve", kCurve, T::Curve, P::JsonDocument, R::DataDocument, {.editor = 6, .screen = 9, .newAsset = {4, "Curve", "NewCurve", "Basic"}}},
    {"String Table", kStringTable, T::StringTable, P::JsonDocument},
    // The editor decides by its content: a scene or text.
    {"JSON Document", kJson, T::Unknown, P::JsonDocument},
    // Opened with the image they belong to, in the texture editor.
    {"Texture Settings", kTextureSettings, T::Unknown, P::JsonDocument, R::None, {.editor = 3, .screen = 10, .group = G::Textures}},
    // Opened with the model they belong to, in the static mesh editor.
    {"Mesh Settings", kMeshSettings, T::Unknown, P::JsonDocument, R::None, {.editor = 4, .screen = 8, .group = G::Meshes}},
    {"Cooked Data", kCooked, T::Unknown, P::Cooked},
    {"Cooked Texture", kDds, T::Unknown, P::Cooked, R::None, {.group = G::Textures}},
    {"Media Clip", kMediaClip, T::MediaClip},
};

}  // namespace

std::span<const AssetKindDescription> ContentAssetKinds() { return kKinds; }

}  // namespace zorv::asset
