#pragma once
// One file kind as every program reads it: the extensions it is saved under,
// its name and asset type, and which check a content pack's file of the kind
// passes. The domain that owns the kind declares it beside its own code;
// start-up registers it (AssetKindRegistry) and every reader asks the
// registry. What a change of such a file reloads is the route its cache's
// module registers; what the editor makes of a kind, the editor's own binding.

#include <cstdint>
#include <span>
#include <string_view>

#include "asset/AssetType.h"

namespace zorv::asset {

// The loader a pack's file meets before it is published.
enum class PackClass : std::uint8_t {
    None = 0,      // no engine loader reads it: a binary file of the kind is warned about
    LuaScript,     // compiled
    Model,         // loaded for its meshes
    Image,         // decoded
    Audio,         // decoded
    Material,      // loaded as a material
    JsonDocument,  // parsed within the pack's document bounds
    Cooked,        // read as it is, without a check
};

struct AssetKindDescription {
    std::string_view name;
    std::span<const std::string_view> extensions;  // lower case, each with its dot; a new file takes the first
    AssetType engineType = AssetType::Unknown;      // Unknown where the asset registry gives the kind no type
    PackClass packClass = PackClass::None;
};

}  // namespace zorv::asset
