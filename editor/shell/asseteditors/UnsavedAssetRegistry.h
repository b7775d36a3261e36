#pragma once
// Which asset documents of the editor hold edits that are not saved yet:
// document path -> asset type. Main thread only.

#include <string>
#include <unordered_map>
#include <vector>

#include "asset/AssetType.h"

namespace zorv::editor {

class UnsavedAssetRegistry {
public:
    static UnsavedAssetRegistry& Get();

    // An empty path is ignored; kind Unknown keeps an existing entry's kind.
    void Mark(const std::string& path, asset::AssetType kind);
    void Unmark(const std::string& path);
    bool IsUnsaved(const std::string& path) const;
    asset::AssetType GetKind(const std::string& path) const;
    std::vector<std::string> GetUnsavedPaths() const;
    void Clear();

private:
    std::unordered_map<std::string, asset::AssetType> m_entries;
};

}  // namespace zorv::editor
