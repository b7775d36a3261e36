// EditorModals: the command palette's opening.

#include "editor/shell/app/EditorModals.h"

namespace zorv::editor {

void EditorModals::OpenPalette() {
    openCommandPalette = false;
    paletteInput.fill('\0');
    paletteJustOpened = true;
}

}  // namespace zorv::editor
