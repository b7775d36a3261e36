#pragma once
// Console commands over the editor's foliage database: types, brush strokes
// and clearing, as the Foliage window does them.

#include <functional>
#include <vector>

#include "editor/shell/registry/EditorPanel.h"

namespace zorv::rhi {
class FoliageDB;
class Heightmap;
}

namespace zorv::editor {

// "editor.foliage.type", ".paint", ".erase" and ".clear" over `db`; painted
// instances stand on `ground` (none: at their offset); `changed` runs after
// every stroke that changed the database.
std::vector<EditorConsoleCommand> FoliageCommands(rhi::FoliageDB& db, std::function<const rhi::Heightmap*()> ground,
                                                  std::function<void(EditorContext&)> changed);

}  // namespace zorv::editor
