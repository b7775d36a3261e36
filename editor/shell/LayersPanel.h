#pragma once
// The "Layers" dock window: the editor layer table (visible, locked), saved
// with the scene's level data, and the "editor.layer" console command.

#include "editor/shell/EditorPanel.h"

namespace zorv::editor {

class LayersPanel : public EditorPanel {
public:
    std::string_view Name() const override { return "Layers"; }
    void Draw(EditorContext& context, ui::Gui& gui, const ui::Rect& rect) override;
    std::vector<EditorConsoleCommand> ConsoleCommands() override;
};

}  // namespace zorv::editor
