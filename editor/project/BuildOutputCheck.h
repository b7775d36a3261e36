#pragma once
// Whether a folder is plainly packaged build output and safe to delete as a
// whole. Only inspects; the caller deletes nothing unless the answer is empty.

#include <string>

namespace zorv::editor {

// Empty when the folder may be deleted; otherwise the reason, shown as it stands.
std::string CheckBuildOutputDeletable(const std::string& folder);

// The symbol folder the packager keeps beside a game ("<folder>-Symbols"),
// when it is there and holds only what the packager files in it (debug
// files under ".build-id/"); empty otherwise.
std::string PackagedSymbolFolderOf(const std::string& folder);

}  // namespace zorv::editor
