/*
 * Ties the .zorvwidget extension to its asset type and pack class in a constant table, which
 * callers view without owning.
 */
#include "ui/UiAssetKinds.h"

#include <string_view>

namespace zorv::ui {
namespace {

using T = asset::AssetType;
using P = asset::PackClass;

constexpr std::string_view kWidget[] = {".zorvwidget"};

constexpr asset::AssetKindDescription kKinds[] = {
    {"UI Widget", kWidget, T::Widget, P::JsonDocument},
};

}  // namespace

std::span<const asset::AssetKindDescription> UiAssetKinds() { return kKinds; }

}  // namespace zorv::ui
