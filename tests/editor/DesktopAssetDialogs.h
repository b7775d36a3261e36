#pragma once
// An asset editor drawn on its own asks the desktop's dialogs, as the editor
// hands them to its asset editors, while this lives; a test answers them
// through the platform's dialog answer.

#include <utility>

#include "editor/shell/widgets/FileDialog.h"

namespace zorv::test {

struct DesktopAssetDialogs {
    DesktopAssetDialogs() : replaced(editor::SetFileDialog(editor::DesktopFileDialog)) {}
    ~DesktopAssetDialogs() { (void)editor::SetFileDialog(std::move(replaced)); }
    DesktopAssetDialogs(const DesktopAssetDialogs&) = delete;
    DesktopAssetDialogs& operator=(const DesktopAssetDialogs&) = delete;
    editor::FileDialog replaced;
};

}  // namespace zorv::test
