// AssetEditorHost: the front screen and the mesh preview at each frame's start.

#include "editor/shell/asseteditors/AssetEditorHost.h"

namespace zorv::editor {

void AssetEditorHost::BeginFrame() {
    if (requestedWindow != 0) {
        uiMode = requestedWindow;
        requestedWindow = 0;
    }
    // A screen asks again each frame it shows a mesh.
    meshPreview.enabled = false;
    meshPreview.lines.clear();
}

}  // namespace zorv::editor
