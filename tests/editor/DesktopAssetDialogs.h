#pragma once
// An asset editor drawn on its own asks the desktop's dialogs, as the editor
// hands them to its asset editors, while this lives; a test answers them
// through the platform's dialog answer.

#include <utility>

#include "editor/shell/asseteditors/AssetFileDialog.h"

namespace zorv::test {

struct DesktopAssetDialogs {
    DesktopAssetDialogs() : replaced(editor::SetAssetFileDialog(editor::DesktopAssetFileDialog)) {}
    ~DesktopAssetDialogs() { (void)editor::SetAssetFileDialog(std::move(replaced)); }
    DesktopAssetDialogs(const DesktopAssetDialogs&) = delete;
    DesktopAssetDialogs& operator=(const DesktopAssetDialogs&) = delete;
    editor::AssetFileDialog replaced;
};

}  // namespace zorv::test
