#pragma once
// A console command's arguments arrive split at spaces; a path, a name or a
// line of code typed with blanks is put back together from them.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace zorv::editor {

// The words from index `from` on, one space between each (runs of spaces become one).
std::string JoinConsoleWords(const std::vector<std::string>& words, std::size_t from = 0);

// A whole word as a finite number (the project's one number reading); false leaves `out` as it was.
bool ParseConsoleFloat(const std::string& word, float& out);

// A whole word of decimal digits (no sign, no blank), at most `maxDigits` of them,
// as an id or an index that fits 32 bits; false leaves `out` as it was.
bool ParseConsoleId(const std::string& word, uint32_t& out, std::size_t maxDigits = 10);
// For ParseConsoleId: leading zeros may make a word of any length.
inline constexpr std::size_t kConsoleIdAnyLength = static_cast<std::size_t>(-1);

}  // namespace zorv::editor
