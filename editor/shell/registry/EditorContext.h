#pragma once
// What panels and asset editors may reach of the editor: the world, the
// editor's services (settings, screens, camera, edits, play, documents,
// messages), the history edits go to, the project, the asset registry, the
// modal requests and the running engine's services. Handed to every panel
// and asset editor; main thread only.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "editor/shell/viewport/CameraRequest.h"
#include "rhi/ViewportRect.h"
#include "world/EntityID.h"

namespace zorv::core {
class World;
}
namespace zorv::asset {
class AssetRegistry;
}
namespace zorv::ui {
struct FrameRateMeter;
enum class TypingStart : uint8_t;
}

namespace zorv::editor {

class BlueprintNodeShow;
class BuildReport;
class ContentBrowsing;
class CommandHistory;
class ConfirmDialog;
class EditRequestQueue;
class EditorApp;
struct EditorHost;
class EditorModals;
class ViewportState;
class EditorRegistry;
class EditorScripting;
class EditorSettings;
class AssetEditorHost;
class CameraAndGizmo;
class SceneEditing;
class PlayInEditorState;
class EditorToasts;
class EditorToolModes;
struct DomainServices;
class NetworkProfileReadout;
class EntityClipboard;
class MessageLog;
class EntitySelection;
class SceneDocuments;
class ViewportCamera;
struct EditorEngineServices;
class ProjectManager;
struct EditorCameraState;
class CameraBookmarks;
using rhi::ViewportRect;
struct Ray;

// The editor's modal windows a panel or menu entry may ask for; each opens next frame.
enum class EditorModal : uint8_t { CommandPalette = 0, KeyboardShortcuts = 1 };

class EditorContext {
public:
    // What the editor object lends its context: its services, the program's
    // hooks and what it measures each frame. Referred to, never owned.
    struct Sources {
        core::World* const& world;
        EditorSettings& settings;
        AssetEditorHost& assetEditors;
        CameraAndGizmo& view;
        SceneEditing& editing;
        PlayInEditorState& play;
        SceneDocuments& documents;
        EditorToasts& toasts;
        EditorRegistry& registry;
        DomainServices& domains;
        EditorScripting& scripting;
        MessageLog& messages;
        ConfirmDialog& confirm;
        ViewportState& viewport;
        EditorModals& modals;
        const EditorHost& host;
        std::function<bool()>& navMeshWireframe;
        const double& frameDelta;
        const double& frameTime;
        const ui::FrameRateMeter& frameRate;
        BuildReport*& buildReport;
    };

    EditorContext(EditorApp& app, const Sources& sources) : m_app(app), m_sources(sources) {}
    EditorContext(const EditorContext&) = delete;
    EditorContext& operator=(const EditorContext&) = delete;

    // The edited world; null before the editor started.
    core::World* World() const;
    // The preferences, the recent scenes and the dock layout.
    EditorSettings& Settings() const;
    // The screen in front of the level (its UI mode) and the mesh an asset editor shows this frame.
    AssetEditorHost& AssetEditors() const;
    // The editor camera with its bookmarks, requests and navigation, and the transform gizmo.
    CameraAndGizmo& View() const;
    // The scene's edit history, selection, edit requests, layers and clipboard.
    SceneEditing& Editing() const;
    // The play session: play-in-editor, pause and step, eject and multiplayer play.
    PlayInEditorState& Play() const;
    // What the domains offer each other: the tool mode, the content browser's
    // folder, showing a blueprint node and the network readout.
    EditorToolModes& ToolModes() const;
    ContentBrowsing& Browsing() const;
    BlueprintNodeShow& BlueprintNodes() const;
    NetworkProfileReadout& NetworkProfile() const;
    // The running engine's services, one per module (the renderer's queries among them); each null without that service (headless, tests).
    const EditorEngineServices& Engine() const;
    // The window that offers the viewport's navigation-mesh wires answers with the query and is switched with the setter; empty: off.
    void SetNavMeshWireframeSwitch(std::function<bool()> query, std::function<void(bool)> set) const;
    // The history edits go to: the scene's, or the play session's while playing.
    CommandHistory& Edits() const;
    // Where a new entity goes: the ground under the cursor over the viewport, else in front of the camera.
    glm::vec3 PlacementPoint() const;
    // 5 m in front of the editor camera, never below the ground.
    glm::vec3 SpawnPoint() const;
    // One undo step "Place <undoLabel>" spawning the actor kind at `position`, selected; the null id when refused.
    EntityID PlaceActor(std::string_view id, std::string_view undoLabel, const glm::vec3& position) const;
    // The scene viewport's rectangle in screen pixels, as the editor lays it out each frame.
    const ViewportRect& Viewport() const;
    // The ray through a window pixel into the scene as it is drawn (in the viewport, at its aspect).
    Ray SceneRay(glm::vec2 cursor) const;
    // EditorApp::GetEntityWorldBounds.
    bool EntityWorldBounds(const core::World& world, EntityID entity, glm::vec3& minimum, glm::vec3& maximum) const;
    void RequestModal(EditorModal modal) const;
    // The editor's one Save / Don't Save / Cancel question.
    ConfirmDialog& Confirm() const;
    ProjectManager& Project() const;
    asset::AssetRegistry& Assets() const;
    EditorRegistry& Registry() const;
    // The editor's Lua engine and the program's Python interpreter.
    EditorScripting& Scripting() const;
    // The editor's message log (build results, the map check).
    MessageLog& Messages() const;
    // The live-coding plug-in: the program's choice, else "libZorvEditorPlugin.so" beside the program.
    std::string PluginPath() const;

    // The scene document.
    SceneDocuments& Documents() const;
    // The duration of the frame being drawn, in seconds, as the engine's loop steps it.
    double FrameDelta() const;
    // The loop's measured frame time and frame rate, what every frame-rate readout shows.
    double FrameTime() const;
    const ui::FrameRateMeter& FrameRate() const;
    // The level data changed outside the history (layers, foliage); ignored while playing.
    void MarkSceneModified() const;
    void RequestOpenScene(const std::string& path) const;
    // Opens a project, asking first when the scene has unsaved changes; ignored before the editor started.
    void RequestOpenProject(const std::string& path) const;
    // The project browser on `tab`, in place of the workspace; false without one.
    bool OpenProjectBrowser(int tab, bool startedWithoutProject) const;
    // Deletes the selected entities as one undoable step.
    void DeleteSelection() const;
    // EditorApp::BuildNavigation; returns the report line.
    std::string BuildNavigation() const;
    // The Build menu's Build Navigation Mesh, Build Reflection Captures and Build All, in the progress window.
    void BuildNavigationWithProgress() const;
    void BuildReflectionCapturesWithProgress() const;
    void BuildAll() const;
    // Where those report (the build tools' progress window); not owned, null for none.
    void SetBuildReport(BuildReport* report) const;
    // Where the shipped samples are.
    const std::string& SamplesFolder() const;
    // The program checks for updates by itself (unless the preferences say no).
    bool ChecksForUpdates() const;
    // The script values file of the program (and the open project); empty without one.
    std::string ScriptValuesPath() const;

    // Windows and asset editors.
    bool ShowPanel(std::string_view panel, std::string_view beside) const;
    // The asset editor of `path`'s kind, in front; false (a toast) when none takes it.
    bool OpenAsset(const std::string& path, bool saveAfterOpen) const;
    // An open waits for the answer to its unsaved-changes question.
    bool IsAskingToOpen() const;
    // Edit > Editor Preferences...: the page comes to the front at the next frame.
    void OpenPreferences() const;
    // A menu row or command opening a field for typing (ui::Gui::OpenForTyping): what is typed next is the field's.
    void OpenForTyping(ui::TypingStart start) const;

    // The licence and open-source notices built into the program.
    std::string_view LicenseText() const;
    std::string_view NoticesText() const;

    // The status bar's message and the toasts.
    EditorToasts& Toasts() const;
    // Moves or renames a project file or folder with every reference to it
    // rewritten (the content tools' mover). False, with `error` when given, when
    // refused or when no mover is installed.
    bool MoveAssetPath(const std::string& from, const std::string& to, std::string* error = nullptr);
    // A content tool's named operation on `path` ("import", "reimport"); its report,
    // or "<name> is not available" when no tool offers it.
    std::string RunAssetAction(const std::string& name, const std::string& path);

private:
    EditorApp& m_app;  // the editor's own operations (placing, building, opening)
    Sources m_sources;
};

}  // namespace zorv::editor
