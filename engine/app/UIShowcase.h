#pragma once
// UI scenes the render regression test draws over its frames, so the overlay
// and the widgets are compared pixel by pixel like the scene.

#include <string_view>

namespace zorv::ui {
class Gui;
}

namespace zorv::app {

// Draws the named scene into the open UI frame; false (nothing drawn) for an unknown name.
// "widgets": one window with the main widget kinds.
bool DrawUIShowcase(ui::Gui& gui, std::string_view scene);

}  // namespace zorv::app
