/*
 * Draws a command history as a redo list above an undo list and steps it on clicks. The Draw that
 * takes the context binds the current history each time and then calls the other, which works on
 * whatever was bound last and shows a notice when that is null. The names are held in local lists,
 * so stepping the history does not disturb the loop that is drawing them.
 */
#include "editor/shell/windows/UndoHistoryPanel.h"

#include <cstdio>
#include <string>
#include <vector>

#include "editor/shell/commands/CommandHistory.h"
#include "editor/shell/registry/EditorContext.h"
#include "ui/Gui.h"

namespace zorv::editor {

void UndoHistoryPanel::Draw(EditorContext& context, ui::Gui& gui, const ui::Rect&) {
    Bind(&context.Edits());
    Draw(gui);
}

void UndoHistoryPanel::Draw(ui::Gui& gui) {
    if (!m_history) {
        gui.TextDisabled("(no command history \xE2\x80\x94 EditorApp hasn't wired one yet)");
        return;
    }
    CommandHistory& history = *m_history;
    char counts[96];
    std::snprintf(counts, sizeof(counts), "Undo: %u   Redo: %u", static_cast<unsigned>(history.UndoCount()),
                  static_cast<unsigned>(history.RedoCount()));
    gui.Text(counts);
    gui.SameLineAtOrAfter(240.0f * gui.uiScale * gui.dpiScale);
    if (gui.SizedButton("Undo", {60.0f, 22.0f}) && history.UndoCount() > 0) history.Undo();
    gui.SameLine();
    if (gui.SizedButton("Redo", {60.0f, 22.0f}) && history.RedoCount() > 0) history.Redo();
    gui.SameLine();
    if (gui.SizedButton("Clear", {60.0f, 22.0f})) history.Clear();
    gui.Separator();

    const std::vector<std::string> redo = history.GetRedoNames();
    if (!redo.empty()) {
        gui.TextDisabled("\xE2\x80\x94 Redo \xE2\x80\x94");
        // Entry 0 is the next redo; drawing from the last index down puts it closest to the undo
        // list.
        for (int i = static_cast<int>(redo.size()) - 1; i >= 0; --i) {
            char label[320];
            std::snprintf(label, sizeof(label), "  %s##rd%d", redo[static_cast<size_t>(i)].c_str(), i);
            if (gui.Selectable(label, false)) {
                // Row i takes i + 1 steps: a click on index 2 redoes entries 0, 1 and 2. The count
                // is tested at each step, so the loop stops if the history runs out.
                for (int n = 0; n <= i && history.RedoCount() > 0; ++n) history.Redo();
            }
        }
        gui.Separator();
    }
    const std::vector<std::string> undo = history.GetUndoNames();
    gui.TextDisabled("\xE2\x80\x94 Undo \xE2\x80\x94  (click to rewind)");
    for (size_t i = 0; i < undo.size(); ++i) {
        char label[320];
        std::snprintf(label, sizeof(label), "%s %s##ud%u", i == 0 ? "\xE2\x96\xB6" : " ", undo[i].c_str(),
                      static_cast<unsigned>(i));
        // Entry 0 is the latest edit and stands for the present state, so a click on it undoes
        // nothing. A click on index 3 undoes the three newer edits and leaves entry 3 applied.
        if (gui.Selectable(label, i == 0)) {
            for (size_t n = 0; n < i && history.UndoCount() > 0; ++n) history.Undo();
        }
    }
    if (undo.empty()) gui.TextDisabled("  (no history yet \xE2\x80\x94 make an edit)");
}

}  // namespace zorv::editor
