#include "scripting/ScriptAssetKinds.h"

#include <cstdint>
#include <string_view>

namespace zorv::scripting {
namespace {

using T = asset::AssetType;
using P = asset::PackClass;
using R = asset::AssetReload;
using G = asset::BrowserGroup;
using C = asset::NewAssetContent;
using D = asset::AssetDrop;

// The editor's text viewer (its kind 2), shown under screen 3.
constexpr uint8_t kTextViewer = 2;
constexpr std::string_view kLua[] = {".lua"};

// Editor and screen numbers are the editor's (its asset-editor kind and UI mode byte).
constexpr asset::AssetKindDescription kKinds[] = {
    {"Lua Script", kLua, T::LuaScript, P::LuaScript, R::None,
     {.editor = kTextViewer, .screen = 3, .group = G::Scripts, .newAsset = {1, "Lua Script", "NewScript", "Basic", C::LuaScript}, .drop = D::Script}},
};

}  // namespace

std::span<const asset::AssetKindDescription> ScriptAssetKinds() { return kKinds; }

}  // namespace zorv::scripting
