/*
 * Supplies a constant table that ties file extensions to a display name, an asset type and a pack
 * class, handed out as a read-only view.
 */
#include "asset/ContentAssetKinds.h"

#include <string_view>

namespace zorv::asset {
namespace {

using T = AssetType;
using P = PackClass;

constexpr std::string_view kDataTable[] = {".zorvtable", ".datatable"};
constexpr std::string_view kCurve[] = {".zorvcurve", ".curve"};
constexpr std::string_view kStringTable[] = {".zorvstr"};
constexpr std::string_view kJson[] = {".json"};
constexpr std::string_view kTextureSettings[] = {".texsettings"};
constexpr std::string_view kMeshSettings[] = {".meshsettings"};
constexpr std::string_view kCooked[] = {".bin", ".ktx2", ".zmesh"};
constexpr std::string_view kDds[] = {".dds"};
constexpr std::string_view kMediaClip[] = {".zorvmedia"};

// Rows with T::Unknown have no asset type that follows from the extension alone. The media clip
// row leaves out the pack class and so takes the default of AssetKindDescription.
constexpr AssetKindDescription kKinds[] = {
    {"Data Table", kDataTable, T::DataTable, P::JsonDocument},
    {"Curve", kCurve, T::Curve, P::JsonDocument},
    {"String Table", kStringTable, T::StringTable, P::JsonDocument},
    // The editor decides by its content: a scene or text.
    {"JSON Document", kJson, T::Unknown, P::JsonDocument},
    {"Texture Settings", kTextureSettings, T::Unknown, P::JsonDocument},
    {"Mesh Settings", kMeshSettings, T::Unknown, P::JsonDocument},
    {"Cooked Data", kCooked, T::Unknown, P::Cooked},
    {"Cooked Texture", kDds, T::Unknown, P::Cooked},
    {"Media Clip", kMediaClip, T::MediaClip},
};

}  // namespace

// The span points at kKinds itself, which has static storage, so callers may keep it without
// copying the rows.
std::span<const AssetKindDescription> ContentAssetKinds() { return kKinds; }

}  // namespace zorv::asset
