#pragma once
// The frame view of the one mesh an editor screen shows in a rectangle of the
// window in place of the level: its own camera and no level.

#include "rhi/FrameView.h"
#include "rhi/MeshPreviewRequest.h"

namespace zorv::app {

// The frame view that draws `preview` alone under its own camera; the
// renderer is shown the preview's rectangle, so the picture is drawn there at its size.
rhi::FrameView MakeMeshPreviewFrameView(const rhi::MeshPreviewRequest& preview);

}  // namespace zorv::app
