#pragma once
// How the content browser moves or renames a file or folder: the one call its
// "Rename..." dialog goes through, so a move that also rewrites references can
// take its place here alone.

#include <string>

namespace zorv::editor {

// Never over an existing file or folder, never into a missing folder. False
// with `error` set (the operation's cause) when refused or failed.
bool MoveBrowserPath(const std::string& from, const std::string& to, std::string& error);

}  // namespace zorv::editor
