#pragma once
// The anonymous id of this installation, kept in "install_id.txt" of the
// Saved folder and made once from the system's random source.

#include <string>

namespace zorv::core {

// The file's text unchanged when it exists and is not empty; otherwise a new
// 16-digit hexadecimal id, written atomically (a failed write is logged and
// the id is still used for this run).
std::string LoadOrCreateInstallId(const std::string& savedDirectory);

}  // namespace zorv::core
