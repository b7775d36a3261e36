#pragma once
// The editor's part of each file kind: the editor that opens it and the
// screen that editor is shown under, the content browser's type filter that
// shows it, the create menu's row that makes it and what a drop on the
// viewport makes of it. Read by the open by kind, the browser, the create
// menu and the viewport drop; the engine's part (asset
// type, pack check) is asset::AssetKindDescription.

#include <cstdint>
#include <span>
#include <string_view>

#include "editor/shell/asseteditors/AssetEditorKind.h"
#include "editor/shell/asseteditors/EditorUiMode.h"

namespace zorv::editor {

// The content browser's type filters after "All" (ContentBrowser::kTypeFilters).
enum class BrowserGroup : uint8_t { None = 0, Meshes, Textures, Materials, Sounds, Scripts, Scenes, Shaders };

// What a file of the kind dropped on the viewport becomes.
enum class AssetDrop : uint8_t {
    Entity = 0,  // a named entity at the drop point
    Material,    // applied to the entity under the cursor
    Prefab,      // instantiated
    Mesh,        // an entity drawing the model
    Sound,       // an entity with a sound source
    Effect,      // an entity playing the effect
    Script,      // an entity running the script
};

// What a file made by the create menu holds before its editor sees it.
enum class NewAssetContent : uint8_t {
    EditorWrites = 0,  // nothing: the editor saves its new document there
    LuaScript,
    Scene,
};

// A row of the create menu (the content browser's create popup and Assets > Create).
struct NewAssetTemplate {
    int row = 0;  // from 1, in menu order; 0: the kind is not offered
    std::string_view displayName;
    std::string_view defaultName;  // file name without extension
    std::string_view category;     // rows of one category are adjacent
    NewAssetContent content = NewAssetContent::EditorWrites;
};

struct EditorAssetKind {
    std::string_view name;
    std::span<const std::string_view> extensions;  // lower case, each with its dot; a new file takes the first
    AssetEditorKind editor = AssetEditorKind::None;
    // The screen the kind's editor is shown under; the level for kinds without one of their own.
    uint8_t screen = static_cast<uint8_t>(EditorUiMode::Level);
    std::string_view noEditor;  // why nothing opens a file of the kind; empty: the general reply
    BrowserGroup group = BrowserGroup::None;
    NewAssetTemplate newAsset;
    AssetDrop drop = AssetDrop::Entity;
};

// One row per kind; an extension appears in one row only.
std::span<const EditorAssetKind> EditorAssetKinds();
// The kind of `extension` (lower case, with its dot); null when none.
const EditorAssetKind* FindEditorAssetKind(std::string_view extension);

}  // namespace zorv::editor
