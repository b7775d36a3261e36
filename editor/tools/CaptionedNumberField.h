#pragma once
// A number field whose caption is drawn before it as its own text: a drag field's
// own label takes a share of its row, which a larger UI scale would cut.

#include <string_view>

namespace zorv::ui {
class Gui;
}

namespace zorv::editor {

// A drag field over `value` with the hidden id `id`, `least` wide or as wide as the
// value it shows (two decimals) at the style's size.
bool CaptionedNumberField(ui::Gui& gui, std::string_view id, float* value, float speed, float least);

}  // namespace zorv::editor
