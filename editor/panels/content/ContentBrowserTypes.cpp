// The content browser's types of its entries: the filters, the tile colours
// and the display type, which comes from the asset registry's record of a
// file, else from its file kind and the editor's binding of that kind.

#include <array>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "asset/AssetKindRegistry.h"
#include "asset/AssetRegistry.h"
#include "editor/panels/content/ContentBrowser.h"
#include "editor/shell/asseteditors/AssetKindBindings.h"

namespace zorv::editor {
namespace {

// Imports register project paths relative to the working folder, while the
// browser's root may be absolute: either spelling finds the record.
const asset::AssetRecord* FindRegistered(const std::string& path) {
    const asset::AssetRegistry& registry = asset::AssetRegistry::Get();
    if (const asset::AssetRecord* record = registry.FindByPath(path)) return record;
    std::error_code error;
    const std::filesystem::path absolute(path);
    if (!absolute.is_absolute()) return nullptr;
    const std::filesystem::path cwd = std::filesystem::current_path(error);
    if (error) return nullptr;
    const std::filesystem::path relative = absolute.lexically_relative(cwd);
    if (relative.empty() || *relative.begin() == "..") return nullptr;
    return registry.FindByPath(relative.generic_string());
}

// The short names of the first types, the engine's own names beyond them.
AssetDisplayType Named(asset::AssetType type) {
    static constexpr std::array<std::string_view, 10> kNames = {"File",   "Mesh",  "Texture", "Shader",   "Sound",
                                                               "Anim",   "Script", "Scene",  "Material", "Skeleton"};
    const auto number = static_cast<uint8_t>(type);
    return {number < kNames.size() ? kNames[number] : asset::GetAssetTypeInfo(type).displayName, number};
}

}  // namespace

bool ContentBrowser::MatchesTypeFilter(int filter, std::string_view extension, bool isDirectory) {
    if (filter <= 0 || isDirectory) return true;
    if (static_cast<size_t>(filter) >= kTypeFilters.size()) return true;
    const AssetKindBinding* binding = FindAssetKindBinding(extension);
    return binding && static_cast<int>(binding->group) == filter;
}

bool ContentBrowser::PassesTypeFilter(int filter, uint8_t type, bool isFolder) {
    if (filter <= 0 || isFolder || static_cast<size_t>(filter) >= kBrowserGroups.size()) return true;
    return type == static_cast<uint8_t>(kBrowserGroups[static_cast<size_t>(filter)].type);
}

ui::Color ContentBrowser::TypeColor(uint8_t type, bool isFolder) {
    if (isFolder) return {0.3f, 0.5f, 0.9f, 1.0f};
    static constexpr std::array<ui::Color, 9> kColors = {{{0.5f, 0.5f, 0.5f, 1.0f},
                                                          {0.2f, 0.7f, 0.6f, 1.0f},
                                                          {0.3f, 0.7f, 0.3f, 1.0f},
                                                          {0.4f, 0.6f, 0.9f, 1.0f},
                                                          {0.9f, 0.5f, 0.2f, 1.0f},
                                                          {0.9f, 0.4f, 0.6f, 1.0f},
                                                          {0.6f, 0.3f, 0.8f, 1.0f},
                                                          {0.8f, 0.7f, 0.2f, 1.0f},
                                                          {0.8f, 0.3f, 0.3f, 1.0f}}};
    return type < kColors.size() ? kColors[type] : kColors[0];
}

AssetDisplayType GetAssetTypeInfo(const std::string& fullPath, const std::string& entryName, bool isFolder) {
    if (isFolder) return {"Folder", 0};
    if (const asset::AssetRecord* record = FindRegistered(fullPath)) {
        if (record->type != asset::AssetType::Unknown) return Named(record->type);
    }
    const size_t dot = entryName.rfind('.');
    if (dot == std::string::npos) return {};
    const std::string_view extension = std::string_view(entryName).substr(dot);
    const asset::AssetKindDescription* kind = asset::FindAssetKind(extension);
    if (!kind) return {};
    const AssetKindBinding* binding = FindAssetKindBinding(extension);
    const asset::AssetType type =
        binding && binding->browserType != asset::AssetType::Unknown ? binding->browserType : kind->engineType;
    if (type != asset::AssetType::Unknown) return Named(type);
    // A kind the editor makes (a Blueprint, a behaviour tree) is named as its Create menu names it, though the
    // engine gives it no asset type.
    if (binding && !binding->newAsset.displayName.empty()) return {binding->newAsset.displayName, 0};
    return {};
}

}  // namespace zorv::editor
