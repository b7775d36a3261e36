#pragma once
// UI scenes the render regression test draws over its frames, so the overlay
// and the widgets are compared pixel by pixel like the scene.

#include <string_view>

namespace zorv::ui {
class Gui;
}

namespace zorv::app {

// Draws the named scene into the open UI frame; false (nothing drawn) for an unknown name.
// "widgets": windows with the basic widgets and the value editors; "structure":
// a tab bar with a table and a tree, choice widgets, icon buttons and a modal.
bool DrawUIShowcase(ui::Gui& gui, std::string_view scene);

}  // namespace zorv::app
