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

// A name longer than this is logged as its first and last bytes with the
// count of those left out between them.
inline constexpr size_t kMaxLoggedNameBytes = 256;

// The name escaped as EscapedLogText does, shortened past kMaxLoggedNameBytes.
std::string LoggedName(std::string_view name);

}  // namespace zorv::core
