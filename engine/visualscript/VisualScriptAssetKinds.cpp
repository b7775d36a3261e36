/*
 * Describes .zorvbp files as the Blueprint kind, a JSON document when packed; the returned span
 * views static data, so callers may keep it.
 */
#include "visualscript/VisualScriptAssetKinds.h"

#include <string_view>

namespace zorv::editor {
namespace {

using T = asset::AssetType;
using P = asset::PackClass;

constexpr std::string_view kBlueprint[] = {".zorvbp"};

constexpr asset::AssetKindDescription kKinds[] = {
    {"Blueprint", kBlueprint, T::Unknown, P::JsonDocument},
};

}  // namespace

std::span<const asset::AssetKindDescription> VisualScriptAssetKinds() { return kKinds; }

}  // namespace zorv::editor
