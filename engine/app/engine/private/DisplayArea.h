#pragma once
// How large a window the display can show: the usable area of the display
// under a point. A window beyond it has a swap chain the device may not be
// able to back.

#include <cstdint>
#include <optional>

namespace zorv::app {

struct DisplayArea {
    int32_t width = 0;
    int32_t height = 0;
};

// The usable area of the display that holds (x, y), else of the primary
// display; empty when there is no video device.
std::optional<DisplayArea> QueryDisplayArea(int32_t x, int32_t y);

// Shrinks the size to the area; true when it had to.
bool ClampToDisplayArea(int32_t& width, int32_t& height, const DisplayArea& area);

}  // namespace zorv::app
