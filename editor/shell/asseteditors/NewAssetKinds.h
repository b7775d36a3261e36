#pragma once
// The kinds of asset the editor creates from nothing (the content browser's
// create popup and Assets > Create), their first contents, and the creation.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace zorv::editor {

class EditorContext;

struct NewAssetKind {
    std::string_view displayName;
    std::string_view defaultName;  // file name without extension
    std::string_view extension;    // with its dot
    uint8_t assetType = 0;         // an AssetEditorKind
    std::string_view category;     // rows of one category are adjacent
};

std::span<const NewAssetKind> GetNewAssetKinds();

// The text a new file of the kind starts with; empty when its editor writes the file.
std::string NewAssetInitialContent(const NewAssetKind& kind, const std::string& stem);

// Creates one asset of kind `kindIndex` in `folder` (made when missing) under a
// free name, opens it in its editor (unless its binding keeps it closed, as a
// scene's does) and reports it by status message and toast. Returns the path,
// or "" when nothing was created (reported by a toast; an index outside the
// table is ignored silently).
std::string CreateNewAsset(EditorContext& context, int kindIndex, const std::string& folder);

}  // namespace zorv::editor
