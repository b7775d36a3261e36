// EditorApp: a file opened in the editor its kind picks, and the asset editor
// in front drawn in place of the level.

#include "editor/shell/AssetEditorKind.h"
#include "editor/shell/EditorApp.h"
#include "editor/shell/EditorUiMode.h"

namespace zorv::editor {

bool EditorApp::OpenAsset(const std::string& path, bool saveAfterOpen) {
    const AssetEditorChoice choice = GetAssetEditorKind(path);
    if (choice.kind == static_cast<uint8_t>(AssetEditorKind::None)) {
        PushToast(choice.message, 2, 4.0f);
        return false;
    }
    if (choice.kind == static_cast<uint8_t>(AssetEditorKind::Scene)) {
        if (!m_world) return false;
        if (m_play.playing) {
            PushToast("Stop play mode before opening a scene", 2, 4.0f);
            return false;
        }
        RequestOpenScene(*m_world, path);
        return m_documents.Path() == path || m_documents.Pending() == PendingSceneAction::OpenScene;
    }
    EditorAssetEditor* editor = m_registry.FindAssetEditor(choice.kind);
    if (!editor) {
        PushToast("No editor for " + path + " yet", 2, 4.0f);
        return false;
    }
    return editor->Open(m_context, path, saveAfterOpen);
}

bool EditorApp::DrawAssetEditor(ui::Gui& gui) {
    // A hand-over (a model's "Edit Skeleton") may bring another editor to the front.
    if (EditorAssetEditor* front = m_registry.AssetEditorForMode(m_uiMode)) front->Update(m_context);
    EditorAssetEditor* front = m_registry.AssetEditorForMode(m_uiMode);
    // Drawn while open; a screen closed by its own button hands back at once.
    const bool drawn = front && front->IsOpen();
    if (drawn) front->Draw(m_context, gui);
    if (!front || !front->IsOpen()) m_uiMode = static_cast<uint8_t>(EditorUiMode::Level);
    return drawn;
}

}  // namespace zorv::editor
