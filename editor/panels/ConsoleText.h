#pragma once
// What the consoles and logs keep and draw of one text: a bounded copy (a
// script can print without end), valid UTF-8, drawn one row per line break.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "editor/shell/registry/ConsoleWords.h"  // JoinConsoleWords

#include "ui/Gui.h"

namespace zorv::editor {

// Bytes and rows one console entry keeps; the rest is cut with a note.
inline constexpr size_t kConsoleEntryBytes = 16 * 1024;
inline constexpr size_t kConsoleEntryRows = 200;

// Bytes one log line keeps (the console's and the Output Log's); the rest is cut with a note.
inline constexpr size_t kLogLineBytes = 4 * 1024;

// The longest prefix of `text` of at most `maxBytes` that does not split a UTF-8 sequence.
std::string_view Utf8Prefix(std::string_view text, size_t maxBytes);

// `text` with every byte that is not part of a well-formed UTF-8 sequence replaced by U+FFFD.
std::string ValidUtf8(std::string_view text);

// A log line as the logs keep it: valid UTF-8, cut to kLogLineBytes with " ... (cut)".
std::string BoundLogLine(std::string_view text);

// The text cut to kConsoleEntryBytes (at a character boundary) and
// kConsoleEntryRows rows, with "... (cut)" appended when anything went.
std::string BoundConsoleText(std::string_view text);

// The height `text` takes as one entry drawn by Text: a row for each of its lines.
float ConsoleEntryHeight(const ui::Gui& gui, std::string_view text);

// Each row of `text` as a line of the given colour; a trailing line break draws no empty row.
void DrawConsoleText(ui::Gui& gui, const ui::Color* color, std::string_view text);

}  // namespace zorv::editor
