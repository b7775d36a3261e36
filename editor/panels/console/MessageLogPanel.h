#pragma once
// The "Message Log" dock window: the editor's message log with its severity,
// category and text filters, and the map check.

#include <string_view>

#include "editor/shell/registry/EditorPanel.h"

namespace zorv::editor {

class MessageLogPanel : public EditorPanel {
public:
    std::string_view Name() const override { return "Message Log"; }
    void Draw(EditorContext& context, ui::Gui& gui, const ui::Rect& rect) override;
    std::vector<EditorConsoleCommand> ConsoleCommands() override;
};

}  // namespace zorv::editor
