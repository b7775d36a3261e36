#pragma once
// How window pixels reach the menus' 1920 x 1080 canvas: the canvas keeps
// 16:9 inside the window, with bars on the long side.

#include <cstdint>

namespace zorv::game {

// canvas = (pixel - offset) x scale on each axis.
struct MenuPointerMapping {
    float scaleX = 1.0f;
    float scaleY = 1.0f;
    float offsetX = 0.0f;
    float offsetY = 0.0f;
};

// The canvas in a `width` x `height` rectangle whose corner is at (originX, originY)
// in the window; the identity for a rectangle without a size (none, or minimised to zero).
MenuPointerMapping MenuPointerMappingFor(int32_t width, int32_t height, float originX = 0.0f, float originY = 0.0f);

}  // namespace zorv::game
