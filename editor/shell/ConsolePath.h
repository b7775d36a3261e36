#pragma once
// File names typed at the console (or run from a script's console line) are
// written only inside the current folder, also not through a linked folder on
// the way; a dialog's choice is the user's own and is not checked here.

#include <string>

namespace zorv::editor {

// Why `path` may not be written from the console, or empty when it may.
std::string ConsolePathRefusal(const std::string& path);

}  // namespace zorv::editor
