#pragma once
// Console commands over the editor's foliage database, for foliage painting
// before a painter panel exists: types, brush strokes and clearing.

#include <functional>
#include <vector>

#include "editor/shell/EditorPanel.h"

namespace zorv::rhi {
class FoliageDB;
}

namespace zorv::editor {

// "editor.foliage.type", ".paint", ".erase" and ".clear" over `db`; `changed`
// runs after every stroke that changed the database.
std::vector<EditorConsoleCommand> FoliageCommands(rhi::FoliageDB& db, std::function<void(EditorContext&)> changed);

}  // namespace zorv::editor
