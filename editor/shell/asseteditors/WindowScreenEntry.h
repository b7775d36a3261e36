#pragma once
// A Window-menu row that switches the editor to an asset editor on a new,
// untitled document; every tool domain places its asset editors with one.

#include "editor/shell/asseteditors/AssetEditorKind.h"
#include "editor/shell/registry/EditorPanel.h"
#include "editor/shell/registry/WindowMenuPlace.h"

namespace zorv::editor {

// Window > <section> > <label>, drawn after the row `after` of that submenu.
EditorMenuEntry WindowScreenEntry(WindowMenuSection section, const char* after, const char* label, AssetEditorKind kind);

}  // namespace zorv::editor
