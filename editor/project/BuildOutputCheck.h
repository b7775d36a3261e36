#pragma once
// Whether a folder is plainly packaged build output and safe to delete as a
// whole. Only inspects; the caller deletes nothing unless the answer is empty.

#include <string>

namespace zorv::editor {

// Empty when the folder may be deleted; otherwise the reason, shown as it stands.
std::string CheckBuildOutputDeletable(const std::string& folder);

}  // namespace zorv::editor
