#pragma once
// Where each imported project asset came from: one JSON object in the
// project's Saved folder, asset key -> absolute source path. Read again on
// every lookup, rewritten whole on every record. Main thread only.

#include <string>

#include <nlohmann/json_fwd.hpp>

namespace zorv::editor {

// The project's Saved directory + "/ImportSources.json".
std::string GetImportSourcesPath();
// Always an object: empty when the file is missing, unreadable, damaged or not an object.
nlohmann::json LoadImportSources();
// Records `sourcePath` (made absolute) for the asset; a failed write is logged, not returned.
void RecordImportSource(const std::string& assetPath, const std::string& sourcePath);
// The recorded source, or empty when there is none (or the record is not a string).
std::string GetImportSource(const std::string& assetPath);
// The record key of an asset path: relative to the current folder when inside it,
// else absolute; lexically normal, '/' separators. Both sides of a lookup use it.
std::string NormalizeImportKey(const std::string& assetPath);

}  // namespace zorv::editor
