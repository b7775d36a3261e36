/*
 * Asks SDL for the usable size of a display, holding the video subsystem only for the query, and
 * shrinks a window size to such an area.
 */
#include "app/engine/private/DisplayArea.h"

#include <algorithm>

#include <SDL3/SDL_init.h>
#include <SDL3/SDL_video.h>

namespace zorv::app {

std::optional<DisplayArea> QueryDisplayArea(int32_t x, int32_t y) {
    // Reference-counted: the window's own start-up keeps video running afterwards.
    if (!SDL_InitSubSystem(SDL_INIT_VIDEO)) return std::nullopt;
    const SDL_Point point{x, y};
    SDL_DisplayID display = SDL_GetDisplayForPoint(&point);
    if (display == 0) display = SDL_GetPrimaryDisplay();
    SDL_Rect bounds{};
    std::optional<DisplayArea> area;
    // Bounds with an empty side count as no answer, so a returned area is positive both ways.
    if (display != 0 && SDL_GetDisplayUsableBounds(display, &bounds) && bounds.w > 0 && bounds.h > 0) {
        area = DisplayArea{bounds.w, bounds.h};
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return area;
}

bool ClampToDisplayArea(int32_t& width, int32_t& height, const DisplayArea& area) {
    if (area.width <= 0 || area.height <= 0) return false;
    // Each side is cut separately: 2560 x 900 in 1920 x 1040 becomes 1920 x 900.
    const int32_t w = std::min(width, area.width), h = std::min(height, area.height);
    const bool changed = w != width || h != height;
    width = w;
    height = h;
    return changed;
}

}  // namespace zorv::app
