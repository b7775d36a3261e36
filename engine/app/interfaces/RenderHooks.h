#pragma once
// What other modules hand the render phase of each frame (an overlay, a camera,
// lines, a preview, the digital humans' feed) and read back of it. Published
// by the module that renders; absent when the run has none.

#include <functional>
#include <string>
#include <vector>

#include "rhi/DebugLine.h"
#include "rhi/FrameView.h"

namespace zorv::core {
class World;
}
namespace zorv::rhi {
class Renderer;
struct MeshPreviewRequest;
}  // namespace zorv::rhi

namespace zorv::app {

class Engine;

class RenderHooks {
public:
    virtual ~RenderHooks() = default;

    // Runs in every rendered frame after the scene, before the renderer ends
    // the frame: the UI queues its overlay there.
    virtual void SetOverlayStep(std::function<void(rhi::Renderer&)> step) = 0;
    // Where the free camera comes from when no camera entity takes the view (the editor's viewport camera).
    virtual void SetFreeCameraSource(std::function<rhi::FreeCamera()> source) = 0;
    // An editor screen's mesh shown in place of the level for a frame, read while
    // the frame is rendered; the source answers null when it has none.
    virtual void SetMeshPreviewSource(std::function<const rhi::MeshPreviewRequest*()> source) = 0;
    // Lines the editor adds over the level each frame (its light gizmos); not over a preview.
    virtual void SetWorldLinesSource(std::function<void(core::World&, std::vector<DebugLine>&)> source) = 0;
    // The rig owner's hand-over in every rendered frame, before the frame view
    // is taken: new face clouds and the points of ticked rigs; empty for none.
    virtual void SetDigitalHumanFeed(std::function<void(core::World&, rhi::Renderer&)> feed) = 0;
    // Watches the open project's folder for edited render assets, ending the
    // previous folder's watch; nothing without a renderer.
    virtual void WatchProjectAssets(Engine& engine, const std::string& folder) = 0;
    virtual void UnwatchProjectAssets() = 0;
    // The camera of the last rendered frame.
    virtual const rhi::FrameCamera& GetFrameCamera() const = 0;
};

}  // namespace zorv::app
