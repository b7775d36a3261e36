#pragma once
// Lua scripts, as the script host compiles them and the editor's text viewer opens them.

#include <span>

#include "asset/AssetKindDescription.h"

namespace zorv::scripting {

std::span<const asset::AssetKindDescription> ScriptAssetKinds();

}  // namespace zorv::scripting
