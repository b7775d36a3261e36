#pragma once
// Console commands over the editor's foliage database, for foliage painting
// before a painter panel exists: types, brush strokes and clearing.

#include <functional>
#include <string>
#include <vector>

namespace zorv::rhi {
class FoliageDB;
}

namespace zorv::editor {

// Registers "editor.foliage.type", ".paint", ".erase" and ".clear" (replacing
// earlier ones); `changed` runs after every stroke that changed the database.
// Returns the names, for the caller to unregister.
std::vector<std::string> RegisterFoliageCommands(rhi::FoliageDB& db, std::function<void()> changed);

}  // namespace zorv::editor
