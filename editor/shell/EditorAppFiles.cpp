// EditorApp: the File menu's dialog that picks a scene to open.

#include "editor/shell/EditorApp.h"

namespace zorv::editor {

void EditorApp::OpenSceneDialog(core::World& world) {
    const std::string path = m_host.openFileDialog ? m_host.openFileDialog("Open File") : std::string();
    if (path.empty()) return;  // cancelled
    RequestOpenScene(world, path);
}

}  // namespace zorv::editor
