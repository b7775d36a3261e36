#pragma once
// What the game screens and the render regression test hand the UI: the
// frame's Gui overlay, the game screens' canvas and a named test scene, and
// whether the game's screens show at all. Published by the UI module.

#include <string_view>

#include "rhi/ViewportRect.h"

namespace zorv::rhi {
class Renderer;
}
namespace zorv::ui {
class UIDrawContext;
}

namespace zorv::app {

class Engine;

class UIOverlays {
public:
    virtual ~UIOverlays() = default;

    // One UI frame from this frame's input, queued on the renderer as the full-window overlay.
    virtual void SubmitOverlay(Engine& engine, rhi::Renderer& renderer) = 0;
    // A design-space draw list (the game screens), queued as the 1920 x 1080 canvas
    // layer under the Gui's, fitted into the game viewport.
    virtual void QueueCanvas(const ui::UIDrawContext& draw, rhi::Renderer& renderer, const rhi::ViewportRect& viewport) = 0;
    // The render test's UI: one frame of the named scene without input; false when no such scene.
    virtual bool SubmitScene(std::string_view scene, float width, float height, rhi::Renderer& renderer) = 0;
    // An editor that is not playing: the game's own screens neither show nor take their keys.
    virtual bool EditingOutsidePlay() const = 0;
};

}  // namespace zorv::app
