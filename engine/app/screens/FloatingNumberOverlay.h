#pragma once
// Draws the damage numbers where their world points appear in the game view,
// on the 1920 x 1080 canvas, fading out over their lifetime.

#include <glm/mat4x4.hpp>

#include "app/engine/GameViewport.h"
#include "ui/UIDrawContext.h"

namespace zorv::gameplay {
class FloatingNumberBuffer;
}

namespace zorv::app {

// Labels behind the camera or outside the view are skipped.
void DrawFloatingNumbers(const gameplay::FloatingNumberBuffer& numbers, const glm::mat4& viewProjection,
                         const ViewportRect& view, ui::UIDrawContext& ctx);

}  // namespace zorv::app
