#pragma once
// The dim, indented paragraph that explains a choice under its radio row.

#include <string_view>

namespace zorv::ui {
class Gui;
}

namespace zorv::editor {

// Wrapped in the disabled-text colour, 18 pixels in; indent and text colour are restored.
void DrawOptionHint(ui::Gui& gui, std::string_view text);

}  // namespace zorv::editor
