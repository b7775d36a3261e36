#pragma once
// The UI's draw commands as the renderer's overlay triangles: rectangles,
// rounded rectangles, glyph quads from the baked font, lines, triangles and
// images, cut into batches where the clip rectangle or the image changes.

#include <vector>

#include "rhi/UIOverlay.h"
#include "ui/Font.h"
#include "ui/UIDrawContext.h"

namespace zorv::app {

// Replaces out's vertices and batches; layerWidth x layerHeight is the base clip, never popped.
void BuildUIOverlay(const std::vector<ui::DrawCommand>& commands, const ui::Font& font, float layerWidth,
                    float layerHeight, rhi::UIOverlayList& out);

}  // namespace zorv::app
