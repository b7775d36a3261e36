#pragma once
// What the frame loop asks of the editor the program carries: whether it may
// quit, simulate and draw, and what it wants drawn. Without an editor every
// answer is a game's.

#include <optional>
#include <string>

#include "rhi/ViewportRect.h"

namespace zorv::core {
struct FrameStats;
}

namespace zorv::app {

class Engine;

class EditorSession {
public:
    virtual ~EditorSession() = default;

    virtual bool HasEditor() const = 0;
    // A window close: false while the editor asks about unsaved documents.
    virtual bool EditorAllowsQuit() = 0;
    // The console's quit: the editor's question, or empty when it may quit now.
    virtual std::string EditorQuitReply() = 0;
    virtual bool EditorAllowsSimulation() = 0;
    virtual bool EditorIsPlaying() const = 0;
    // The player ejected: keys fly the editor camera.
    virtual bool EditorPlayEjected() const = 0;
    virtual bool EditorRendersOnDemand() const = 0;
    // The rectangle of the editor's viewport the game draws into; none without an editor.
    virtual std::optional<rhi::ViewportRect> EditorViewport() const = 0;
    virtual bool EditorThumbnailPending() const = 0;
    // The pending project thumbnail's path, handed over once; empty without one.
    virtual std::string TakeEditorThumbnail() = 0;
    // An editor that is not playing: the game's own screens neither show nor take their keys, and nothing streams in.
    virtual bool EditingOutsidePlay() const = 0;
    // The editor Profiler's "NavMesh Wireframe" switch.
    virtual bool EditorNavMeshWireframe() const = 0;
    // An editor start without a project: the last project or the project browser.
    virtual void OpenFirstEditorProject(Engine& engine) = 0;
    // The Step Frame button, once.
    virtual bool EditorTakesStepRequest() = 0;
    virtual void SetEditorFrameStats(const core::FrameStats& stats) = 0;
    // Input the UI has queued and not yet handled: the frame draws.
    virtual bool HasPendingInput() const = 0;
};

}  // namespace zorv::app
