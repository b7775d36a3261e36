#pragma once
// Where each imported project asset came from: one JSON object in the
// project's Saved folder, asset key -> absolute source path. Read again on
// every lookup, rewritten whole on every record. Main thread only.

#include <string>

#include <nlohmann/json_fwd.hpp>

namespace zorv::editor {

// The project's Saved directory + "/ImportSources.json".
std::string GetImportSourcesPath();
// Always an object: empty when the file is missing, and empty with a warning
// naming the cause when it is unreadable, not JSON, too deep or not an object.
nlohmann::json LoadImportSources();
// Records `sourcePath` (made absolute) for the asset; a failed write is logged,
// not returned. A damaged file is first renamed aside
// ("ImportSources.damaged.json", then "-2", ...), never overwritten; when that
// rename fails nothing is written.
void RecordImportSource(const std::string& assetPath, const std::string& sourcePath);
// The recorded source, or empty when there is none (or the record is not a string).
std::string GetImportSource(const std::string& assetPath);
// The record key of an asset path: relative to the current folder when inside it,
// else absolute; lexically normal, '/' separators. Both sides of a lookup use it.
std::string NormalizeImportKey(const std::string& assetPath);

}  // namespace zorv::editor
