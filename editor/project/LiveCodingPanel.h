#pragma once
// The "Live Coding" dock window: the editor plug-in provider's name and state
// with a Reload button, and the "live.coding.reload" console command.

#include "editor/shell/EditorPanel.h"

namespace zorv::editor {

class LiveCodingPanel : public EditorPanel {
public:
    std::string_view Name() const override { return "Live Coding"; }
    void Draw(EditorContext& context, ui::Gui& gui, const ui::Rect& rect) override;
    std::vector<EditorConsoleCommand> ConsoleCommands() override;
};

}  // namespace zorv::editor
