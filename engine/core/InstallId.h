#pragma once
// The anonymous id of this installation, kept in "install_id.txt" of the
// Saved folder and made once from the system's random source.

#include <string>
#include <string_view>

namespace zorv::core {

// True for the form the engine writes: exactly 16 lower-case hexadecimal digits.
bool IsInstallIdText(std::string_view text);

// The file's id when it holds one; otherwise (missing, empty, not an id, not a
// regular file, too large: the last three with a warning) a new id, written
// atomically (a failed write is logged and the id is still used for this run).
std::string LoadOrCreateInstallId(const std::string& savedDirectory);

}  // namespace zorv::core
