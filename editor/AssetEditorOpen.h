#pragma once
// Opening a document in one of the editor's asset-editor screens and bringing
// that screen to the front. Main thread only.

#include <cstdint>
#include <string>

namespace zorv::editor {

class AssetEditorScreen;
class EditorApp;

// Opens `path` in `screen`; with `saveAfterOpen` (a file just created with no
// content yet) saves it there first, and a failed save leaves the UI mode and
// the status text as they were (false). Then makes `mode` the UI mode and
// shows "Opened <path>".
bool OpenInAssetEditor(EditorApp& editor, const std::string& path, bool saveAfterOpen, AssetEditorScreen& screen,
                       uint8_t mode);

}  // namespace zorv::editor
