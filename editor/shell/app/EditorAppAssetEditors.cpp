// EditorApp: a file opened in the editor its kind picks, and the asset editor
// (or the project browser, over the dimmed level workspace) in front.

#include <memory>
#include <string>
#include <utility>

#include "core/Log.h"
#include "editor/shell/asseteditors/AssetEditorKind.h"
#include "editor/shell/app/EditorApp.h"
#include "editor/shell/asseteditors/EditorUiMode.h"
#include "platform/FileSystem.h"
#include "ui/Gui.h"

namespace zorv::editor {

bool EditorApp::OpenAsset(const std::string& path, bool saveAfterOpen, std::string* why) {
    const AssetEditorChoice choice = GetAssetEditorKind(path);
    if (choice.kind == static_cast<uint8_t>(AssetEditorKind::None)) {
        core::Log<"Editor">(core::LogLevel::Info, "OpenAsset: {}: {}", path, choice.message);
        m_toasts.PushToast(choice.message, 2, 4.0f);
        return false;
    }
    if (choice.kind == static_cast<uint8_t>(AssetEditorKind::Scene)) {
        if (!m_world) return false;
        if (m_play.session.playing) {
            m_toasts.PushToast("Stop play mode before opening a scene", 2, 4.0f);
            return false;
        }
        m_documents.RequestOpenScene(*m_world, path);
        return m_documents.Path() == path || m_documents.Pending() == PendingSceneAction::OpenScene;
    }
    EditorAssetEditor* editor = m_registry.FindAssetEditor(choice.kind);
    if (!editor) {
        m_toasts.PushToast("No editor for " + path + " yet", 2, 4.0f);
        return false;
    }
    const bool opened = editor->RequestOpen(m_context, path, saveAfterOpen);
    // Asking about unsaved edits first: the open follows the answer, as the scene's does.
    if (!opened && editor->IsOpenAsked()) return true;
    // A create (the save step) reports its own failure; only an open of a file there can leave it unopened.
    if (const std::string& reason = editor->NotOpenedReason(); !saveAfterOpen && !reason.empty()) {
        // The editor is in front on an untitled document: the file itself was not opened.
        m_toasts.SetStatusMessage("Not opened: " + reason);
        m_toasts.PushToast("Not opened: " + reason, 2, 6.0f);
        if (why) *why = reason;
        return false;
    }
    return opened;
}

bool EditorApp::IsAskingToOpen() const {
    if (m_documents.IsPromptOpen() && m_documents.Pending() == PendingSceneAction::OpenScene) return true;
    for (const std::unique_ptr<EditorAssetEditor>& editor : m_registry.AssetEditors()) {
        if (editor->IsOpenAsked()) return true;
    }
    return false;
}

bool EditorApp::OpenPath(const std::string& path, std::string* why) {
    if (!platform::PathExists(path)) {
        m_toasts.PushToast("Not found: " + path, 3, 4.0f);
        return false;
    }
    // No create-asset path hands files here yet, so nothing asks for a save after the open.
    return OpenAsset(path, false, why);
}

void EditorApp::OpenRequestedFiles() {
    for (const std::unique_ptr<EditorPanel>& panel : m_registry.Panels()) {
        const std::string path = panel->TakeOpenRequest();
        if (path.empty()) continue;
        std::string why;
        const bool opened = OpenPath(path, &why);
        core::Log<"Editor">(opened ? core::LogLevel::Info : core::LogLevel::Warning, "{} asked to open {}: {}",
                            panel->Name(), path,
                            opened ? (IsAskingToOpen() ? "asking about unsaved changes first" : "opened")
                                   : why.empty() ? "not opened" : "not opened: " + why);
    }
}

bool EditorApp::OpenProjectBrowser(int tab, bool startedWithoutProject) {
    EditorProjectBrowser* browser = m_registry.ProjectBrowser();
    if (!browser) return false;
    browser->Open(tab, startedWithoutProject);
    m_assetEditors.uiMode = static_cast<uint8_t>(EditorUiMode::ProjectBrowser);
    // The New Project page's name field takes what is typed after the menu row that opened it.
    if (tab == 1) OpenForTyping(ui::TypingStart::SelectAll);
    return true;
}

bool EditorApp::DrawProjectBrowser(ui::Gui& gui) {
    EditorProjectBrowser* browser = m_registry.ProjectBrowser();
    if (browser && browser->IsOpen()) {
        // The workspace shows dimmed through the browser's backdrop, but the
        // mouse and keys belong to the browser alone.
        if (m_world) {
            ui::GuiInput input = std::move(gui.input);
            gui.input = ui::GuiInput{};
            gui.input.mouseX = gui.input.mouseY = -1.0e6f;
            const size_t focusable = gui.focusableIds.size();
            DrawWorkspace(*m_world, gui);
            // Tab walks the browser's items only.
            gui.focusableIds.resize(focusable);
            gui.input = std::move(input);
        }
        browser->Draw(m_context, gui);
    }
    if (browser) {
        if (std::string path = browser->TakePendingOpen(); !path.empty()) {
            browser->Close();
            m_assetEditors.uiMode = static_cast<uint8_t>(EditorUiMode::Level);
            core::Log<"Editor">(core::LogLevel::Info, "Opening project: {}", path);
            m_context.RequestOpenProject(path);
            return true;
        }
    }
    if (browser && browser->IsOpen()) return true;
    m_assetEditors.uiMode = static_cast<uint8_t>(EditorUiMode::Level);
    return false;
}

CommandHistory* EditorApp::UndoHistory() {
    // An asset editor in front hides the level: the keys are its document's, or nobody's.
    EditorAssetEditor* front = m_registry.AssetEditorForMode(m_assetEditors.uiMode);
    if (m_assetEditors.uiMode != static_cast<uint8_t>(EditorUiMode::Level) && front && front->IsOpen()) return front->EditHistory();
    return &Edits();
}

bool EditorApp::DrawAssetEditor(ui::Gui& gui) {
    if (m_assetEditors.uiMode == static_cast<uint8_t>(EditorUiMode::ProjectBrowser)) return DrawProjectBrowser(gui);
    // A window's page draws itself with the other windows, over the workspace or in its place.
    if (const EditorWindow* page = m_registry.WindowForMode(m_assetEditors.uiMode)) return !page->DrawsOverWorkspace();
    if (m_assetEditors.uiMode == static_cast<uint8_t>(EditorUiMode::Preferences)) {
        DrawPreferencesWindow(gui);
        return true;
    }
    // A hand-over (a model's "Edit Skeleton") may bring another editor to the front.
    if (EditorAssetEditor* front = m_registry.AssetEditorForMode(m_assetEditors.uiMode)) front->Update(m_context);
    EditorAssetEditor* front = m_registry.AssetEditorForMode(m_assetEditors.uiMode);
    // Drawn while open; a screen closed by its own button hands back at once.
    const bool drawn = front && front->IsOpen();
    if (drawn) front->Draw(m_context, gui);
    if (!front || !front->IsOpen()) m_assetEditors.uiMode = static_cast<uint8_t>(EditorUiMode::Level);
    return drawn;
}

}  // namespace zorv::editor
