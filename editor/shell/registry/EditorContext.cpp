// The context hands out the services the editor object lends it and runs
// the editor's own operations through its public face.

#include "editor/shell/registry/EditorContext.h"

#include "asset/AssetRegistry.h"
#include "editor/shell/app/EditorApp.h"
#include "project/ProjectManager.h"
#include "editor/shell/viewport/SceneCursor.h"
#include "platform/FileSystem.h"

namespace zorv::editor {

// The source is a reference to the editor's own pointer, so each call sees the world of that
// moment; don't keep the result across a point where it may change.
core::World* EditorContext::World() const { return m_sources.world; }
EditorSettings& EditorContext::Settings() const { return m_sources.settings; }
AssetEditorHost& EditorContext::AssetEditors() const { return m_sources.assetEditors; }
CameraAndGizmo& EditorContext::View() const { return m_sources.view; }
SceneEditing& EditorContext::Editing() const { return m_sources.editing; }
PlayInEditorState& EditorContext::Play() const { return m_sources.play; }
EditorToolModes& EditorContext::ToolModes() const { return m_sources.domains.toolModes; }
ContentBrowsing& EditorContext::Browsing() const { return m_sources.domains.browsing; }
BlueprintNodeShow& EditorContext::BlueprintNodes() const { return m_sources.domains.blueprintNodes; }
NetworkProfileReadout& EditorContext::NetworkProfile() const { return m_sources.domains.networkProfile; }

const EditorEngineServices& EditorContext::Engine() const { return m_sources.host.engine; }
// Both functions land in the editor's own objects through the references in Sources, which is why
// a const method can store them. They outlive this call, so whatever they capture must stay valid
// until they are replaced, for example by empty ones.
void EditorContext::SetNavMeshWireframeSwitch(std::function<bool()> query, std::function<void(bool)> set) const {
    m_sources.navMeshWireframe = std::move(query);
    m_sources.viewport.setNavMeshWireframe = std::move(set);
}
// The play state gets the scene's history and chooses between it and its own, so ask again for
// each edit instead of keeping the reference across a start or stop of play.
CommandHistory& EditorContext::Edits() const { return m_sources.play.Edits(m_sources.editing.history); }
glm::vec3 EditorContext::PlacementPoint() const { return m_app.PlacementPoint(); }
glm::vec3 EditorContext::SpawnPoint() const { return m_app.SpawnPoint(); }
EntityID EditorContext::PlaceActor(std::string_view id, std::string_view undoLabel, const glm::vec3& position) const {
    // Without a world nothing is spawned and the default EntityID comes back, so callers must test
    // the id before using it.
    return m_sources.world ? m_app.PlaceActor(*m_sources.world, id, undoLabel, position) : EntityID{};
}
void EditorContext::OpenPreferences() const { m_app.RequestPreferencesWindow(); }
void EditorContext::OpenForTyping(ui::TypingStart start) const { m_app.OpenForTyping(start); }
const ViewportRect& EditorContext::Viewport() const { return m_sources.viewport.rect; }
// Uses the camera and the rectangle as they are at the call; a cursor position from an earlier
// frame may give a different ray once either has changed.
Ray EditorContext::SceneRay(glm::vec2 cursor) const { return SceneCursorRay(m_sources.view.camera, m_sources.viewport.rect, cursor); }

bool EditorContext::EntityWorldBounds(const core::World& world, EntityID entity, glm::vec3& minimum,
                                      glm::vec3& maximum) const {
    return m_app.GetEntityWorldBounds(world, entity, minimum, maximum);
}

void EditorContext::RequestModal(EditorModal modal) const {
    // The palette is opened through the application, while the shortcuts window only gets a flag
    // raised for whoever draws the modals. There is no default case, so a new EditorModal value
    // does nothing until it gets a case here.
    switch (modal) {
        case EditorModal::CommandPalette: m_app.OpenCommandPalette(); break;
        case EditorModal::KeyboardShortcuts: m_sources.modals.openShortcuts = true; break;
    }
}

ProjectManager& EditorContext::Project() const { return ProjectManager::Get(); }
asset::AssetRegistry& EditorContext::Assets() const { return asset::AssetRegistry::Get(); }
EditorRegistry& EditorContext::Registry() const { return m_sources.registry; }
EditorScripting& EditorContext::Scripting() const { return m_sources.scripting; }
MessageLog& EditorContext::Messages() const { return m_sources.messages; }
std::string EditorContext::PluginPath() const {
    const EditorHost& host = m_sources.host;
    // The host's explicit choice wins and is returned as it stands, without a check that the file
    // exists.
    if (!host.pluginPath.empty()) return host.pluginPath;
    const std::string program = host.executablePath.empty() ? platform::GetExecutablePath() : host.executablePath;
    // Keeps the folder with its slash: "/opt/zorv/editor" has its last slash at index 9, so the
    // first 10 characters, "/opt/zorv/", lead the library name. With no slash, npos + 1 wraps to 0
    // and the bare file name is returned.
    return program.substr(0, program.find_last_of('/') + 1) + "libZorvEditorPlugin.so";
}

double EditorContext::FrameDelta() const { return m_sources.frameDelta; }
double EditorContext::FrameTime() const { return m_sources.frameTime; }
const ui::FrameRateMeter& EditorContext::FrameRate() const { return m_sources.frameRate; }

void EditorContext::MarkSceneModified() const {
    // Changes made during a play session leave the document's modified mark as it was.
    if (!m_sources.play.session.playing) m_sources.documents.SetModified(true);
}

SceneDocuments& EditorContext::Documents() const { return m_sources.documents; }

void EditorContext::RequestOpenScene(const std::string& path) const {
    // Only a request: the documents object receives it with the current world, so callers must not
    // assume that the new scene is loaded on return. Without a world it is dropped silently.
    if (m_sources.world) m_sources.documents.RequestOpenScene(*m_sources.world, path);
}

bool EditorContext::OpenProjectBrowser(int tab, bool startedWithoutProject) const {
    return m_app.OpenProjectBrowser(tab, startedWithoutProject);
}

void EditorContext::RequestOpenProject(const std::string& path) const {
    if (m_sources.world) m_sources.documents.RequestOpenProject(*m_sources.world, path);
}

void EditorContext::DeleteSelection() const {
    // Goes through the clipboard object of the scene editing services, not through the application
    // like placing does.
    if (m_sources.world) m_sources.editing.clipboard.Delete(*m_sources.world);
}

std::string EditorContext::BuildNavigation() const {
    // Without a world the text "no editor" stands in for the report, so a caller that prints the
    // result always has a line to show.
    return m_sources.world ? m_app.BuildNavigation(*m_sources.world) : std::string("no editor");
}

void EditorContext::BuildNavigationWithProgress() const {
    if (m_sources.world) m_app.BuildNavigationWithProgress(*m_sources.world);
}

void EditorContext::BuildReflectionCapturesWithProgress() const { m_app.BuildReflectionCapturesWithProgress(); }

void EditorContext::BuildAll() const {
    if (m_sources.world) m_app.BuildAll(*m_sources.world);
}

// Overwrites the editor's own pointer, so a later call replaces the earlier report. The owner must
// set null before its report is destroyed, or the pointer dangles.
void EditorContext::SetBuildReport(BuildReport* report) const { m_sources.buildReport = report; }

bool EditorContext::ChecksForUpdates() const { return m_sources.host.checkForUpdates; }

const std::string& EditorContext::SamplesFolder() const { return m_sources.host.samplesFolder; }
std::string EditorContext::ScriptValuesPath() const {
    // The hook is optional, and calling an empty std::function would throw. It is asked on each
    // call, so the path can follow a change of project.
    return m_sources.host.scriptValuesPath ? m_sources.host.scriptValuesPath() : std::string();
}

bool EditorContext::ShowPanel(std::string_view panel, std::string_view beside) const { return m_app.ShowPanel(panel, beside); }
bool EditorContext::OpenAsset(const std::string& path, bool saveAfterOpen) const { return m_app.OpenAsset(path, saveAfterOpen); }
bool EditorContext::IsAskingToOpen() const { return m_app.IsAskingToOpen(); }

ConfirmDialog& EditorContext::Confirm() const { return m_sources.confirm; }

std::string_view EditorContext::LicenseText() const { return m_sources.host.licenseText; }
std::string_view EditorContext::NoticesText() const { return m_sources.host.noticesText; }

EditorToasts& EditorContext::Toasts() const { return m_sources.toasts; }

bool EditorContext::MoveAssetPath(const std::string& from, const std::string& to, std::string* error) {
    const EditorRegistry::AssetMoveHandler& mover = m_sources.registry.AssetMover();
    // The mover is installed in the registry by a tool, so it may be absent. `error` is written
    // here only in that case; otherwise the mover receives the pointer, possibly null, and must
    // test it before writing.
    if (!mover) {
        if (error) *error = "moving assets is not available";
        return false;
    }
    return mover(*this, from, to, error);
}

std::string EditorContext::RunAssetAction(const std::string& name, const std::string& path) {
    const EditorRegistry::AssetAction* action = m_sources.registry.FindAssetAction(name);
    // A missing action is reported in the returned text alone: "import" without a tool gives
    // "import is not available". Callers get no separate failure flag.
    return action ? (*action)(*this, path) : name + " is not available";
}

}  // namespace zorv::editor
