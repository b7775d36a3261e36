// The editor's place in the UI module: engine and editor runs only (the
// packaged runtime carries no editor).

#include "app/ui/UIModule.h"

#include <algorithm>

#include "app/editor/AudioModuleEditorServices.h"
#include "app/engine/BuiltInTexts.h"
#include "app/editor/ContentModuleEditorServices.h"
#include "app/editor/EditorWindowTitle.h"
#include "app/interfaces/EffectsPlayback.h"
#include "app/editor/EffectsModuleEditorServices.h"
#include "app/engine/Engine.h"
#include "app/script/ScriptValues.h"
#include "app/editor/NetworkModuleEditorServices.h"
#include "app/interfaces/ProjectSession.h"
#include "app/editor/ProjectModuleEditorServices.h"
#include "app/editor/RenderModuleEditorServices.h"
#include "app/editor/SceneLandscapeEditorServices.h"
#include "app/editor/StreamingModuleEditorServices.h"
#include "app/editor/VisualScriptModuleEditorServices.h"
#include "app/engine/WorkspaceLayout.h"
#include "core/Log.h"
#include "core/Profiler.h"
#include "editor/shell/asseteditors/AssetFileSavedHook.h"
#include "editor/shell/app/EditorApp.h"
#include "editor/shell/registry/EditorEngineServices.h"
#include "editor/EditorSubsystems.h"
#include "editor/shell/scene/NewSceneContent.h"
#include "editor/shell/scene/SceneDocuments.h"
#include "editor/project/ProjectBrowser.h"
#include "project/ProjectManager.h"
#include "editor/world/EditMeshPlacement.h"
#include "editor/world/LightGizmoLines.h"
#include "rhi/Renderer.h"
#include "platform/FileSystem.h"
#include "ui/Gui.h"
#include "app/interfaces/RenderHooks.h"

namespace zorv::app {

namespace {
// A plain function as the deleter lets code that merely holds the editor pointer destroy it
// without seeing the whole EditorApp type.
void DeleteEditor(editor::EditorApp* editor) { delete editor; }

// Each module's service to the editor's windows. Modules that start after
// the editor and stop before it are looked up on each call.
editor::EditorEngineServices EditorServices(Engine& engine) {
    editor::EditorEngineServices services;
    // The one service here that can be null, when there is no renderer. The other makers return an
    // object in every case, and its calls may then answer null.
    services.renderer = MakeRenderEditorService(engine);
    services.effects = MakeEffectsEditorService(engine);
    services.landscape = MakeLandscapeEditorService(engine);
    services.audio = MakeAudioEditorService(engine);
    services.network = MakeNetworkEditorService(engine);
    services.streaming = MakeStreamingEditorService(engine);
    services.content = MakeContentEditorService(engine);
    services.scripts = MakeScriptRuntimeEditorService(engine);
    services.project = MakeProjectEditorService(engine);
    return services;
}
}  // namespace

// Creates the editor, fills the host with what it may ask of the engine, sets the hooks that must
// exist before start-up, initializes it and then connects the project and render hooks. The
// lambdas hold the engine by reference, and some hold the editor by plain pointer, so StopEditor
// has to take the latter back before the editor is destroyed.
void UIModule::StartEditor(Engine& engine) {
    m_editor = EditorPointer(new editor::EditorApp(), &DeleteEditor);
    editor::EditorHost host;
    host.fileDialog = editor::DesktopFileDialog;
    host.requestExit = [&engine] { engine.RequestQuit(); };
    host.fillNewScene = [](core::World& world) { editor::FillNewEditorScene(world); };
    host.registerTools = editor::RegisterEditorSubsystems;
    host.pythonEngine = [&engine] { return engine.GetPythonInterpreter(); };
    host.sceneLoaded = [&engine](core::World& world) {
        // Effects playback is looked up at each scene load, and a run without it loads scenes all
        // the same.
        if (EffectsPlayback* effects = engine.Published<EffectsPlayback>()) effects->SceneLoaded(world);
    };
    host.executablePath = platform::GetExecutablePath();
    host.savedDirectory = engine.GetSavedDirectory();
    host.samplesFolder = GetSamplesRoot();
    host.licenseText = GetEngineLicenseText();
    host.noticesText = GetNoticesText();
    host.scriptValuesPath = [&engine] { return ScriptValuesPath(engine.GetSavedDirectory()); };
    host.projectFile = [] {
        editor::ProjectManager& projects = editor::ProjectManager::Get();
        // Asked again on each call, so it follows project switches; an empty string means that no
        // project is open.
        return projects.IsOpen() ? projects.GetProject().projectFile : std::string();
    };
    // Without a window there is nothing to capture the pointer with, so the callback stays unset.
    if (engine.IsWindowCreated())
        host.captureMouse = [&engine](bool on) {
            platform::Window& window = engine.GetWindow();
            window.SetRelativeMouseMode(on);
            // Logs the state read back from the window rather than the one asked for, so a refused
            // request shows up.
            core::Log<"Editor">(core::LogLevel::Debug, "Mouse look {} the pointer", window.IsRelativeMouse() ? "holds" : "frees");
        };
    host.checkForUpdates = true;
    // The services have to be in the host before it is moved into Initialize below; the local host
    // must not be relied on after that.
    host.engine = EditorServices(engine);
    // The editor's scripts place their meshes in the engine's world, uploaded to its renderer.
    geometry::SetEditMeshWorld(engine.GetWorld());
    // The renderer's presence decides whether an uploader is set at all, yet the lambda looks it
    // up again for each mesh. It therefore holds no renderer pointer that could go stale, and
    // answers 0xFFFFFFFF if the renderer has gone.
    if (engine.Published<rhi::Renderer>()) {
        geometry::SetEditMeshRenderer([&engine](const rhi::MeshData& mesh) {
            rhi::Renderer* renderer = engine.Published<rhi::Renderer>();
            return renderer ? renderer->AllocateRuntimeMesh(mesh, false) : 0xFFFFFFFFu;
        });
    } else {
        geometry::SetEditMeshRenderer({});
    }
    // Before the editor starts: a project it reopens may already save files.
    (void)editor::SetAssetFileSavedHook([&engine](const std::string& path) { engine.OnAssetFileChanged(path); });
    // A failed start skips the crash notice and the closing log line but keeps the editor object
    // and still connects the hooks. A non-null m_editor elsewhere in this class thus means that
    // the editor was created, not that it started.
    const bool started = m_editor->Initialize(engine.GetWorld(), std::move(host));
    if (started) m_editor->NoticeLastCrash();
    // The editor gets false both when no project session is published and when the switch itself
    // fails.
    m_editor->Documents().SetProjectOpenCallback([&engine](const std::string& path) {
        ProjectSession* project = engine.Published<ProjectSession>();
        return project && project->SwitchProject(engine, path);
    });
    // A project's scene, however the project was opened, is the scene the editor saves.
    if (ProjectSession* found = engine.Published<ProjectSession>()) found->SetSceneOpenedHook([&engine, editor = m_editor.get()](const std::string& path) {
        if (core::World* world = engine.GetWorld()) editor->Context().Documents().TakeLoadedScene(*world, path);
    });
    editor::EditorApp* editor = m_editor.get();
    if (RenderHooks* found = engine.Published<RenderHooks>()) found->SetFreeCameraSource([editor] {
        // Read afresh on each call, so the view follows the editor's camera. The last value is
        // false in just one case, playing without being ejected; editing, or playing while
        // ejected, gives true.
        const editor::EditorCameraState& camera = editor->Camera();
        // The scene's own cameras are shown only to a possessed play session.
        return rhi::FreeCamera{camera.position, camera.yaw, camera.pitch, camera.fovDegrees, !editor->Play().IsPlaying() || editor->Play().IsEjected()};
    });
    if (RenderHooks* found = engine.Published<RenderHooks>()) found->SetWorldLinesSource([editor](core::World& world, std::vector<DebugLine>& out) {
        // One preference covers both the light and the storm volume lines. It is read on each
        // call, so a change applies the next time lines are gathered.
        if (!editor->Preferences().showLightGizmos) return;
        editor::CollectLightGizmoLines(world, editor::LightGizmoSettings{}, out);
        editor::CollectStormVolumeGizmoLines(world, out);
    });
    // Hands out the address of the preview the editor itself holds, so it is good only while the
    // editor lives.
    if (RenderHooks* found = engine.Published<RenderHooks>()) found->SetMeshPreviewSource([editor] { return &editor->MeshPreview(); });
    if (started) core::Log<"Editor">(core::LogLevel::Info, "Editor initialized with {} panels", 6);
}

// Tries the last project first and falls back to the project browser in three cases: no project to
// reopen, no project session, or a project that fails to open. Only a successful open returns
// early.
void UIModule::OpenFirstEditorProject(Engine& engine) {
    if (!m_editor) return;
    if (const std::string last = editor::GetProjectToReopen(); !last.empty()) {
        core::Log<"App">(core::LogLevel::Info, "Reopening the last project '{}'", last);
        if (ProjectSession* project = engine.Published<ProjectSession>(); project && project->OpenProject(engine, last)) return;
    }
    (void)m_editor->OpenProjectBrowser(0, true);
}

// Undoes StartEditor in an order that matters: the hooks holding the editor's plain pointer are
// emptied while it still exists, then the editor lets go of the engine's services, shuts down and
// is destroyed. Calling it again does nothing, as m_editor is null by then.
void UIModule::StopEditor(Engine& engine) {
    if (!m_editor) return;
    if (ProjectSession* found = engine.Published<ProjectSession>()) found->SetSceneOpenedHook({});
    // The edit mesh world and uploader are set outside the editor object, so destroying the editor
    // would not reset them.
    geometry::SetEditMeshWorld(nullptr);
    geometry::SetEditMeshRenderer({});
    if (RenderHooks* found = engine.Published<RenderHooks>()) found->SetFreeCameraSource({});
    if (RenderHooks* found = engine.Published<RenderHooks>()) found->SetMeshPreviewSource({});
    if (RenderHooks* found = engine.Published<RenderHooks>()) found->SetWorldLinesSource({});
    m_editor->ReleaseEngineServices();
    // DrawEditor writes the editor's layer mask here each frame. Setting every bit again keeps
    // entities on layers hidden in the editor from staying invisible once it is gone.
    if (rhi::Renderer* renderer = engine.Published<rhi::Renderer>()) renderer->settings.visibleLayerMask = 0xFFFFFFFFu;
    m_editor->Shutdown();
    // The saved-file hook below is cleared after this, so files saved during shutdown are still
    // reported to the engine.
    m_editor.reset();
    (void)editor::SetAssetFileSavedHook({});
}

// Without an editor nothing may hold the game back, so this answers true, as EditorAllowsQuit
// does; the other yes-or-no queries here answer false.
bool UIModule::EditorAllowsSimulation() { return !m_editor || m_editor->Play().AllowsSimulation(); }
bool UIModule::EditorIsPlaying() const { return m_editor && m_editor->Play().IsPlaying(); }
bool UIModule::EditorPlayEjected() const { return m_editor && m_editor->Play().IsEjected(); }
// Not the opposite of EditorIsPlaying: without an editor both are false.
bool UIModule::EditingOutsidePlay() const { return m_editor && !m_editor->Play().IsPlaying(); }
// Frames may be skipped only while editing with the realtime viewport off; a play session or a
// realtime viewport asks for continuous drawing.
bool UIModule::EditorRendersOnDemand() const { return m_editor && !m_editor->Play().IsPlaying() && !m_editor->ViewportRealtime(); }
// An empty result means that there is no editor, which a caller must keep apart from a rectangle
// of any size.
std::optional<ViewportRect> UIModule::EditorViewport() const {
    if (!m_editor) return std::nullopt;
    return m_editor->ViewportRectangle();
}
// Looks at the pending thumbnail without taking it, so it can be asked repeatedly before
// TakeEditorThumbnail.
bool UIModule::EditorThumbnailPending() const {
    return m_editor && !m_editor->Context().Documents().PendingThumbnail().empty();
}
std::string UIModule::TakeEditorThumbnail() { return m_editor ? m_editor->Context().Documents().TakePendingThumbnail() : std::string(); }
bool UIModule::EditorTakesStepRequest() { return m_editor && m_editor->TakeStepRequest(); }
bool UIModule::EditorAllowsQuit() { return !m_editor || m_editor->QuitCheck(); }
std::string UIModule::EditorQuitReply() { return m_editor ? m_editor->RequestQuitReply() : std::string(); }
bool UIModule::EditorNavMeshWireframe() const { return m_editor && m_editor->NavMeshWireframe(); }
void UIModule::SetEditorFrameStats(const core::FrameStats& stats) {
    if (!m_editor) return;
    m_editor->SetFrameStatistics(stats.draws, stats.tris, static_cast<float>(stats.sim), static_cast<float>(stats.rndr),
                                 static_cast<float>(stats.gpu));
}

// Passes the frame's timing in, lets the editor update and draw, then carries its state out to the
// window title and the renderer. The title and render settings come after the update so that they
// show what the user changed in this frame. m_gui is used unchecked, so it must exist by then.
void UIModule::DrawEditor(Engine& engine, double frameDelta) {
    if (!m_editor || !engine.GetWorld()) return;
    m_editor->SetFrameDelta(frameDelta);
    m_editor->SetFrameRate(engine.GetFrameRateMeter(), engine.GetDrawnFrameTime());
    m_editor->UpdateAndDraw(*engine.GetWorld(), *m_gui);
    editor::ProjectManager& project = editor::ProjectManager::Get();
    std::string title = EditorWindowTitle(m_editor->Documents().Path(), m_editor->Documents().IsModified(),
                                          project.IsOpen() ? project.GetProject().name : std::string());
    // The title is rebuilt each frame but sent to the window only when the text differs, for
    // instance when " *" appears after the first edit.
    if (title != m_windowTitle) {
        m_windowTitle = std::move(title);
        engine.GetWindow().SetTitle(m_windowTitle);
    }
    rhi::Renderer* renderer = engine.Published<rhi::Renderer>();
    if (!renderer) return;
    // Entities on hidden editor layers are left out of the viewport's scene.
    renderer->settings.visibleLayerMask = m_editor->Layers().VisibleMask();
    // The viewport's visualisation reaches the renderer when it changes, so "r.wireframe" still works in between.
    const int32_t viz = m_editor->ViewportOverlay().vizMode;
    // A negative applied mode means that none has been applied yet, so the first frame sets the
    // renderer without logging a change nobody made.
    if (viz != m_appliedVizMode) {
        const bool changed = m_appliedVizMode >= 0;
        m_appliedVizMode = viz;
        renderer->settings.wireframe = viz == 2;
        // Wireframe is a flag of its own, so mode 2 leaves viewMode at 0. Mode 1 gives viewMode 1,
        // mode 3 gives 2, and any other value gives 0 with the flag off.
        renderer->settings.viewMode = viz == 1 ? 1u : viz == 3 ? 2u : 0u;
        if (changed) {
            // The clamp keeps the index within the names of modes 0 to 3, whatever value the
            // overlay holds.
            core::Log<"Editor">(core::LogLevel::Info, "Viewport visualization: {}",
                                editor::kVisualizationModeNames[static_cast<size_t>(std::clamp(viz, 0, 3))]);
        }
    }
}

}  // namespace zorv::app
