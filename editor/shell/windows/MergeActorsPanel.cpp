/*
 * Draws a fixed heading and notice; the body is a free function, so it can be drawn without the
 * panel.
 */
#include "editor/shell/windows/MergeActorsPanel.h"

#include "ui/Gui.h"

namespace zorv::editor {

void DrawMergeActorsNotice(ui::Gui& gui) {
    gui.Text("Merge Actors");
    gui.Separator();
    gui.TextWrapped("Merging meshes into one is not available in this version.");
}

void MergeActorsPanel::Draw(EditorContext&, ui::Gui& gui, const ui::Rect&) { DrawMergeActorsNotice(gui); }

}  // namespace zorv::editor
