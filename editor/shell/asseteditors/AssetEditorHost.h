#pragma once
// What the asset editors are shown through: the UI mode byte (EditorUiMode)
// that picks the screen drawn in place of the level, a screen asked to come
// to the front next frame, and the mesh an asset editor asks the renderer to
// show, and the file dialog they used before the editor installed its host's.
// Main thread only.

#include <cstdint>

#include "editor/shell/widgets/FileDialog.h"
#include "rhi/MeshPreviewRequest.h"

namespace zorv::editor {

class AssetEditorHost {
public:
    // At the start of a frame: a requested screen comes to the front, and a
    // screen asks again each frame it shows a mesh.
    void BeginFrame();

    uint8_t uiMode = 0;
    uint8_t requestedWindow = 0;  // a UI mode to bring to the front at the next frame
    rhi::MeshPreviewRequest meshPreview;  // cleared at the start of every frame
    FileDialog replacedFileDialog;       // the one before the editor installed its host's, given back when it stops
    TypedPathPrompt* replacedPrompt = nullptr;
};

}  // namespace zorv::editor
