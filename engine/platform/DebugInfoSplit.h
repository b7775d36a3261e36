#pragma once
// A built program's debug sections moved out of it with binutils: the
// program keeps its code and build id, and names the file that holds the rest
// (.gnu_debuglink), so a debugger finds it by build id or by name.

#include <string>

namespace zorv::platform {

// Writes the debug information of `program` to `debugFile` (objcopy
// --only-keep-debug), strips the program (strip --strip-all) and links it to
// that file. False when a tool fails or is missing; the program may then be
// half done, so callers work on a copy.
bool SplitDebugInformation(const std::string& program, const std::string& debugFile);
// Only the stripping and the link, for a program whose debug file exists already.
bool StripToDebugFile(const std::string& program, const std::string& debugFile);
// A library without debug information of its own loses its static symbol
// table (strip --strip-unneeded); what it exports stays.
bool StripSymbols(const std::string& library);

}  // namespace zorv::platform
