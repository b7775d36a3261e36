#pragma once
// The "Layers" dock window: the editor layer table (visible, locked, names),
// entity counts, the active layer and "Assign Selected to Active Layer",
// saved with the scene's level data; and the "editor.layer" console command.

#include <string>

#include "editor/shell/registry/EditorPanel.h"

namespace zorv::editor {

class LayersPanel : public EditorPanel {
public:
    std::string_view Name() const override { return "Layers"; }
    void Draw(EditorContext& context, ui::Gui& gui, const ui::Rect& rect) override;
    std::vector<EditorConsoleCommand> ConsoleCommands() override;

    // Puts the primary selected entity on the active layer as one "Change Layer"
    // undo entry; false (and no log line) without a live selection.
    static bool AssignSelectedToActiveLayer(EditorContext& context, std::string* reply = nullptr);
};

}  // namespace zorv::editor
