// The context forwards to the shell's services, which the editor object owns.

#include "editor/shell/EditorContext.h"

#include "asset/AssetRegistry.h"
#include "editor/shell/EditorApp.h"
#include "project/ProjectManager.h"
#include "editor/shell/SceneCursor.h"
#include "platform/FileSystem.h"

namespace zorv::editor {

// Answers queries and passes on commands by reaching into the one m_app the context refers to, so
// what it returns by reference is the live editor state and not a snapshot. Most methods are const
// yet hand out mutable references: a const context still lets its holder change the editor. Calls
// that need a world test m_world first and fall back to doing nothing or to a default result. The
// host's optional callbacks are tested the same way before they are called. Project() and Assets()
// differ, as they come from process-wide singletons and not from m_app.
core::World* EditorContext::World() const { return m_app.m_world; }
EditorSettings& EditorContext::Settings() const { return m_app.m_settings; }
AssetEditorHost& EditorContext::AssetEditors() const { return m_app.m_assetEditors; }
CameraAndGizmo& EditorContext::View() const { return m_app.m_view; }
SceneEditing& EditorContext::Editing() const { return m_app.m_editing; }
PlayInEditorState& EditorContext::Play() const { return m_app.m_play; }

const EditorEngineServices& EditorContext::Engine() const { return m_app.m_host.engine; }
// The stored query replaces the previous one and is kept after this call returns, so whatever it
// captures by reference must outlive its use.
void EditorContext::SetNavMeshWireframeQuery(std::function<bool()> query) const { m_app.m_navMeshWireframe = std::move(query); }
// The host is asked anew on each call through an optional callback. Callers must handle null,
// which is the result whenever that callback is not set.
rhi::VFXManager* EditorContext::VfxManager() const { return m_app.m_host.vfxManager ? m_app.m_host.vfxManager() : nullptr; }
EntitySelection& EditorContext::Selection() const { return Editing().selection; }
CommandHistory& EditorContext::Edits() const { return m_app.Edits(); }
EditRequestQueue& EditorContext::EditRequests() const { return Editing().requests; }
EditorLayers& EditorContext::Layers() const { return Editing().layers; }
EditorCameraState& EditorContext::Camera() const { return m_app.m_view.camera; }
CameraBookmarks& EditorContext::Bookmarks() const { return m_app.m_view.bookmarks; }
glm::vec3 EditorContext::PlacementPoint() const { return m_app.PlacementPoint(); }
glm::vec3 EditorContext::SpawnPoint() const { return m_app.SpawnPoint(); }
// Without a world nothing is placed and the caller gets a default-constructed EntityID, so check
// the result before using it.
EntityID EditorContext::PlaceActor(std::string_view id, std::string_view undoLabel, const glm::vec3& position) const {
    return m_app.m_world ? m_app.PlaceActor(*m_app.m_world, id, undoLabel, position) : EntityID{};
}
void EditorContext::OpenPreferences() const { m_app.RequestPreferencesWindow(); }
const ViewportRect& EditorContext::Viewport() const { return m_app.m_viewport.rect; }
// The ray is built from the viewport's display state, not from the rect that Viewport() returns,
// so the two should not be swapped here.
Ray EditorContext::SceneRay(glm::vec2 cursor) const { return SceneCursorRay(m_app.m_view.camera, m_app.m_viewport.display, cursor); }
// When the host has no bounds callback the && stops early: the result is false and minimum and
// maximum keep the values the caller gave them.
bool EditorContext::MeshLocalBounds(uint32_t meshID, glm::vec3& minimum, glm::vec3& maximum) const {
    return m_app.m_host.meshLocalBounds && m_app.m_host.meshLocalBounds(meshID, minimum, maximum);
}

bool EditorContext::EntityWorldBounds(const core::World& world, EntityID entity, glm::vec3& minimum,
                                      glm::vec3& maximum) const {
    return m_app.GetEntityWorldBounds(world, entity, minimum, maximum);
}

void EditorContext::PostCameraRequest(CameraRequestKind kind, EntityID entity, const glm::vec3& target) const {
    CameraRequests().PostRequest(kind, entity, target);
}

// Only raises a flag for the shell to act on; nothing opens during this call. Asking twice while
// the flag is still set counts as one request. An EditorModal value without a case here is
// silently ignored.
void EditorContext::RequestModal(EditorModal modal) const {
    switch (modal) {
        case EditorModal::CommandPalette: m_app.m_modals.openCommandPalette = true; break;
        case EditorModal::KeyboardShortcuts: m_app.m_modals.openShortcuts = true; break;
    }
}

ProjectManager& EditorContext::Project() const { return ProjectManager::Get(); }
asset::AssetRegistry& EditorContext::Assets() const { return asset::AssetRegistry::Get(); }
EditorRegistry& EditorContext::Registry() const { return m_app.m_registry; }
EditorScripting& EditorContext::Scripting() const { return m_app.m_scripting; }
MessageLog& EditorContext::Messages() const { return m_app.m_messageLog; }
// A path set by the host wins. Otherwise the plugin is expected in the same folder as the program,
// whose path comes from the host or, if that is empty, from the platform.
std::string EditorContext::PluginPath() const {
    if (!m_app.m_host.pluginPath.empty()) return m_app.m_host.pluginPath;
    const std::string program = m_app.m_host.executablePath.empty() ? platform::GetExecutablePath() : m_app.m_host.executablePath;
    // The + 1 keeps the trailing slash: for "/opt/zorv/editor" the last slash is at index 9, so
    // the first 10 characters, "/opt/zorv/", are kept. With no slash, npos + 1 wraps to 0 and the
    // bare file name remains.
    return program.substr(0, program.find_last_of('/') + 1) + "ZorvEditorPlugin.dll";
}

bool EditorContext::IsPlaying() const { return m_app.m_play.session.playing; }
double EditorContext::FrameDelta() const { return m_app.m_frameDelta; }
double EditorContext::FrameTime() const { return m_app.m_frameTime; }
const ui::FrameRateMeter& EditorContext::FrameRate() const { return m_app.m_fpsMeter; }

// Changes made during a play session leave the modified flag alone, so playing does not by itself
// mark the scene as needing a save.
void EditorContext::MarkSceneModified() const {
    if (!m_app.m_play.session.playing) m_app.m_documents.SetModified(true);
}

// Unlike MarkSceneModified(), this sets the flag during play as well.
void EditorContext::MarkLevelDataModified() const { m_app.m_documents.SetModified(true); }

SceneDocuments& EditorContext::Documents() const { return m_app.m_documents; }
EntityClipboard& EditorContext::Clipboard() const { return m_app.m_editing.clipboard; }
ViewportCamera& EditorContext::CameraRequests() const { return m_app.m_view.requests; }
const std::string& EditorContext::CurrentScenePath() const { return m_app.m_documents.Path(); }
// This is the list inside the preferences, so adding or removing entries edits the preferences
// directly.
std::vector<std::string>& EditorContext::RecentScenes() const { return m_app.m_settings.prefs.recentScenes; }

// With no world the request is dropped and the caller is not told.
void EditorContext::RequestOpenScene(const std::string& path) const {
    if (m_app.m_world) m_app.RequestOpenScene(*m_app.m_world, path);
}

bool EditorContext::OpenProjectBrowser(int tab, bool startedWithoutProject) const {
    return m_app.OpenProjectBrowser(tab, startedWithoutProject);
}

void EditorContext::RequestOpenProject(const std::string& path) const {
    if (m_app.m_world) m_app.RequestOpenProject(*m_app.m_world, path);
}

void EditorContext::DeleteSelection() const {
    if (m_app.m_world) Clipboard().Delete(*m_app.m_world);
}

// The text "no editor" stands for a missing world; any other text comes from the build itself.
std::string EditorContext::BuildNavigation() const {
    return m_app.m_world ? m_app.BuildNavigation(*m_app.m_world) : std::string("no editor");
}

void EditorContext::BuildNavigationWithProgress() const {
    if (m_app.m_world) m_app.BuildNavigationWithProgress(*m_app.m_world);
}

// Needs no guard, since no world is dereferenced to make this call.
void EditorContext::BuildReflectionCapturesWithProgress() const { m_app.BuildReflectionCapturesWithProgress(); }

void EditorContext::BuildAll() const {
    if (m_app.m_world) m_app.BuildAll(*m_app.m_world);
}

void EditorContext::SetBuildReport(BuildReport* report) const { m_app.SetBuildReport(report); }

// An empty string is also the answer when the host supplies no dialog, so callers should treat it
// as no file chosen.
std::string EditorContext::SaveFileDialog(const std::string& title, const std::string& defaultName) const {
    return m_app.m_host.saveFileDialog ? m_app.m_host.saveFileDialog(title, defaultName) : std::string();
}

std::string EditorContext::PrefabFileDialog(bool save, const std::string& title, const std::string& defaultName) const {
    return m_app.m_host.prefabFileDialog ? m_app.m_host.prefabFileDialog(save, title, defaultName) : std::string();
}

std::string EditorContext::FolderDialog(const std::string& title) const {
    return m_app.m_host.folderDialog ? m_app.m_host.folderDialog(title) : std::string();
}

const std::string& EditorContext::SamplesFolder() const { return m_app.m_host.samplesFolder; }
std::string EditorContext::ScriptValuesPath() const {
    return m_app.m_host.scriptValuesPath ? m_app.m_host.scriptValuesPath() : std::string();
}

bool EditorContext::ShowPanel(std::string_view panel, std::string_view beside) const { return m_app.ShowPanel(panel, beside); }
bool EditorContext::IsPanelDocked(std::string_view panel) const { return m_app.m_settings.dock.HasPanel(panel); }
bool EditorContext::OpenAsset(const std::string& path, bool saveAfterOpen) const { return m_app.OpenAsset(path, saveAfterOpen); }
uint8_t EditorContext::UiMode() const { return m_app.m_assetEditors.uiMode; }
void EditorContext::SetUiMode(uint8_t mode) const { m_app.m_assetEditors.uiMode = mode; }

ConfirmDialog& EditorContext::Confirm() const { return m_app.m_confirm; }

std::string_view EditorContext::LicenseText() const { return m_app.m_host.licenseText; }
MeshPreviewRequest& EditorContext::MeshPreview() const { return m_app.m_assetEditors.meshPreview; }
// False can mean that the host has no importer, in which case out is left as it was.
bool EditorContext::ImportPreviewModel(const std::string& path, PreviewModel& out) const {
    return m_app.m_host.importPreviewModel && m_app.m_host.importPreviewModel(path, out);
}
uint64_t EditorContext::CreateUiTexture(const std::vector<uint8_t>& rgba, uint32_t width, uint32_t height) const {
    // The buffer must hold exactly four bytes per pixel: 64 by 32 needs 8192. Widening width
    // before multiplying keeps the product from wrapping at 32 bits, as 40000 by 40000 would. 0
    // reports that no texture was made.
    if (!m_app.m_host.createUiTexture || rgba.size() != static_cast<size_t>(width) * height * 4) return 0;
    return m_app.m_host.createUiTexture(rgba, width, height);
}
uint32_t EditorContext::MeshIndexCount(uint32_t meshID) const {
    return m_app.m_host.meshIndexCount ? m_app.m_host.meshIndexCount(meshID) : 0;
}
std::string_view EditorContext::NoticesText() const { return m_app.m_host.noticesText; }

EditorToasts& EditorContext::Toasts() const { return m_app.m_toasts; }
void EditorContext::SetStatusMessage(std::string_view text) const { m_app.SetStatusMessage(text); }
const std::string& EditorContext::StatusText() const { return m_app.m_toasts.StatusText(); }
void EditorContext::PushToast(std::string_view text, int kind, float seconds) const { m_app.PushToast(text, kind, seconds); }

// Not const, because the registered handler receives this context as a mutable reference.
bool EditorContext::MoveAssetPath(const std::string& from, const std::string& to, std::string* error) {
    const EditorRegistry::AssetMoveHandler& mover = m_app.m_registry.AssetMover();
    if (!mover) {
        if (error) *error = "moving assets is not available";
        return false;
    }
    // error is passed on as given and may be null, so a handler must test it before writing.
    return mover(*this, from, to, error);
}

// The result is always text for the caller to show. An unregistered name such as "reimport" gives
// "reimport is not available", returned the same way as an action's own message.
std::string EditorContext::RunAssetAction(const std::string& name, const std::string& path) {
    const EditorRegistry::AssetAction* action = m_app.m_registry.FindAssetAction(name);
    return action ? (*action)(*this, path) : name + " is not available";
}

}  // namespace zorv::editor
