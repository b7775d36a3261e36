#pragma once
// One file kind as every program reads it: the extensions it is saved under,
// its name and asset type, which check a content pack's file of the kind
// passes, what a change of such a file on disk makes the running engine read
// again, and what the editor makes of it. The domain that owns the kind
// declares it beside its own code; start-up registers it (AssetKindRegistry)
// and every reader asks the registry.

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

// The editor content browser's type filters after "All".
enum class BrowserGroup : std::uint8_t { None = 0, Meshes, Textures, Materials, Sounds, Scripts, Scenes, Shaders };

// What a file of the kind dropped on the editor's viewport becomes.
enum class AssetDrop : std::uint8_t {
    Entity = 0,  // a named entity at the drop point
    Material,    // applied to the entity under the cursor
    Prefab,      // instantiated
    Mesh,        // an entity drawing the model
    Sound,       // an entity with a sound source
    Effect,      // an entity playing the effect
    Script,      // an entity running the script
};

// What a file made by the editor's create menu holds before its editor sees it.
enum class NewAssetContent : std::uint8_t {
    EditorWrites = 0,  // nothing: the editor saves its new document there
    LuaScript,
    Scene,
};

// A row of the editor's create menu (the content browser's create popup and Assets > Create).
struct NewAssetTemplate {
    int row = 0;  // from 1, in menu order; 0: the kind is not offered
    std::string_view displayName;
    std::string_view defaultName;  // file name without extension
    std::string_view category;     // rows of one category are adjacent
    NewAssetContent content = NewAssetContent::EditorWrites;
};

// What the editor makes of the kind. The editor and screen are the editor's
// own numbers (its asset-editor kind and UI mode byte), kept as values so a
// kind is declared whole by the domain that owns it.
struct AssetKindEditing {
    std::uint8_t editor = 0;  // 0: no editor opens it
    std::uint8_t screen = 0;  // the screen its editor is shown under; 0, the level's, for kinds without one
    std::string_view noEditor;  // why nothing opens a file of the kind; empty: the general reply
    BrowserGroup group = BrowserGroup::None;
    NewAssetTemplate newAsset;
    AssetDrop drop = AssetDrop::Entity;
};

struct AssetKindDescription {
    std::string_view name;
    std::span<const std::string_view> extensions;  // lower case, each with its dot; a new file takes the first
    AssetType engineType = AssetType::Unknown;      // Unknown where the asset registry gives the kind no type
    PackClass packClass = PackClass::None;
    AssetReload reload = AssetReload::None;
    AssetKindEditing editing;
};

}  // namespace zorv::asset
