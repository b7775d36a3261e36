#pragma once
// What the script consoles keep and draw of one reply: a bounded copy of the
// text (a script can print without end) drawn one row per line break.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "ui/Gui.h"

namespace zorv::editor {

// Bytes and rows one console entry keeps; the rest is cut with a note.
inline constexpr size_t kConsoleEntryBytes = 16 * 1024;
inline constexpr size_t kConsoleEntryRows = 200;

// The text cut to kConsoleEntryBytes (at a character boundary) and
// kConsoleEntryRows rows, with "... (cut)" appended when anything went.
std::string BoundConsoleText(std::string_view text);

// Each row of `text` as a line of the given colour; a trailing line break draws no empty row.
void DrawConsoleText(ui::Gui& gui, const ui::Color* color, std::string_view text);

// A console command's words as the code they were typed as (runs of spaces become one).
std::string JoinConsoleWords(const std::vector<std::string>& words);

}  // namespace zorv::editor
