#pragma once
// The "Undo History" dock window: the command history as two lists; a click
// on a row undoes or redoes to that point.

#include "editor/shell/registry/EditorPanel.h"

namespace zorv::ui {
class Gui;
}

namespace zorv::editor {

class CommandHistory;

class UndoHistoryPanel : public EditorPanel {
public:
    std::string_view Name() const override { return "Undo History"; }
    // Shows the history edits go to at the moment (the play session's while playing).
    void Draw(EditorContext& context, ui::Gui& gui, const ui::Rect& rect) override;
    void Bind(CommandHistory* history) { m_history = history; }
    void Draw(ui::Gui& gui);

private:
    CommandHistory* m_history = nullptr;
};

}  // namespace zorv::editor
