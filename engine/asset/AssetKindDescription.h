#pragma once
// The engine's file kinds: the extensions each is saved under, its name, its
// asset type, which check a content pack's file of the kind passes and what a
// change of such a file on disk makes the running engine read again. The
// editor adds its own parts (editor, screen, new-asset row) per kind.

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
    std::span<const std::string_view> extensions;  // lower case, each with its dot
    AssetType engineType = AssetType::Unknown;      // Unknown where the asset registry gives the kind no type
    PackClass packClass = PackClass::None;
    AssetReload reload = AssetReload::None;
};

// One row per kind; an extension appears in one row only.
std::span<const AssetKindDescription> EngineAssetKinds();
// The kind saved under `extension` (lower case, with its dot); null when none is.
const AssetKindDescription* FindEngineAssetKind(std::string_view extension);
// The pack check of `extension`'s kind; None when no kind is saved under it.
PackClass PackClassOf(std::string_view extension);

}  // namespace zorv::asset
