#include "visualscript/VisualScriptAssetKinds.h"

#include <string_view>

namespace zorv::editor {
namespace {

using T = asset::AssetType;
using P = asset::PackClass;
using R = asset::AssetReload;

constexpr std::string_view kBlueprint[] = {".zorvbp"};

constexpr asset::AssetKindDescription kKinds[] = {
    {"Blueprint", kBlueprint, T::Unknown, P::JsonDocument, R::VisualScript},
};

}  // namespace

std::span<const asset::AssetKindDescription> VisualScriptAssetKinds() { return kKinds; }

}  // namespace zorv::editor
