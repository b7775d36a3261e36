#pragma once
// The "Merge Actors" dock window: a notice that meshes cannot be merged yet.

#include "editor/shell/registry/EditorPanel.h"

namespace zorv::editor {

// The window's body: its heading and the notice.
void DrawMergeActorsNotice(ui::Gui& gui);

class MergeActorsPanel : public EditorPanel {
public:
    std::string_view Name() const override { return "Merge Actors"; }
    void Draw(EditorContext& context, ui::Gui& gui, const ui::Rect& rect) override;
};

}  // namespace zorv::editor
