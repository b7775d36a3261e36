#include "editor/project/OptionHint.h"

#include "ui/Gui.h"

namespace zorv::editor {

void DrawOptionHint(ui::Gui& gui, std::string_view text) {
    constexpr float kIndent = 18.0f;
    gui.Indent(kIndent);
    gui.PushStyleColor(static_cast<uint32_t>(ui::StyleColor::Text), gui.StyleColorOf(ui::StyleColor::TextDisabled));
    gui.TextWrapped(text);
    gui.PopStyleColor();
    gui.Unindent(kIndent);
}

}  // namespace zorv::editor
