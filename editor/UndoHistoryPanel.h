#pragma once
// The "Undo History" dock window: the command history as two lists; a click
// on a row undoes or redoes to that point.

namespace zorv::ui {
class Gui;
}

namespace zorv::editor {

class CommandHistory;

class UndoHistoryPanel {
public:
    void Bind(CommandHistory* history) { m_history = history; }
    void Draw(ui::Gui& gui);

private:
    CommandHistory* m_history = nullptr;
};

}  // namespace zorv::editor
