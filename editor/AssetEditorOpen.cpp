/*
 * Opens the document before switching modes, so the screen brought forward already has its path.
 */
#include "editor/AssetEditorOpen.h"

#include "editor/AssetEditorScreen.h"
#include "editor/EditorApp.h"

namespace zorv::editor {

bool OpenInAssetEditor(EditorApp& editor, const std::string& path, bool saveAfterOpen, AssetEditorScreen& screen,
                       uint8_t mode) {
    screen.Open(path);
    // A failed save does not undo the Open above.
    if (saveAfterOpen && !screen.SaveToFile(path)) return false;
    editor.SetUiMode(mode);
    editor.SetStatusMessage("Opened " + path);
    return true;
}

}  // namespace zorv::editor
