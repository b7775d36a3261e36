#pragma once
// What the editor makes of one file kind: the editor that opens it, its entry of
// the create menu, its content browser group and type, and what a drop of it
// on the level's viewport becomes. The engine's description names the kind
// (asset::AssetKindDescription); the editor domain whose editor opens it
// binds it beside that editor (AssetKindBindings).

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include <glm/vec3.hpp>

#include "asset/AssetType.h"
#include "editor/shell/asseteditors/AssetEditorKind.h"
#include "world/EntityID.h"

namespace zorv::core {
class World;
}

namespace zorv::editor {

class EditorContext;

// The content browser's type filters after "All", in their order.
enum class BrowserGroup : uint8_t { None = 0, Meshes, Textures, Materials, Sounds, Scripts, Scenes, Shaders };

// A type filter: its name, and the type of the registered assets it shows beside its kinds' files.
struct BrowserGroupInfo {
    BrowserGroup group;
    const char* name;
    asset::AssetType type;
};

// One row for each group, at the group's number ("All" for None).
inline constexpr std::array<BrowserGroupInfo, 8> kBrowserGroups = {{
    {BrowserGroup::None, "All", asset::AssetType::Unknown},
    {BrowserGroup::Meshes, "Meshes", asset::AssetType::StaticMesh},
    {BrowserGroup::Textures, "Textures", asset::AssetType::Texture},
    {BrowserGroup::Materials, "Materials", asset::AssetType::Material},
    {BrowserGroup::Sounds, "Sounds", asset::AssetType::Sound},
    {BrowserGroup::Scripts, "Scripts", asset::AssetType::LuaScript},
    {BrowserGroup::Scenes, "Scenes", asset::AssetType::Scene},
    {BrowserGroup::Shaders, "Shaders", asset::AssetType::Shader},
}};
static_assert([] {
    for (std::size_t i = 0; i < kBrowserGroups.size(); ++i)
        if (static_cast<std::size_t>(kBrowserGroups[i].group) != i) return false;
    return true;
}(), "each browser group's row sits at its number");

// An entry of the create menu (the content browser's create popup and Assets > Create).
struct NewAssetTemplate {
    std::string_view displayName = {};  // one kind an entry; empty: the kind is not offered
    // The entry it comes right after, by its display name; empty: it needs none before it.
    std::string_view after = {};
    std::string_view defaultName = {};  // file name without extension
    std::string_view category = {};     // entries of one category are adjacent
    // The text a new file named `stem` starts with; null: its editor saves its new document there.
    std::string (*initialContent)(std::string_view stem) = nullptr;
    // False for a kind whose open would replace what the user works on (a scene replaces the level).
    bool openAfterCreate = true;
};

// One file dropped on the level's viewport, inside the drop's undo step.
struct AssetDropSite {
    EditorContext& context;
    core::World& world;
    const std::string& dropped;   // as the payload named it
    const std::string& relative;  // to the project, as components store it
    glm::vec3 at{0.0f};           // the ground under the cursor, else in front of the camera
};

// A file that goes on an entity (a material, a Blueprint): the one under the
// drop point, else the selected one, as one undoable edit.
struct OntoEntityDrop {
    const char* what;       // "Material": the status bar's, the log's and the undo step's word
    std::size_t pathBytes;  // the component's room for the stored path, its end included
    // The words when there is no entity to put it on.
    std::string (*noTarget)(const std::string& dropped);
    // Sets the stored path on the entity's component of the kind.
    void (*apply)(core::World& world, EntityID target, const std::string& stored);
};

// What a file of the kind dropped on the viewport becomes. With no hook
// nothing is placed, and the drop says why.
struct AssetDropHandler {
    // Put on an entity instead of placing anything.
    const OntoEntityDrop* onto = nullptr;
    // Places what the file holds itself (a prefab); returns its root, or an invalid id and `why`.
    EntityID (*place)(const AssetDropSite& site, std::string& why) = nullptr;
    // Gives the named entity made at the drop point what the file brings (a mesh, a sound
    // source...); false with `why` when it cannot, and the entity goes again.
    bool (*fill)(const AssetDropSite& site, EntityID entity, std::string& why) = nullptr;
};

struct AssetKindBinding {
    std::string_view kind;  // the file kind's name (asset::AssetKindDescription::name)
    AssetEditorKind editor = AssetEditorKind::None;
    std::string_view noEditor = {};  // why nothing opens a file of the kind; empty: the general reply
    BrowserGroup group = BrowserGroup::None;
    // The content browser's type of the kind's files the asset registry has no record of; Unknown: the kind's engine type.
    asset::AssetType browserType = asset::AssetType::Unknown;
    NewAssetTemplate newAsset = {};
    AssetDropHandler drop = {};
};

}  // namespace zorv::editor
