#pragma once
// The immediate-mode UI's place in the engine: the UI font baked at the
// display's scale and uploaded to the renderer, the Gui context, and the
// overlay step of every rendered frame (input in, draw list out to the
// renderer before it ends the frame). Editor runs draw the editor there: its
// workspace of docked windows over the level viewport.

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "app/engine/EngineModule.h"
#include "app/engine/GameViewport.h"
#include "app/interfaces/EditorSession.h"
#include "app/interfaces/UIOverlays.h"
#include "rhi/UIOverlay.h"
#include "ui/GuiInputQueue.h"

namespace zorv::core {
struct FrameStats;
}
namespace zorv::rhi {
class Renderer;
}
namespace zorv::editor {
class EditorApp;
}
namespace zorv::ui {
class UIDrawContext;
class Font;
class Gui;
struct GuiInput;
}  // namespace zorv::ui

namespace zorv::app {

class UIModule final : public EngineModule, public EditorSession, public UIOverlays {
public:
    UIModule();
    ~UIModule() override;

    // After the renderer: nothing when headless or without a renderer.
    bool Start(Engine& engine) override;
    void Stop(Engine& engine) override;

    // One UI frame from this frame's input, queued on the renderer as the full-window overlay.
    void SubmitOverlay(Engine& engine, rhi::Renderer& renderer) override;
    // A design-space draw list (the game screens), queued as the 1920 x 1080 canvas
    // layer under the Gui's, fitted into the game viewport.
    void QueueCanvas(const ui::UIDrawContext& draw, rhi::Renderer& renderer, const ViewportRect& viewport) override;
    // The render test's UI: one frame of the named scene without input; false when no such scene.
    bool SubmitScene(std::string_view scene, float width, float height, rhi::Renderer& renderer) override;
    // True without an editor; in the editor only while it plays and is not paused.
    bool EditorAllowsSimulation() override;
    // An editor whose play session runs (false without an editor).
    bool EditorIsPlaying() const override;
    // An editor whose play session runs with the player ejected: the game gets no input.
    bool EditorPlayEjected() const override;
    // An editor that is not playing: the game's own screens (HUD, menus,
    // console) neither show nor take their keys, and nothing streams in.
    bool EditingOutsidePlay() const override;
    // The editor's Realtime switch is off and it is not playing: frames are
    // drawn only when something asks for one (false without an editor).
    bool EditorRendersOnDemand() const override;
    // The editor's scene viewport in window pixels; none without an editor.
    std::optional<ViewportRect> EditorViewport() const override;
    // The project thumbnail a save asked for, waiting for the next rendered
    // frame; Take hands it over once. Empty without an editor.
    bool EditorThumbnailPending() const override;
    std::string TakeEditorThumbnail() override;
    // The editor's Step Frame while its session is paused, taken by the frame that runs it.
    bool EditorTakesStepRequest() override;
    // False when the editor holds a window close back to ask about unsaved changes.
    bool EditorAllowsQuit() override;
    // The console's quit in the editor: empty when it may quit now, else the
    // reply while it asks about unsaved changes first (as the window's close does).
    std::string EditorQuitReply() override;
    // The editor Profiler's "NavMesh Wireframe" switch; false without an editor.
    bool EditorNavMeshWireframe() const override;
    // The frame's figures for the editor's viewport statistics lines.
    void SetEditorFrameStats(const core::FrameStats& stats) override;
    // Input events wait for the Gui's next frame (a press and release of one
    // frame are replayed over two): the loop draws until they are taken.
    bool HasPendingInput() const override;
    // The editor of an editor run; null in game, render-test and headless runs.
    editor::EditorApp* GetEditor() const { return m_editor.get(); }
    bool HasEditor() const override { return m_editor != nullptr; }
    void Publish(ModulePublisher& publisher) override {
        publisher.Publish<EditorSession>([this] { return this; });
        publisher.Publish<UIOverlays>([this] { return this; });
    }
    // An editor start without a project: the last project when the preferences
    // ask for it and it opens, else the project browser. Nothing without an editor.
    void OpenFirstEditorProject(Engine& engine) override;

private:
    // The next share of the queued events; files dropped go to the frame's first pass only.
    void ReadInput(ui::GuiInput& input, bool firstPass);
    void Queue(rhi::Renderer& renderer);
    void StartEditor(Engine& engine);
    void StopEditor(Engine& engine);
    void DrawEditor(Engine& engine, double frameDelta);

    std::unique_ptr<ui::Font> m_font;
    std::unique_ptr<ui::Gui> m_gui;
    // Deleted through a function the editor-carrying programs supply, so the runtime links no editor.
    using EditorPointer = std::unique_ptr<editor::EditorApp, void (*)(editor::EditorApp*)>;
    EditorPointer m_editor{nullptr, nullptr};
    std::string m_windowTitle;  // the title last given to the window
    int32_t m_appliedVizMode = -1;  // the viewport's visualisation last handed to the renderer
    rhi::UIOverlayList m_overlay;  // read by the renderer until its EndFrame
    rhi::UIOverlayList m_canvasOverlay;
    ui::GuiInputQueue m_inputQueue;
};

}  // namespace zorv::app
