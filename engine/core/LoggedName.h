#pragma once
// A name that content gave (a file, a folder) as a log line quotes it: its
// control characters escaped, so a newline in it cannot start a line of its own.

#include <string>
#include <string_view>

namespace zorv::core {

// "\n", "\r" and "\t" as those two characters; every other byte below 0x20,
// and 0x7f, as "\xNN". Everything else, UTF-8 included, stays as it is.
std::string LoggedName(std::string_view name);

}  // namespace zorv::core
