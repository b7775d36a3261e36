#pragma once
// Reading and writing an editor document as JSON with one log line per
// outcome, tagged with the editor's name; and choosing where a document is saved.

#include <string>

#include <nlohmann/json_fwd.hpp>

#include "editor/shell/widgets/FileDialog.h"

namespace zorv::editor {

// False after "<tag>: failed to open '<path>' for read" or "<tag>: parse error '<path>': <why>".
// Files over 64 MiB or nested over 256 levels are refused as unreadable;
// `cause` (when given) gets why.
bool ReadTextFileLogged(const std::string& path, nlohmann::json& out, const std::string& tag, std::string* cause = nullptr);
// Creates missing parent folders; the text is built before anything is written
// and goes through a temporary sibling and a rename, so a failed write leaves
// the old file whole. False after "<tag>: failed to open '<path>' for write";
// a written file is announced to the asset-written hook.
bool WriteTextFileLogged(const std::string& path, const nlohmann::json& document, const std::string& tag);
// `path` when given, else `documentPath`, else the save dialog's answer
// (filters `filterName` = `pattern` and "All Files"); empty when cancelled and
// while the path is typed where no dialog can open: that path goes to `typedLater`.
std::string ChooseAssetSavePath(const std::string& path, const std::string& documentPath, const std::string& filterName,
                                const std::string& pattern, const std::string& defaultName, PathUse typedLater);

}  // namespace zorv::editor
