#pragma once
// One file kind as every program reads it: the extensions it is saved under,
// its name and asset type, which check a content pack's file of the kind
// passes, and what a change of such a file on disk makes the running engine
// read again. The domain that owns the kind declares it beside its own code;
// start-up registers it (AssetKindRegistry) and every reader asks the
// registry. What the editor makes of a kind is the editor's own binding.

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

// What the running engine reads again when a file of the kind changes on disk.
enum class AssetReload : std::uint8_t {
    None = 0,
    Material,            // the material library's records
    AnimationBlueprint,  // rebound
    Sequence,            // read again on its next playback
    VisualScript,        // read again by the visual-script runtime
    AiDocument,          // the agents made from it rebuilt
    Effect,              // the effect systems loaded from it
    DataDocument,        // read again on its next use
    Widget,              // read again when shown
    Skeleton,            // the skeleton cache emptied
    PhysicalMaterial,    // read again, the bodies using it rebuilt
};

struct AssetKindDescription {
    std::string_view name;
    std::span<const std::string_view> extensions;  // lower case, each with its dot; a new file takes the first
    AssetType engineType = AssetType::Unknown;      // Unknown where the asset registry gives the kind no type
    PackClass packClass = PackClass::None;
    AssetReload reload = AssetReload::None;
};

}  // namespace zorv::asset
