/*
 * Hands out a view of a constant one-entry table that ties the .lua extension to its asset type
 * and pack class.
 */
#include "scripting/ScriptAssetKinds.h"

#include <cstdint>
#include <string_view>

namespace zorv::scripting {
namespace {

using T = asset::AssetType;
using P = asset::PackClass;

constexpr std::string_view kLua[] = {".lua"};

constexpr asset::AssetKindDescription kKinds[] = {
    {"Lua Script", kLua, T::LuaScript, P::LuaScript},
};

}  // namespace

std::span<const asset::AssetKindDescription> ScriptAssetKinds() { return kKinds; }

}  // namespace zorv::scripting
