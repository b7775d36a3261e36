#include "visualscript/VisualScriptAssetKinds.h"

#include <string_view>

namespace zorv::editor {
namespace {

using T = asset::AssetType;
using P = asset::PackClass;
using R = asset::AssetReload;

constexpr std::string_view kBlueprint[] = {".zorvbp"};

// Editor and screen numbers are the editor's (its asset-editor kind and UI mode byte).
constexpr asset::AssetKindDescription kKinds[] = {
    {"Blueprint", kBlueprint, T::Unknown, P::JsonDocument, R::VisualScript,
     {.editor = 23, .screen = 2, .newAsset = {5, "Blueprint", "NewBlueprint", "Basic"}}},
};

}  // namespace

std::span<const asset::AssetKindDescription> VisualScriptAssetKinds() { return kKinds; }

}  // namespace zorv::editor
