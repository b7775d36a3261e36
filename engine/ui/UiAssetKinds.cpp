#include "ui/UiAssetKinds.h"

#include <string_view>

namespace zorv::ui {
namespace {

using T = asset::AssetType;
using P = asset::PackClass;
using R = asset::AssetReload;

constexpr std::string_view kWidget[] = {".zorvwidget"};

// Editor and screen numbers are the editor's (its asset-editor kind and UI mode byte).
constexpr asset::AssetKindDescription kKinds[] = {
    {"UI Widget", kWidget, T::Widget, P::JsonDocument, R::Widget,
     {.editor = 11, .screen = 16, .newAsset = {20, "UI Widget", "NewWidget", "UI"}}},
};

}  // namespace

std::span<const asset::AssetKindDescription> UiAssetKinds() { return kKinds; }

}  // namespace zorv::ui
