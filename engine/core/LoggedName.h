#pragma once
// A name that content gave (a file, a folder) as a log line quotes it: its
// control characters escaped, so a newline in it cannot start a line of its
// own, and a name of hundreds of bytes shortened to its start and its end.

#include <string>
#include <string_view>

namespace zorv::core {

// "\n", "\r" and "\t" as those two characters; every other byte below 0x20,
// and 0x7f, as "\xNN". Everything else, UTF-8 included, stays as it is.
// The logger does this to every message it is given.
std::string EscapedLogText(std::string_view text);

// A name longer than this, once escaped, is logged as its first and last bytes
// with the count of those left out between them, all of it within this bound.
inline constexpr size_t kMaxLoggedNameBytes = 256;

// The name escaped as EscapedLogText does, shortened past kMaxLoggedNameBytes.
// A name logged so is logged so again unchanged: the logger does this to every
// name a line is formatted with (core::Log), whether its caller did or not.
std::string LoggedName(std::string_view name);

// Whether LoggedName would change `text` (a control character, or past the bound).
bool NeedsLoggedName(std::string_view text);

}  // namespace zorv::core
