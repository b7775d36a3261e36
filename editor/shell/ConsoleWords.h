#pragma once
// A console command's arguments arrive split at spaces; a path, a name or a
// line of code typed with blanks is put back together from them.

#include <cstddef>
#include <string>
#include <vector>

namespace zorv::editor {

// The words from index `from` on, one space between each (runs of spaces become one).
std::string JoinConsoleWords(const std::vector<std::string>& words, std::size_t from = 0);

// A whole word as a finite number (the project's one number reading); false leaves `out` as it was.
bool ParseConsoleFloat(const std::string& word, float& out);

}  // namespace zorv::editor
