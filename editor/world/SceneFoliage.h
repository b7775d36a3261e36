#pragma once
// The editor's foliage database travels with the scene as the "foliage"
// value of the scene's side document, next to what others keep there.

#include <string>

namespace zorv::rhi {
class FoliageDB;
}

namespace zorv::editor {

// Replaces the database when the scene's side document has "foliage"; leaves
// it as it was without one, and when the value is refused (logged with the reason).
bool LoadSceneFoliage(const std::string& scenePath, rhi::FoliageDB& db);
// Writes the database under "foliage", keeping the side document's other
// values; an empty database is written only over an earlier "foliage".
bool SaveSceneFoliage(const std::string& scenePath, const rhi::FoliageDB& db);

}  // namespace zorv::editor
