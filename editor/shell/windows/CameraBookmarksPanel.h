#pragma once
// The "Bookmarks" dock window: the nine camera bookmarks in rows under column
// titles, each recalled, stored from the editor camera, cleared or renamed in place.

#include <cstdint>

#include "editor/shell/registry/EditorPanel.h"

namespace zorv::editor {

class CameraBookmarksPanel : public EditorPanel {
public:
    std::string_view Name() const override { return "Bookmarks"; }
    void Draw(EditorContext& context, ui::Gui& gui, const ui::Rect& rect) override;

private:
    void DrawNameCell(EditorContext& context, ui::Gui& gui, uint32_t slot);

    // The slot whose name is being edited; 0: none.
    uint32_t m_renaming = 0;
    char m_renameBuffer[64] = "";
};

}  // namespace zorv::editor
