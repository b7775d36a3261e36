/*
 * Holds one shared map from document path to asset type, where being present means having unsaved
 * edits. Paths are compared as exact strings, so marking and unmarking must use the same spelling.
 */
#include "editor/shell/asseteditors/UnsavedAssetRegistry.h"

namespace zorv::editor {

UnsavedAssetRegistry& UnsavedAssetRegistry::Get() {
    static UnsavedAssetRegistry instance;
    return instance;
}

void UnsavedAssetRegistry::Mark(const std::string& path, asset::AssetType kind) {
    if (path.empty()) return;
    auto [it, inserted] = m_entries.try_emplace(path, kind);
    if (!inserted && kind != asset::AssetType::Unknown) it->second = kind;
}

void UnsavedAssetRegistry::Unmark(const std::string& path) {
    m_entries.erase(path);
}

bool UnsavedAssetRegistry::IsUnsaved(const std::string& path) const {
    return m_entries.count(path) > 0;
}

asset::AssetType UnsavedAssetRegistry::GetKind(const std::string& path) const {
    auto it = m_entries.find(path);
    // Unknown can also be the stored kind of a marked path; IsUnsaved tells the two apart.
    return it == m_entries.end() ? asset::AssetType::Unknown : it->second;
}

// Returns copies in no particular order, so the caller may unmark entries while walking the list.
std::vector<std::string> UnsavedAssetRegistry::GetUnsavedPaths() const {
    std::vector<std::string> paths;
    paths.reserve(m_entries.size());
    for (const auto& [path, kind] : m_entries) paths.push_back(path);
    return paths;
}

void UnsavedAssetRegistry::Clear() {
    m_entries.clear();
}

}  // namespace zorv::editor
